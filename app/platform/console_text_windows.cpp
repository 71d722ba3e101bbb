#include <windows.h>

#include "console_text.h"

namespace korvane {

// Without a console (output redirected, or a program started detached) the
// calls fail harmlessly and the bytes go out as they are.
TUtf8Console::TUtf8Console() : savedCodePage_(GetConsoleOutputCP()) {
  if (savedCodePage_ != 0 && savedCodePage_ != CP_UTF8) SetConsoleOutputCP(CP_UTF8);
}

TUtf8Console::~TUtf8Console() {
  if (savedCodePage_ != 0 && savedCodePage_ != CP_UTF8) SetConsoleOutputCP(savedCodePage_);
}

}  // namespace korvane
