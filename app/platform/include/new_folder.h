// Making the folder an output goes into, when the user names one that does
// not exist yet.
#pragma once

#include <string>

namespace korvane {

// Creates the folder unless a folder of that name exists already (a link to
// one counts). Its parent must exist: nothing above it is made. Throws
// TFileError naming the folder and the system's reason when it cannot be
// made, or when something other than a folder has the name.
void MakeFolder(const std::string& name);

}  // namespace korvane
