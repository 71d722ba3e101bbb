// Windows speaks UTF-16; the program keeps every text, file names included,
// in UTF-8. These convert at each call into the system.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace korvane {

// Invalid sequences become U+FFFD in either direction.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// A file name as the system's file calls take it: UTF-16, and a name whose
// full path (a relative name's too) is too long for the classic
// 260-character limit in the full path's "\\?\" form, which every call
// honours whether or not long paths are enabled on the machine.
std::wstring SystemPath(const std::string& name);
// The "\\?\" form of the name's full path, whatever its length: a name
// that a call takes literally, relative to no folder.
std::wstring FullSystemPath(const std::string& name);

// The system's text for an error code, without its closing full stop.
std::string SystemErrorText(DWORD error);

// Owns a handle from CreateFileW and closes it on every path out.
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

}  // namespace korvane
