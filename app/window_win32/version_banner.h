// The start-up banner, read back from the program's own version resource.
#pragma once

#include <array>
#include <string>

namespace korvane::win {

// The full path of the running program's file, however long.
std::wstring OwnExecutablePath();

// The three lines of the banner from the version resource of the file:
// FileDescription and ProductVersion, LegalCopyright, an empty line. Read
// from the string table 041103A4 (Japanese, code page 932), the one table
// the resource carries. Throws when the file has no such resource.
std::array<std::string, 3> ReadVersionBanner(const std::wstring& programPath);

}  // namespace korvane::win
