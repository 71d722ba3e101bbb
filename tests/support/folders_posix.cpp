/*
 * Makes a single folder with mkdir and a whole path with std::filesystem.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

#include "folders.h"

namespace korvane::test {

void MakeFolder(const std::string& name) {
  // An existing folder is an error here, unlike in MakeFolders, because mkdir then reports EEXIST.
  if (::mkdir(name.c_str(), 0700) != 0) {
    throw std::runtime_error("cannot create folder " + name + ": " + std::strerror(errno));
  }
}

void MakeFolders(const std::string& name) { std::filesystem::create_directories(name); }

}  // namespace korvane::test
