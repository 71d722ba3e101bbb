#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "errors.h"
#include "folder_listing.h"
#include "posix_file_descriptor.h"

namespace korvane {

namespace {

struct TDirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};

[[noreturn]] void ThrowListingError(const std::string& folder, int error) {
  throw TFileError(folder + ": cannot list the folder: " + std::strerror(error));
}

TFolderEntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return TFolderEntryKind::File;
  if (S_ISDIR(mode)) return TFolderEntryKind::Folder;
  return TFolderEntryKind::Other;
}

TFolderEntryKind KindOf(DIR* dir, const dirent& entry) {
  switch (entry.d_type) {
    case DT_REG: return TFolderEntryKind::File;
    case DT_DIR: return TFolderEntryKind::Folder;
    case DT_UNKNOWN: break;
    default: return TFolderEntryKind::Other;  // links among them
  }
  // Some file systems leave the kind to a second call; the link itself is
  // asked about, never what it points to.
  struct stat status;
  if (fstatat(dirfd(dir), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return TFolderEntryKind::Other;
  }
  return KindOfMode(status.st_mode);
}

}  // namespace

std::vector<TFolderEntry> ListFolder(const std::string& folder, bool throughLink) {
  // O_NOFOLLOW refuses a subfolder that was swapped for a link after its
  // parent was listed.
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW);
  TPosixFileDescriptor fd(::open(folder.c_str(), flags));
  if (!fd.Valid()) ThrowListingError(folder, errno);
  std::unique_ptr<DIR, TDirCloser> dir(fdopendir(fd.Get()));
  if (!dir) ThrowListingError(folder, errno);
  // The listing owns the descriptor now and closes it with itself.
  fd.Release();
  std::vector<TFolderEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) ThrowListingError(folder, errno);
      return entries;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, KindOf(dir.get(), *entry)});
  }
}

}  // namespace korvane
