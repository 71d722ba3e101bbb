// Output naming. A name counts as taken only when a file (not a directory)
// has it, so a directory of the final name makes the creation fail rather
// than move the output to another name.
#include "output_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace korvane {

TNameParts SplitFileName(const std::string& name) {
  TNameParts parts;
  const std::size_t delimiter = name.find_last_of(kPathDelimiters);
  const std::size_t fileStart = delimiter == std::string::npos ? 0 : delimiter + 1;
  parts.directory = name.substr(0, fileStart);
  const std::string file = name.substr(fileStart);
  const std::size_t dot = file.rfind('.');
  parts.base = file.substr(0, dot);
  if (dot != std::string::npos) parts.extension = file.substr(dot);
  return parts;
}

std::string ChangeFileExt(const std::string& name, const std::string& extension) {
  const std::size_t last = name.find_last_of(std::string(kPathDelimiters) + ".");
  if (last != std::string::npos && name[last] == '.') return name.substr(0, last) + extension;
  return name + extension;
}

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
  const TNameParts parts = SplitFileName(name);
  const std::string file = parts.base + parts.extension;
  const std::string directory = parts.directory.empty() ? "." : parts.directory;
  std::unique_ptr<DIR, TDirCloser> dir(opendir(directory.c_str()));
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
    case EINVAL:
      return false;
    default:
      return IsTakenInListing(name);
  }
}

TNameSequence::TNameSequence(std::string name)
    : name_(std::move(name)), parts_(SplitFileName(name_)), current_(name_) {}

void TNameSequence::Advance() {
  ++counter_;
  current_ =
      parts_.directory + parts_.base + "[" + std::to_string(counter_) + "]" + parts_.extension;
}

void TNameSequence::SkipTaken() {
  while (IsNameTaken(current_)) Advance();
}

}  // namespace korvane
