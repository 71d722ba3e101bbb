// How the system separates the parts of a path: the one rule that the
// decoder's key, the output's name, the output's folder, the listing lookup
// and the failure text all split names by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// The characters after which a file name begins: "/" on POSIX systems;
// backslash, slash and the drive colon on Windows.
std::string_view PathDelimiters();

// Where the file part of name begins: just after its last delimiter, or 0.
std::size_t FilePartStart(std::string_view name);

// The folder part of name, up to and including its last delimiter; empty for
// a bare file name ("photo.png" lies in the current folder).
std::string DirectoryPart(std::string_view name);

// The rest of name after its directory part.
std::string FilePart(std::string_view name);

// name inside folder: joined by the system's first delimiter, unless the
// folder already ends with a delimiter ("/" or "C:\\" stays as it is);
// an empty folder leaves the name as it is.
std::string PathInFolder(std::string_view folder, std::string_view name);

// The position of the extension's dot: the last "." of the file part, or npos
// when the file part has none (a dot in a folder's name is no extension's).
std::size_t ExtensionDot(std::string_view name);

}  // namespace korvane
