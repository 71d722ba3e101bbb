/*
 * Cuts the extension off a name and lower-cases its ASCII letters.
 */
#include "extension_key.h"

#include "path_syntax.h"

namespace korvane {

std::string ExtensionKey(std::string_view fileName) {
  const std::size_t dot = ExtensionDot(fileName);
  if (dot == std::string_view::npos) return {};
  // After a trailing dot, substr starts at the end and gives an empty key.
  std::string key(fileName.substr(dot + 1));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace korvane
