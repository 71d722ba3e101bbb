#include <windows.h>

#include <atomic>

#include "console_text.h"

namespace korvane {

namespace {

// The console's own code page while a TUtf8Console has set UTF-8, else 0.
// Ctrl+C, Ctrl+Break and the console's close button end the program from
// the system's handler thread, where no destructor runs: the handler below
// gives the console its page back first.
std::atomic<unsigned> pageToRestore{0};

BOOL WINAPI RestoreCodePageAtEnd(DWORD /*event*/) {
  // Every event that reaches a console program's handlers ends it by default.
  if (const unsigned page = pageToRestore.exchange(0)) SetConsoleOutputCP(page);
  // Not handled here: the next handler, in the end the system's own, ends
  // the program as usual.
  return FALSE;
}

}  // namespace

// Without a console (output redirected, or a program started detached) the
// calls fail harmlessly and the bytes go out as they are.
TUtf8Console::TUtf8Console() : savedCodePage_(GetConsoleOutputCP()) {
  if (savedCodePage_ == 0 || savedCodePage_ == CP_UTF8) return;
  pageToRestore = savedCodePage_;
  // Without the handler an interrupted run would leave the console in UTF-8
  // for the commands typed after it; the page is still set without it.
  SetConsoleCtrlHandler(RestoreCodePageAtEnd, TRUE);
  SetConsoleOutputCP(CP_UTF8);
}

TUtf8Console::~TUtf8Console() {
  if (savedCodePage_ == 0 || savedCodePage_ == CP_UTF8) return;
  SetConsoleCtrlHandler(RestoreCodePageAtEnd, FALSE);
  pageToRestore = 0;
  SetConsoleOutputCP(savedCodePage_);
}

}  // namespace korvane
