// Ctrl+C (SIGINT) and a termination request (SIGTERM) are noted while a
// watch lives, instead of ending the program.
#include "stop_request.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace korvane {
namespace {

TEST(StopRequestPosix, EachSignalIsNotedNotObeyed) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const TStopRequestWatch watch;
    EXPECT_FALSE(TStopRequestWatch::Requested());
    ASSERT_EQ(raise(signal), 0);
    // Still running, the request noted.
    EXPECT_TRUE(TStopRequestWatch::Requested()) << signal;
  }
}

TEST(StopRequestPosix, TheWatchGivesTheSignalsBackTheirDefault) {
  { const TStopRequestWatch watch; }
  struct sigaction action {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace korvane
