// Where the shared test images are, as the build found them beside the
// checkout.
#pragma once

#include <string>
#include <string_view>

namespace korvane::test {

// The path of a shared test file, such as "bmpsuite/g/rgb24.bmp".
std::string TestDataPath(std::string_view relative);
// Copies a shared test file to `target`; returns `target`.
std::string CopyTestData(std::string_view relative, const std::string& target);

}  // namespace korvane::test
