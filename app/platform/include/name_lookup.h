// Whether an output name is free. A name counts as taken only when a file
// (not a folder) has it, so a folder of the final name makes the creation
// fail rather than move the output to another name.
#pragma once

#include <string>

namespace korvane {

// A name is taken when something other than a directory has it. A name whose
// path does not exist or is invalid is free. When its attributes cannot be
// read for another reason (no search permission on the way), the name is
// looked up in its directory's listing instead.
bool IsNameTaken(const std::string& name);
// The listing lookup on its own: taken when the directory lists the file
// part and the entry is not a directory.
bool IsTakenInListing(const std::string& name);

}  // namespace korvane
