// Text at the Windows boundary: the program keeps UTF-8, Windows wants
// UTF-16. Invalid input in either direction is an error, never a guess.
#pragma once

#include <string>
#include <string_view>

namespace korvane::win {

std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view utf16);

}  // namespace korvane::win
