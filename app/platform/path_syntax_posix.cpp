#include "path_syntax.h"

namespace korvane {

// A backslash or a colon is an ordinary character of a POSIX file name.
std::string_view PathDelimiters() { return "/"; }

}  // namespace korvane
