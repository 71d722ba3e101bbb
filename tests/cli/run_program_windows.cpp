#include <windows.h>

#include <stdexcept>

#include "program_start.h"
#include "whole_files.h"
#include "wide_text.h"
#include "win_owners.h"

namespace korvane::test {

namespace {

HANDLE CreateCapture(const std::string& name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(SystemPath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

namespace {

// Ctrl+Break goes to the processes of one console, so the program must
// share one with this test; ctest starts the test with none. The test's
// own output keeps going where it went.
// Under wine a program has a console only when started from a terminal
// (ctest's pipes give none, and AllocConsole fails there).
void ShareAConsole() {
  if (GetConsoleOutputCP() != 0) return;  // one is there already
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE),
               err = GetStdHandle(STD_ERROR_HANDLE);
  if (!AllocConsole()) throw TNoConsole("no console to send Ctrl+C through");
  SetStdHandle(STD_INPUT_HANDLE, in);
  SetStdHandle(STD_OUTPUT_HANDLE, out);
  SetStdHandle(STD_ERROR_HANDLE, err);
}

int Run(const std::string& program, const std::vector<std::string>& args,
        const std::string& workDir, const std::string& outFile, const std::string& errFile,
        const std::function<bool()>& ready) {
  TWindowsHandle out(CreateCapture(outFile)), err(CreateCapture(errFile));
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  TWindowsHandle in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr));
  if (!out.Valid() || !err.Valid() || !in.Valid())
    throw std::runtime_error("cannot capture output");

  // Each argument quoted; the tests' arguments hold no quotes of their own.
  std::wstring line = L"\"" + WideFromUtf8(program) + L"\"";
  for (const std::string& arg : args) line += L" \"" + WideFromUtf8(arg) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.Get();
  startup.hStdOutput = out.Get();
  startup.hStdError = err.Get();
  PROCESS_INFORMATION process{};
  const std::wstring directory = WideFromUtf8(workDir);
  if (ready) ShareAConsole();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, directory.c_str(),
                      &startup, &process)) {
    throw std::runtime_error("cannot start " + program + ": " + SystemErrorText(GetLastError()));
  }
  TWindowsHandle thread(process.hThread), running(process.hProcess);
  if (ready) {
    while (!ready() && WaitForSingleObject(running.Get(), 10) == WAIT_TIMEOUT) {
    }
    // Ctrl+C as the console sends it, to every process on it; this one
    // takes no notice (set only now: a program started after would inherit
    // it).
    SetConsoleCtrlHandler(nullptr, TRUE);
    const bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
    const DWORD error = GetLastError();
    WaitForSingleObject(running.Get(), INFINITE);
    SetConsoleCtrlHandler(nullptr, FALSE);
    if (!sent) throw std::runtime_error("cannot send Ctrl+C: " + SystemErrorText(error));
  }
  WaitForSingleObject(running.Get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(running.Get(), &code);
  return static_cast<int>(code);
}

}  // namespace

int StartAndWait(const std::string& program, const std::vector<std::string>& args,
                 const std::string& workDir, const std::string& outFile,
                 const std::string& errFile) {
  return Run(program, args, workDir, outFile, errFile, {});
}

int StartStopAndWait(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir, const std::string& outFile,
                     const std::string& errFile, const std::function<bool()>& ready) {
  return Run(program, args, workDir, outFile, errFile, ready);
}

// The Windows C runtime ends its text lines with "\r\n".
std::string CapturedText(const std::string& fileName) {
  std::string text = ReadFileText(fileName);
  std::erase(text, '\r');
  return text;
}

}  // namespace korvane::test
