#include "start_files.h"

#include "path_syntax.h"

namespace korvane {

std::vector<std::string> StartFileNames(int argc, const char* const argv[],
                                        const std::string& currentFolder) {
  // The arguments and the folder keep their bytes: a name that is not valid
  // text in the locale still opens.
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name.empty()) continue;
    if (name.front() != '/') name = PathInFolder(currentFolder, name);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace korvane
