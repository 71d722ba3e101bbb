// The shell's drop handle, owned: the number of files, each file's whole
// path, and DragFinish when the owner goes, whatever happened meanwhile.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "win_owners.h"

namespace korvane::win {

// The number of files in a drop handle, and the UTF-8 path of file number
// index (from 0, in the shell's order), fetched after asking for its
// length, so a path of any length arrives whole. Throws when the handle
// gives no path for the index. Also for handles the window does not own,
// such as the clipboard's list of copied files.
unsigned DropCount(HDROP drop);
std::string DropPath(HDROP drop, unsigned index);

class TDropFiles {
 public:
  explicit TDropFiles(HDROP drop);

  unsigned Count() const { return count_; }
  std::string Path(unsigned index) const { return DropPath(drop_.Get(), index); }

 private:
  TDropHandle drop_;
  unsigned count_;
};

}  // namespace korvane::win
