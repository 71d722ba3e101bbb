// Output file names: the parts of a name, the extension change, and the
// search for a name that no file has yet.
#pragma once

#include <cstdint>
#include <string>

#include "name_lookup.h"

namespace korvane {

struct TNameParts {
  std::string Directory;  // up to and including the last delimiter
  std::string Base;       // the file part without its extension
  std::string Extension;  // from the file part's last ".", the dot included
};

TNameParts SplitFileName(const std::string& name);

// Cuts the name before its last "." when no delimiter follows that dot, then
// appends the new extension.
std::string ChangeFileExt(const std::string& name, const std::string& extension);

// The names tried for one output: the name itself, then "dir/base[n].ext" for
// n = 1, 2, ... A counter already in the name is not recognised, so after
// photo[1].gif comes photo[1][1].gif.
class TNameSequence {
 public:
  explicit TNameSequence(std::string name);

  const std::string& Current() const { return current_; }
  // Moves to the next counter.
  void Advance();
  // Moves on while the current name is taken.
  void SkipTaken();

 private:
  std::string name_;
  TNameParts parts_;
  uint64_t counter_ = 0;
  std::string current_;
};

}  // namespace korvane
