#include "extension_key.h"

#include "path_syntax.h"

namespace korvane {

std::string ExtensionKey(std::string_view fileName) {
  // A delimiter after the last dot means the dot was in a folder's name.
  const std::size_t last = fileName.find_last_of(std::string(PathDelimiters()) + ".");
  if (last == std::string_view::npos || fileName[last] != '.') return {};
  std::string key(fileName.substr(last + 1));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace korvane
