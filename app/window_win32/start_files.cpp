#include "start_files.h"

#include <windows.h>

#include <shellapi.h>

#include <stdexcept>

#include "wide_text.h"
#include "win_owners.h"

namespace korvane::win {

namespace {

// The argument list CommandLineToArgvW makes.
class TArgumentList {
 public:
  explicit TArgumentList(const wchar_t* commandLine)
      : arguments_(CommandLineToArgvW(commandLine, &count_)) {
    if (!arguments_) {
      throw std::runtime_error("cannot read the command line: " + SystemErrorText(GetLastError()));
    }
  }

  int Count() const { return count_; }
  const wchar_t* operator[](int index) const { return arguments_.Get()[index]; }

 private:
  int count_ = 0;
  TLocalMemory<wchar_t**> arguments_;
};

// The name with the current folder (or drive) before it when it is
// relative; as given when the system cannot tell.
std::wstring FullName(const std::wstring& name) {
  const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return name;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return name;
  full.resize(written);
  return full;
}

}  // namespace

std::vector<std::string> StartFileNames(const wchar_t* commandLine) {
  std::vector<std::string> names;
  // An empty command line would give the program's own path as argument 0.
  if (commandLine == nullptr || *commandLine == L'\0') return names;
  const TArgumentList arguments(commandLine);
  for (int i = 1; i < arguments.Count(); ++i) {
    const std::wstring name = arguments[i];
    if (!name.empty()) names.push_back(Utf8FromWide(FullName(name)));
  }
  return names;
}

}  // namespace korvane::win
