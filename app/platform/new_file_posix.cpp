// Exclusive file creation on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "errors.h"
#include "new_file.h"
#include "posix_file_descriptor.h"
#include "path_syntax.h"

namespace korvane {
namespace {

std::string Reason(int error) { return std::system_category().message(error); }

[[noreturn]] void CannotCreate(const std::string& name, int error) {
  throw TFileError(name + ": cannot create the file: " + Reason(error));
}

[[noreturn]] void CannotWrite(const std::string& name, int error) {
  throw TFileError(name + ": cannot write the file: " + Reason(error));
}

// The name exists. A directory of that name is an error, anything else
// sends the caller on to the next name.
TCreateResult Existing(const std::string& name) {
  struct stat status;
  if (lstat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw TFileError(name + ": cannot create the file: a directory of that name exists");
  }
  return TCreateResult::NameTaken;
}

// Returns 0 or errno.
int WriteAll(int fd, std::span<const uint8_t> data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data = data.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

// Linking by descriptor needs a capability an ordinary user lacks; the
// descriptor's entry under /proc does the same for everyone.
int LinkToName(int fd, const std::string& name) {
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return errno;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

TCreateResult WriteExclusive(const std::string& name, std::span<const uint8_t> data) {
  TPosixFileDescriptor file(open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
  if (!file.Valid()) {
    if (errno == EEXIST) return Existing(name);
    CannotCreate(name, errno);
  }
  int error = WriteAll(file.Get(), data);
  if (error == 0) error = file.Close();
  if (error != 0) {
    // The file is ours: it was created above and is removed before the error
    // leaves, so no half-written output stays.
    unlink(name.c_str());
    CannotWrite(name, error);
  }
  return TCreateResult::Written;
}

bool TemporaryUnsupported(int error) {
  // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
  return error == EISDIR || error == EOPNOTSUPP;
}

TCreateResult WriteLinked(const std::string& name, std::span<const uint8_t> data,
                          TCreateMethod method) {
  // The unnamed file is made in the output's own folder, so that linking it
  // to its name never crosses a file system.
  const std::string directory = DirectoryPart(name);
  TPosixFileDescriptor file(
      open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!file.Valid()) {
    if (method == TCreateMethod::Automatic && TemporaryUnsupported(errno)) {
      return WriteExclusive(name, data);
    }
    CannotCreate(name, errno);
  }
  // Until it is linked the file has no name; failing here leaves nothing.
  if (const int error = WriteAll(file.Get(), data)) CannotWrite(name, error);
  if (const int error = LinkToName(file.Get(), name)) {
    if (error == EEXIST) return Existing(name);
    CannotCreate(name, error);
  }
  if (const int error = file.Close()) {
    unlink(name.c_str());
    CannotWrite(name, error);
  }
  return TCreateResult::Written;
}

}  // namespace

TCreateResult WriteNewFile(const std::string& name, std::span<const uint8_t> data,
                           TCreateMethod method) {
  if (method == TCreateMethod::OpenExclusive) return WriteExclusive(name, data);
  return WriteLinked(name, data, method);
}

}  // namespace korvane
