// One folder's entries as the system lists them, for taking in the images
// of a dropped folder. Names are UTF-8 on both systems.
#pragma once

#include <string>
#include <vector>

namespace korvane {

enum class TFolderEntryKind {
  File,
  Folder,
  // A link, a junction or a mount point, or on Linux a file or folder on
  // another file system or mount than the folder listed (never followed, so
  // that a drop never reaches outside the folder dropped), or a device, pipe
  // or socket.
  Other,
};

struct TFolderEntry {
  std::string Name;  // the entry's own name, without its folder
  TFolderEntryKind Kind = TFolderEntryKind::Other;
};

// The entries of the folder, "." and ".." left out, in the system's order.
// throughLink says whether the folder's own name may be a link (true for a
// folder the user named; false for a subfolder, which must still be the
// folder its parent listed). Throws TFileError, naming the folder and the
// system's reason, when it cannot be listed.
std::vector<TFolderEntry> ListFolder(const std::string& folder, bool throughLink);

}  // namespace korvane
