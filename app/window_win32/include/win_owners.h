// One small owner per kind of Windows resource the window uses. Each frees
// its handle exactly once, when it goes out of scope, also when an
// exception passes; a null handle means "none" for every kind here.
#pragma once

#include <windows.h>

#include <utility>

namespace korvane::win {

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

}  // namespace korvane::win
