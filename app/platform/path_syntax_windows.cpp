#include "path_syntax.h"

namespace korvane {

// The backslash and the drive colon ("C:photo.png" is photo.png in drive C's
// current folder). Windows takes a slash for a backslash when it opens a
// file, but names are split as the window's drops deliver them: with
// backslashes.
std::string_view PathDelimiters() { return "\\:"; }

std::string DirectoryPart(std::string_view name) {
  const std::size_t last = name.find_last_of(PathDelimiters());
  return last == std::string_view::npos ? "." : std::string(name.substr(0, last + 1));
}

}  // namespace korvane
