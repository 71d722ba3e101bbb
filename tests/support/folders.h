// Folders made for a test's files, with names of any length.
#pragma once

#include <string>

namespace korvane::test {

// Makes one folder; throws std::runtime_error, naming the folder and the
// system's reason, when it cannot.
void MakeFolder(const std::string& name);
// Makes the folder and every missing folder above it.
void MakeFolders(const std::string& name);

}  // namespace korvane::test
