#include <windows.h>

#include <string>

#include "current_folder.h"
#include "errors.h"
#include "wide_text.h"

namespace korvane {

std::string CurrentFolder() {
  // The length asked for includes the terminating zero; the folder can
  // change between the two calls, so ask again until it fits.
  std::wstring buffer;
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  while (needed != 0) {
    buffer.assign(needed, L'\0');
    const DWORD written = GetCurrentDirectoryW(needed, buffer.data());
    if (written == 0) break;
    if (written < needed) {
      buffer.resize(written);
      return Utf8FromWide(buffer);
    }
    needed = written;
  }
  throw TFileError("cannot read the working folder: " + SystemErrorText(GetLastError()));
}

}  // namespace korvane
