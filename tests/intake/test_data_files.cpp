/*
 * Lists test data files in a fixed order and derives test names from them.
 */
#include "test_data_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "test_data_path.h"

namespace korvane::test {

std::vector<std::string> TestDataFiles(std::string_view folder, std::string_view extension) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened gives an empty list here, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath(folder), error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(extension)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Only the last extension is cut: "a-b.1.png" gives "ab1".
std::string TestNameOf(std::string_view fileName) {
  std::string name;
  for (char c : fileName.substr(0, fileName.rfind('.'))) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

}  // namespace korvane::test
