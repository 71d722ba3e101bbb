#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "current_folder.h"
#include "errors.h"

namespace korvane {

std::string CurrentFolder() {
  // A folder's path has no fixed limit: grow the buffer until it fits.
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    const int error = errno;
    if (error != ERANGE) {
      throw TFileError(std::string("cannot read the working folder: ") + std::strerror(error));
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace korvane
