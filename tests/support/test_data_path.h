// Where the shared test images are, as the build found them beside the
// checkout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

// The path of a shared test file, such as "bmpsuite/g/rgb24.bmp".
std::string TestDataPath(std::string_view relative);
// A shared test file's bytes.
std::vector<uint8_t> ReadTestFile(std::string_view relative);
// Copies a shared test file to `target`; returns `target`.
std::string CopyTestData(std::string_view relative, const std::string& target);

}  // namespace korvane::test
