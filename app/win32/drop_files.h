// The shell's drop handle, owned: the number of files, each file's whole
// path, and DragFinish when the owner goes, whatever happened meanwhile.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace korvane::win {

class TDropFiles {
 public:
  explicit TDropFiles(HDROP drop);
  ~TDropFiles();
  TDropFiles(const TDropFiles&) = delete;
  TDropFiles& operator=(const TDropFiles&) = delete;

  unsigned Count() const { return count_; }
  // The path of file number index (from 0, in the shell's order), in UTF-8.
  // It is fetched after asking for its length, so a path of any length
  // arrives whole. Throws when the drop gives no path for the index.
  std::string Path(unsigned index) const;

 private:
  HDROP drop_;
  unsigned count_;
};

}  // namespace korvane::win
