#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "stop_request.h"
#include "wide_text.h"

namespace korvane {

namespace {

std::atomic<bool> requested{false};

// Runs on a thread the system starts for the event. Ctrl+C and Ctrl+Break
// are taken as handled, so the program goes on and stops by itself; closing
// the console, logging off and shutting down are passed on to the next
// handler (in the end the system's, which ends the program), since the
// system ends the program soon after those anyway.
BOOL WINAPI NoteStopRequest(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  requested.store(true);
  return TRUE;
}

}  // namespace

TStopRequestWatch::TStopRequestWatch() {
  requested.store(false);
  if (!SetConsoleCtrlHandler(NoteStopRequest, TRUE)) {
    throw std::runtime_error("cannot watch for stop requests: " + SystemErrorText(GetLastError()));
  }
}

TStopRequestWatch::~TStopRequestWatch() {
  // Nothing to be done should this fail: the program is ending anyway.
  static_cast<void>(SetConsoleCtrlHandler(NoteStopRequest, FALSE));
}

bool TStopRequestWatch::Requested() { return requested.load(); }

}  // namespace korvane
