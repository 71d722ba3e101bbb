// The Win32 window's tests. A crash under wine may otherwise end with exit
// code 0 or a dialog that blocks the run, so every unhandled exception ends
// the process with a fixed code of its own.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS*) {
  ExitProcess(70);
}

}  // namespace

int main(int argc, char** argv) {
  SetUnhandledExceptionFilter(EndOnCrash);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
