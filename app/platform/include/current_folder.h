// The working folder, as the system spells it. Names the program makes
// from it (a relative start file's full path, the clipboard's output) keep
// its exact bytes: a folder whose name is not valid text still works.
#pragma once

#include <string>

namespace korvane {

// The full path of the working folder: on POSIX systems the bytes getcwd
// gives, on Windows the program's UTF-8 form of the system's name. Throws
// TFileError when the system cannot say (the folder was removed).
std::string CurrentFolder();

}  // namespace korvane
