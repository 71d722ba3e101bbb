// How a failure reaches the user of the window.
#pragma once

#include <windows.h>

#include <string>

namespace korvane::win {

// The application's error box: the error icon, "Korvane" as caption.
void ShowErrorBox(HWND owner, const std::string& text);

}  // namespace korvane::win
