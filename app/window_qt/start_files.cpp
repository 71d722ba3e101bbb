#include "start_files.h"

#include <QFile>

namespace korvane {

std::vector<std::string> StartFileNames(int argc, const char* const argv[],
                                        const QString& currentFolder) {
  // The arguments keep their bytes: a name that is not valid text in the
  // locale still opens.
  const std::string folder = QFile::encodeName(currentFolder).toStdString();
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name.empty()) continue;
    if (name.front() != '/') name.insert(0, folder.ends_with('/') ? folder : folder + '/');
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace korvane
