// One small owner per kind of Windows resource the program holds, for the
// platform's Windows halves, the Win32 window and their tests alike. Each
// frees its handle exactly once, when it goes out of scope, also when an
// exception passes; a null handle means "none" unless the owner says
// otherwise.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <utility>

namespace korvane {

template <typename THandle, auto Free>
class TUniqueHandle {
 public:
  TUniqueHandle() = default;
  explicit TUniqueHandle(THandle handle) : handle_(handle) {}
  ~TUniqueHandle() { Reset(); }
  TUniqueHandle(TUniqueHandle&& other) noexcept : handle_(other.Release()) {}
  TUniqueHandle& operator=(TUniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.Release();
    }
    return *this;
  }
  TUniqueHandle(const TUniqueHandle&) = delete;
  TUniqueHandle& operator=(const TUniqueHandle&) = delete;

  THandle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the handle to a new owner (a parent menu, a window, the clipboard).
  THandle Release() { return std::exchange(handle_, nullptr); }
  void Reset() {
    if (handle_ != nullptr) Free(std::exchange(handle_, nullptr));
  }

 private:
  THandle handle_ = nullptr;
};

using TGdiFont = TUniqueHandle<HFONT, &DeleteObject>;
using TGdiBitmap = TUniqueHandle<HBITMAP, &DeleteObject>;
using TMenuHandle = TUniqueHandle<HMENU, &DestroyMenu>;
using TAcceleratorTable = TUniqueHandle<HACCEL, &DestroyAcceleratorTable>;
using TMemoryDc = TUniqueHandle<HDC, &DeleteDC>;
using TGlobalMemory = TUniqueHandle<HGLOBAL, &GlobalFree>;
// The shell's list of dropped files; DragFinish ends the drop.
using TDropHandle = TUniqueHandle<HDROP, &DragFinish>;
// Memory the system allocated for the caller with LocalAlloc: a message's
// text from FormatMessageW, the argument vector of CommandLineToArgvW.
template <typename TPointer>
using TLocalMemory = TUniqueHandle<TPointer, &LocalFree>;

// A handle from CreateFileW (or a pipe or process), closed on every path
// out. Here INVALID_HANDLE_VALUE means none, as CreateFileW returns it.
class TWindowsHandle {
 public:
  explicit TWindowsHandle(HANDLE handle) : handle_(handle) {}
  ~TWindowsHandle() { Close(); }
  TWindowsHandle(const TWindowsHandle&) = delete;
  TWindowsHandle& operator=(const TWindowsHandle&) = delete;

  HANDLE Get() const { return handle_; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Returns 0 or the error of CloseHandle.
  DWORD Close() {
    if (!Valid()) return 0;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? 0 : GetLastError();
  }

 private:
  HANDLE handle_;
};

// A FindFirstFileW search, which both the listing lookup and the folder
// listing walk; INVALID_HANDLE_VALUE means the search found nothing.
struct TFindCloser {
  HANDLE Handle;
  ~TFindCloser() {
    if (Handle != INVALID_HANDLE_VALUE) FindClose(Handle);
  }
};

// A window's device context, borrowed with GetDC and given back with
// ReleaseDC to the same window; a null window means the screen.
class TWindowDc {
 public:
  explicit TWindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~TWindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  TWindowDc(const TWindowDc&) = delete;
  TWindowDc& operator=(const TWindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects a GDI object into a context and puts the previous one back.
class TSelectObject {
 public:
  TSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~TSelectObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;
  bool Selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The clipboard, open for as long as this lives. Other programs cannot
// change it meanwhile, so a handle taken from it stays valid until then.
// Another program may hold it open for a moment (a clipboard manager reading
// what was just copied, a remote desktop passing it on), so the opening is
// tried `attempts` times, 50 ms apart, before IsOpen says no.
class TOpenClipboard {
 public:
  TOpenClipboard(HWND owner, int attempts) {
    for (int attempt = 1; !open_ && attempt <= attempts; ++attempt) {
      if (attempt > 1) Sleep(50);
      open_ = OpenClipboard(owner) != FALSE;
    }
  }
  ~TOpenClipboard() {
    if (open_) CloseClipboard();
  }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

// About half a second: long enough for a program that only reads the
// clipboard, short enough not to look hung.
constexpr int kClipboardOpenAttempts = 10;

// Movable global memory, locked while this lives.
class TGlobalLock {
 public:
  explicit TGlobalLock(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
  ~TGlobalLock() {
    if (data_ != nullptr) GlobalUnlock(memory_);
  }
  TGlobalLock(const TGlobalLock&) = delete;
  TGlobalLock& operator=(const TGlobalLock&) = delete;
  void* Data() const { return data_; }

 private:
  HGLOBAL memory_;
  void* data_;
};

}  // namespace korvane
