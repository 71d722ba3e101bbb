// korvane-cli.exe sets the console to UTF-8 while it runs. Ctrl+C ends it
// from the system's handler thread, where no destructor runs: the console
// must still get its own code page back, or the commands typed after show
// their accented letters wrong.
//
// These need a console. Under wine a program has one only when started
// from a terminal (ctest's pipes give none, and AllocConsole fails), so
// there they are skipped; run the program from a terminal, or through
// script(1), to run them under wine.
#include <windows.h>

#include <gtest/gtest.h>

#include "console_text.h"

namespace korvane::test {

namespace {

// The console's page as the handlers after Korvane's saw it: the system's
// own handler, which ends the program, comes after all of them.
UINT pageAtInterrupt = 0;
HANDLE interrupted = nullptr;

BOOL WINAPI RecordInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  pageAtInterrupt = GetConsoleOutputCP();
  SetEvent(interrupted);
  // Handled: the test goes on instead of ending.
  return TRUE;
}

// A console of the test's own when it runs without one, with a known page
// other than UTF-8; the page it had is put back after.
class TConsolePage {
 public:
  explicit TConsolePage(UINT page) {
    if (GetConsoleOutputCP() == 0) allocated_ = AllocConsole() != FALSE;
    saved_ = GetConsoleOutputCP();
    set_ = SetConsoleOutputCP(page) != FALSE;
  }
  ~TConsolePage() {
    if (saved_ != 0) SetConsoleOutputCP(saved_);
    if (allocated_) FreeConsole();
  }
  TConsolePage(const TConsolePage&) = delete;
  TConsolePage& operator=(const TConsolePage&) = delete;
  bool IsSet() const { return set_; }
  bool HasConsole() const { return saved_ != 0; }

 private:
  bool allocated_ = false;
  bool set_ = false;
  UINT saved_ = 0;
};

}  // namespace

TEST(Utf8Console, SetsUtf8AndGivesTheConsoleItsPageBack) {
  TConsolePage console(850);
  if (!console.HasConsole()) GTEST_SKIP() << "no console to test with";
  ASSERT_TRUE(console.IsSet());
  {
    const TUtf8Console utf8;
    EXPECT_EQ(GetConsoleOutputCP(), UINT(CP_UTF8));
  }
  EXPECT_EQ(GetConsoleOutputCP(), 850u);
}

// Ctrl+C raised as the system raises it: Korvane's handler runs before the
// test's, which stands in for the system's own and keeps the test alive.
TEST(Utf8Console, CtrlCGivesTheConsoleItsPageBackBeforeTheProgramEnds) {
  TConsolePage console(850);
  if (!console.HasConsole()) GTEST_SKIP() << "no console to test with";
  ASSERT_TRUE(console.IsSet());
  interrupted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(interrupted, nullptr);
  pageAtInterrupt = 0;
  ASSERT_TRUE(SetConsoleCtrlHandler(RecordInterrupt, TRUE));
  {
    const TUtf8Console utf8;
    ASSERT_EQ(GetConsoleOutputCP(), UINT(CP_UTF8));
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    EXPECT_EQ(WaitForSingleObject(interrupted, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(pageAtInterrupt, 850u);
  }
  SetConsoleCtrlHandler(RecordInterrupt, FALSE);
  CloseHandle(interrupted);
  interrupted = nullptr;
}

}  // namespace korvane::test
