// Scratch folders and whole-file access through the UTF-16 calls, with the
// long-name form, so that the tests reach every name the program can.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

// A fresh folder under the system's temporary folder (UTF-8, backslashes),
// removed with everything in it at the end of the test.
class TWindowsTempDir {
 public:
  TWindowsTempDir();
  ~TWindowsTempDir();
  TWindowsTempDir(const TWindowsTempDir&) = delete;
  TWindowsTempDir& operator=(const TWindowsTempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
  // The names in the folder, hidden ones included, sorted.
  std::vector<std::string> Entries() const { return EntriesOf(path_); }
  static std::vector<std::string> EntriesOf(const std::string& folder);

 private:
  std::string path_;
};

void MakeFolder(const std::string& name);
void WriteWholeFile(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadWhole(const std::string& name);
std::vector<uint8_t> Bytes(const std::string& text);
// A shared test file's bytes (path relative to the test data folder).
std::vector<uint8_t> TestData(const std::string& relative);

}  // namespace korvane::test
