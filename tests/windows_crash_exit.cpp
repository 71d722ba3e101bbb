// Linked into every Windows test program. A crash must fail the run, but under
// wine an unhandled exception can end a process with code 0, and with a
// display it opens an error dialog that waits for a click. The filter ends
// the process at once with a code of its own instead.
#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT kCrashExitCode = 97;

LONG WINAPI ExitOnCrash(EXCEPTION_POINTERS* exception) {
  std::fprintf(stderr, "test program crashed: exception 0x%08lx\n",
               exception && exception->ExceptionRecord
                   ? static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode)
                   : 0ul);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), kCrashExitCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

struct TCrashExit {
  TCrashExit() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ExitOnCrash);
  }
} const crashExit;

}  // namespace
