// The files copied in a file manager, as the clipboard holds them
// (CF_HDROP): pasting them converts them as a drop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace korvane::win {

// The copied files' paths in their order, or none when the clipboard holds
// no files. The list is copied while the clipboard is open; the clipboard
// keeps its own. Throws TClipboardError when the clipboard cannot be read.
std::vector<std::string> ClipboardFileNames(HWND owner);

}  // namespace korvane::win
