#include "error_box.h"

#include "failure_text.h"
#include "wide_text.h"

namespace korvane::win {

std::string FailureMessage(const std::string& inputName, const std::exception_ptr& failure) {
  return WithFullStop(FailureText(inputName, FailureReason(failure)));
}

void ShowErrorBox(HWND owner, const std::string& text) {
  MessageBoxW(owner, WideFromUtf8(text).c_str(), L"Korvane", MB_OK | MB_ICONERROR);
}

}  // namespace korvane::win
