// What the system says a name is. An output name counts as taken only when
// a file (not a folder) has it, so a folder of the final name makes the
// creation fail rather than move the output to another name; and a dropped
// folder is told apart from a file by asking the system, never by its name.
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

// Whether the name (UTF-8, as the program keeps names) is a folder, or a link
// to one. False when it does not exist or the system cannot say.
bool IsDirectory(const std::string& utf8Name);

}  // namespace korvane
