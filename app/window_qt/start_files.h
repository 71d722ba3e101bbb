// The files given on the command line when the window starts, as the
// desktop's "Open with" passes them: every argument is a file (or folder)
// name, never an option, so a name that begins with "-" is a name too.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace korvane {

// argv[1] onward, in their order, as the file system spells them; a
// relative name is made absolute from currentFolder, so that the log and
// an error name the file as a drop would.
std::vector<std::string> StartFileNames(int argc, const char* const argv[],
                                        const QString& currentFolder);

}  // namespace korvane
