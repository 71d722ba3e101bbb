/*
 * Lets CreateDirectoryW decide, and looks the name up only when that reports it as existing.
 */
#include <windows.h>

#include "errors.h"
#include "name_lookup.h"
#include "new_folder.h"
#include "wide_text.h"

namespace korvane {

void MakeFolder(const std::string& name) {
  if (CreateDirectoryW(SystemPath(name).c_str(), nullptr)) return;
  const DWORD error = GetLastError();
  // Other failures, such as a missing parent (ERROR_PATH_NOT_FOUND), go to the last throw.
  if (error == ERROR_ALREADY_EXISTS) {
    if (IsDirectory(name)) return;
    throw TFileError(name + ": cannot create the folder: a file of that name exists");
  }
  throw TFileError(name + ": cannot create the folder: " + SystemErrorText(error));
}

}  // namespace korvane
