#include "path_syntax.h"

namespace korvane {

// Windows takes a slash for a backslash wherever it reads a path, so both
// end a folder ("C:/Photos/a.png", "/tmp/a.png" from the current drive's
// root); so does the drive colon ("C:photo.png" is photo.png in drive C's
// current folder).
std::string_view PathDelimiters() { return "\\/:"; }

}  // namespace korvane
