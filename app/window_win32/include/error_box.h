// How a failure reaches the user of the window.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace korvane::win {

// The text of the error box for a failed input: its full path, or the
// clipboard's image for an empty name, the reason, and the full stop; the
// same words as the command line and the Linux window use.
std::string FailureMessage(const std::string& inputName, const std::exception_ptr& failure);

// The application's error box: the error icon, "Korvane" as caption.
void ShowErrorBox(HWND owner, const std::string& text);

}  // namespace korvane::win
