// A request from outside to stop the program: Ctrl+C, or the system asking
// it to end (SIGINT and SIGTERM on POSIX systems; Ctrl+C and Ctrl+Break in
// a Windows console). While a TStopRequestWatch lives such a request no
// longer ends the program at once; it is only noted, so that a batch can
// stop starting files and still finish, or clean up, the ones running.
#pragma once

namespace korvane {

class TStopRequestWatch {
 public:
  TStopRequestWatch();
  // The requests end the program at once again, as before.
  ~TStopRequestWatch();
  TStopRequestWatch(const TStopRequestWatch&) = delete;
  TStopRequestWatch& operator=(const TStopRequestWatch&) = delete;

  // Whether a request came since the watch began. Safe from any thread.
  static bool Requested();
};

}  // namespace korvane
