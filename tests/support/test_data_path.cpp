/*
 * Joins relative names to the folder built in as KORVANE_TESTDATA_DIR and moves the files whole
 * through memory.
 */
#include "test_data_path.h"

#include "whole_files.h"

namespace korvane::test {

std::string TestDataPath(std::string_view relative) {
  return std::string(KORVANE_TESTDATA_DIR) + "/" + std::string(relative);
}

std::vector<uint8_t> ReadTestFile(std::string_view relative) {
  return ReadFileBytes(TestDataPath(relative));
}

std::string CopyTestData(std::string_view relative, const std::string& target) {
  // The source is read first, so a missing one leaves the target untouched.
  WriteFileBytes(target, ReadFileBytes(TestDataPath(relative)));
  return target;
}

}  // namespace korvane::test
