/*
 * Creates the folder with one mkdir call and looks at what holds the name only after EEXIST.
 */
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "errors.h"
#include "name_lookup.h"
#include "new_folder.h"

namespace korvane {

void MakeFolder(const std::string& name) {
  if (mkdir(name.c_str(), 0777) == 0) return;
  // Saved before IsDirectory and the string building, which may overwrite errno.
  const int error = errno;
  if (error == EEXIST) {
    if (IsDirectory(name)) return;
    throw TFileError(name + ": cannot create the folder: a file of that name exists");
  }
  throw TFileError(name + ": cannot create the folder: " + std::system_category().message(error));
}

}  // namespace korvane
