#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "name_lookup.h"
#include "path_syntax.h"

namespace korvane {

namespace {

struct TDirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};

bool ListedEntryIsDirectory(DIR* dir, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat status;
  // An entry whose kind cannot be learnt is treated as a file: taking the
  // next name is the safe side.
  if (fstatat(dirfd(dir), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISDIR(status.st_mode);
}

}  // namespace

bool IsTakenInListing(const std::string& name) {
  const std::string directory = DirectoryPart(name);
  const std::string file = FilePart(name);
  std::unique_ptr<DIR, TDirCloser> dir(opendir(directory.empty() ? "." : directory.c_str()));
  if (!dir) return false;
  while (const dirent* entry = readdir(dir.get())) {
    if (file == entry->d_name) return !ListedEntryIsDirectory(dir.get(), *entry);
  }
  return false;
}

bool IsNameTaken(const std::string& name) {
  struct stat status;
  // lstat: a link of that name is taken whatever it points to, as exclusive
  // creation would refuse it too.
  if (lstat(name.c_str(), &status) == 0) return !S_ISDIR(status.st_mode);
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return false;
    default: return IsTakenInListing(name);
  }
}

bool IsDirectory(const std::string& utf8Name) {
  struct stat status;
  return stat(utf8Name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace korvane
