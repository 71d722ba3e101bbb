// The splitting itself is the same on every system; only the delimiters
// differ (path_syntax_posix.cpp, path_syntax_windows.cpp).
#include "path_syntax.h"

namespace korvane {

std::size_t FilePartStart(std::string_view name) {
  const std::size_t last = name.find_last_of(PathDelimiters());
  // A name ending in a delimiter gives its own size, so the file part comes out empty.
  return last == std::string_view::npos ? 0 : last + 1;
}

std::string DirectoryPart(std::string_view name) {
  return std::string(name.substr(0, FilePartStart(name)));
}

std::string FilePart(std::string_view name) {
  return std::string(name.substr(FilePartStart(name)));
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder gets no delimiter, since "/" before the name would point it at the root.
  if (!path.empty() && PathDelimiters().find(path.back()) == std::string_view::npos) {
    path += PathDelimiters().front();
  }
  path += name;
  return path;
}

std::size_t ExtensionDot(std::string_view name) {
  const std::size_t start = FilePartStart(name);
  const std::size_t dot = name.rfind('.');
  // A dot before the file part belongs to a folder: "a.b/c" has its dot at 1 and its file part at
  // 4, so npos.
  return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

}  // namespace korvane
