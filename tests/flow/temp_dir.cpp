/*
 * Gives a test its own directory and the helpers that fill and inspect it. The constructor stores
 * the path only once the directory has been created, and the destructor removes the whole tree. A
 * failure to create, copy, read or write throws, so a test does not go on with absent data.
 */
#include "temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace korvane::test {

TTempDir::TTempDir() {
  // create_directory says whether it made the folder, so a name another
  // test holds is never shared.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("korvane-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TTempDir::~TTempDir() {
  // The overload taking an error code reports a failed removal there; a filesystem_error leaving a
  // destructor would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TTempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting lets a test compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestDataPath(const std::string& relativePath) {
  return std::string(KORVANE_TESTDATA_DIR) + "/" + relativePath;
}

std::string CopyTestData(const std::string& relativePath, const TTempDir& dir,
                         const std::string& name) {
  const std::string target = dir.File(name);
  // Without copy options this throws if the target already exists, so name must be new in dir.
  std::filesystem::copy_file(TestDataPath(relativePath), target);
  return target;
}

void WriteBytes(const std::string& fileName, const std::string& bytes) {
  std::ofstream file(fileName, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + fileName);
}

std::string ReadBytes(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + fileName);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace korvane::test
