#include "extension_key.h"

namespace korvane {

namespace {

// A drive colon ends a path part on Windows just as a backslash does; on
// Linux a colon or backslash is an ordinary character of a file name.
#ifdef _WIN32
constexpr std::string_view kDotOrDelimiter = ".\\:";
#else
constexpr std::string_view kDotOrDelimiter = "./";
#endif

}  // namespace

std::string ExtensionKey(std::string_view fileName) {
  const std::size_t last = fileName.find_last_of(kDotOrDelimiter);
  if (last == std::string_view::npos || fileName[last] != '.') return {};
  std::string key(fileName.substr(last + 1));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace korvane
