// Ctrl+C is noted while a watch lives, instead of ending the program
// (wine raises no Ctrl+Break for a whole console, so that one is not
// raised here).
//
// These need a console. Under wine a program has one only when started
// from a terminal (ctest's pipes give none, and AllocConsole fails), so
// there they are skipped; run the program from a terminal, or through
// script(1), to run them under wine.
#include <windows.h>

#include <gtest/gtest.h>

#include "stop_request.h"

namespace korvane {
namespace {

TEST(StopRequestWindows, CtrlCIsNotedNotObeyed) {
  bool allocated = false;
  if (GetConsoleOutputCP() == 0) allocated = AllocConsole() != FALSE;
  if (GetConsoleOutputCP() == 0) GTEST_SKIP() << "no console to test with";
  for (int round = 0; round < 2; ++round) {
    const TStopRequestWatch watch;
    EXPECT_FALSE(TStopRequestWatch::Requested()) << round;
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    // The handler runs on a thread of its own: wait for it a while.
    for (int i = 0; i < 1000 && !TStopRequestWatch::Requested(); ++i) Sleep(10);
    EXPECT_TRUE(TStopRequestWatch::Requested()) << round;
  }
  if (allocated) FreeConsole();
}

}  // namespace
}  // namespace korvane
