#include <windows.h>

#include <stdexcept>

#include "folders.h"
#include "wide_text.h"

namespace korvane::test {

void MakeFolder(const std::string& name) {
  if (!CreateDirectoryW(SystemPath(name).c_str(), nullptr)) {
    throw std::runtime_error("cannot create folder " + name + ": " +
                             SystemErrorText(GetLastError()));
  }
}

void MakeFolders(const std::string& name) {
  // Stops above the drive ("C:\") and leaves folders that exist as they are.
  const std::size_t slash = name.find_last_of('\\');
  if (slash != std::string::npos && slash > 2) MakeFolders(name.substr(0, slash));
  CreateDirectoryW(SystemPath(name).c_str(), nullptr);
}

}  // namespace korvane::test
