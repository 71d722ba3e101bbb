/*
 * Widens UTF-8 text for MessageBoxW, which returns once the user answers.
 */
#include "error_box.h"

#include "wide_text.h"

namespace korvane::win {

void ShowErrorBox(HWND owner, const std::string& text) {
  MessageBoxW(owner, WideFromUtf8(text).c_str(), L"Korvane", MB_OK | MB_ICONERROR);
}

}  // namespace korvane::win
