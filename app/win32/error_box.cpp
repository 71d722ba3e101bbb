#include "error_box.h"

#include "failure_text.h"

namespace korvane::win {

namespace {

// For display only: a message with a byte that is not UTF-8 is still
// shown, with that byte replaced, rather than not at all.
std::wstring DisplayText(const std::string& text) {
  const int size = int(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return L"";
  std::wstring wide(std::size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::string FailureMessage(const std::string& inputName, const std::exception_ptr& failure) {
  return WithFullStop(FailureText(inputName, FailureReason(failure)));
}

void ShowErrorBox(HWND owner, const std::string& text) {
  MessageBoxW(owner, DisplayText(text).c_str(), L"Korvane", MB_OK | MB_ICONERROR);
}

std::string ClosingNotice() {
  return "Closing when the running conversion has been written...";
}

}  // namespace korvane::win
