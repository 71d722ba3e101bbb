// The files given on the command line when the window starts, as the
// desktop's "Open with" passes them: every argument is a file (or folder)
// name, never an option, so a name that begins with "-" is a name too.
#pragma once

#include <string>
#include <vector>

namespace korvane {

// argv[1] onward, in their order, as the bytes the system gave; a relative
// name is made absolute from currentFolder (the working folder's bytes, as
// CurrentFolder gives them), so that the log and an error name the file as
// a drop would. With no folder known, a relative name stays as given.
std::vector<std::string> StartFileNames(int argc, const char* const argv[],
                                        const std::string& currentFolder);

}  // namespace korvane
