#include "path_syntax.h"

namespace korvane {

// A backslash or a colon is an ordinary character of a POSIX file name.
std::string_view PathDelimiters() { return "/"; }

std::string DirectoryPart(std::string_view name) {
  const std::size_t last = name.find_last_of(PathDelimiters());
  return last == std::string_view::npos ? "." : std::string(name.substr(0, last + 1));
}

}  // namespace korvane
