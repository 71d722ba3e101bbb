// How the system separates the parts of a path.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The characters after which a file name begins: "/" on POSIX systems;
// backslash and the drive colon on Windows.
std::string_view PathDelimiters();

// The folder part of name, up to and including its last delimiter, or "."
// for a bare file name.
std::string DirectoryPart(std::string_view name);

}  // namespace korvane
