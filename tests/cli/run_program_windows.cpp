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
  // A console sends Ctrl+Break to a process group of its own, not to the
  // tests beside it.
  const DWORD flags = ready ? CREATE_NEW_PROCESS_GROUP : 0;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                      directory.c_str(), &startup, &process)) {
    throw std::runtime_error("cannot start " + program + ": " + SystemErrorText(GetLastError()));
  }
  TWindowsHandle thread(process.hThread), running(process.hProcess);
  if (ready) {
    while (!ready() && WaitForSingleObject(running.Get(), 10) == WAIT_TIMEOUT) {
    }
    if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId) &&
        WaitForSingleObject(running.Get(), 0) == WAIT_TIMEOUT) {
      throw std::runtime_error("cannot send Ctrl+Break: " + SystemErrorText(GetLastError()));
    }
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
