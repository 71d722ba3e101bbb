// A fresh folder under the system's temporary folder, removed with
// everything in it when the test ends. Its path is UTF-8 with the system's
// separator, as the program keeps file names, so a test reaches every name
// the program can, long and non-ASCII ones included.
#pragma once

#include <string>
#include <vector>

namespace korvane::test {

class TTempDir {
 public:
  TTempDir();
  // The same inside another folder, such as one on another volume.
  explicit TTempDir(const std::string& parent);
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The path of a name inside the folder.
  std::string File(const std::string& name) const;
  // The names in the folder, hidden ones and folders included, sorted.
  std::vector<std::string> Entries() const { return EntriesOf(path_); }
  static std::vector<std::string> EntriesOf(const std::string& folder);

 private:
  std::string path_;
};

}  // namespace korvane::test
