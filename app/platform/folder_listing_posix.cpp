#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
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

// Where an entry lives: its file system (the device) and, where the system
// tells it, the mount it is reached through. A bind mount of a folder from
// elsewhere on the same file system has the device of its surroundings but
// a mount of its own.
struct TPlace {
  uint32_t DeviceMajor = 0;
  uint32_t DeviceMinor = 0;
  bool HasMount = false;
  uint64_t Mount = 0;

  bool SameAs(const TPlace& other) const {
    if (DeviceMajor != other.DeviceMajor || DeviceMinor != other.DeviceMinor) return false;
    return !HasMount || !other.HasMount || Mount == other.Mount;
  }
};

TPlace PlaceOf(const struct statx& status) {
  TPlace place;
  place.DeviceMajor = status.stx_dev_major;
  place.DeviceMinor = status.stx_dev_minor;
  // An emulator may claim the mount and leave its number 0 (qemu's user
  // mode does): then only the device tells.
  place.HasMount = (status.stx_mask & STATX_MNT_ID) != 0 && status.stx_mnt_id != 0;
  place.Mount = status.stx_mnt_id;
  return place;
}

// The link itself is asked about, never what it points to, and a folder an
// automounter watches is not mounted by the asking.
constexpr int kStatusFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr unsigned kStatusMask = STATX_TYPE | STATX_MNT_ID;

TFolderEntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return TFolderEntryKind::File;
  if (S_ISDIR(mode)) return TFolderEntryKind::Folder;
  return TFolderEntryKind::Other;
}

// A file or folder on another file system or mount than the folder listed
// (a mount point, or a file bound over one of the folder's) is left out as
// a link is: the drop would leave the folder there, and write its outputs
// outside it.
TFolderEntryKind KindOf(DIR* dir, const dirent& entry, const TPlace& folder) {
  switch (entry.d_type) {
    case DT_REG:
    case DT_DIR:
    case DT_UNKNOWN: break;                   // some file systems leave the kind to a second call
    default: return TFolderEntryKind::Other;  // links among them
  }
  struct statx status;
  if (statx(dirfd(dir), entry.d_name, kStatusFlags, kStatusMask, &status) != 0) {
    return TFolderEntryKind::Other;  // gone since the listing
  }
  if (!PlaceOf(status).SameAs(folder)) return TFolderEntryKind::Other;
  return KindOfMode(status.stx_mode);
}

}  // namespace

std::vector<TFolderEntry> ListFolder(const std::string& folder, bool throughLink) {
  // O_NOFOLLOW refuses a subfolder that was swapped for a link after its
  // parent was listed.
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW);
  TPosixFileDescriptor fd(::open(folder.c_str(), flags));
  if (!fd.Valid()) ThrowListingError(folder, errno);
  struct statx status;
  if (statx(fd.Get(), "", AT_EMPTY_PATH, kStatusMask, &status) != 0) {
    ThrowListingError(folder, errno);
  }
  const TPlace place = PlaceOf(status);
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
    entries.push_back({name, KindOf(dir.get(), *entry, place)});
  }
}

}  // namespace korvane
