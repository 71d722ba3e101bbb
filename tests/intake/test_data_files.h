// The files of a shared test data folder, listed for a table of cases.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

// The names of the files in a test data folder ending in `extension`, sorted.
std::vector<std::string> TestDataFiles(std::string_view folder, std::string_view extension);
// A test name made of the file name's letters and digits.
std::string TestNameOf(std::string_view fileName);

}  // namespace korvane::test
