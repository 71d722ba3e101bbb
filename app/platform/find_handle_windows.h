// The owner of a FindFirstFileW search, which both the listing lookup and
// the folder listing walk.
#pragma once

#include <windows.h>

namespace korvane {

struct TFindCloser {
  HANDLE Handle;
  ~TFindCloser() {
    if (Handle != INVALID_HANDLE_VALUE) FindClose(Handle);
  }
};

}  // namespace korvane
