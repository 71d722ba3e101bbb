#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "errors.h"
#include "file_reading.h"
#include "posix_file_descriptor.h"

namespace korvane {

namespace {

[[noreturn]] void ThrowFileError(const std::string& fileName, const char* what, int error) {
  throw TFileError(fileName + ": " + what + ": " + std::strerror(error));
}

// Reads until end of file; the size is only a hint, since the file may
// shrink or grow while it is read. False when it grows beyond maxBytes.
bool ReadAll(int fd, const std::string& fileName, std::size_t sizeHint, uint64_t maxBytes,
             const std::function<void()>& betweenReads, std::vector<uint8_t>& bytes) {
  // One byte beyond the expected size lets the read that finds the end land
  // in the buffer instead of doubling it.
  bytes.resize(sizeHint + 1 > 65536 ? sizeHint + 1 : 65536);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > maxBytes) return false;
      bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(bytes.size() * 2, maxBytes + 1)));
    }
    const ssize_t got =
        ::read(fd, bytes.data() + used, std::min(bytes.size() - used, kFileReadPiece));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(fileName, "cannot read", errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
    // Only a file larger than one piece gives its events: a small one is
    // read at once, before anyone could notice.
    if (betweenReads && static_cast<std::size_t>(got) == kFileReadPiece) betweenReads();
  }
  if (used > maxBytes) return false;
  bytes.resize(used);
  return true;
}

// O_NONBLOCK: opening a named pipe for reading would otherwise wait for a
// writer, and a device could wait for its hardware, before fstat can say
// what the name is.
int OpenWithoutWaiting(const std::string& fileName) {
  return ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Gives the opened file's status and makes its reads blocking ones again;
// anything but a regular file is refused before a byte is read.
void CheckRegularFile(const TPosixFileDescriptor& fd, const std::string& fileName,
                      struct stat& info) {
  if (!fd.Valid()) ThrowFileError(fileName, "cannot open", errno);
  if (::fstat(fd.Get(), &info) != 0) ThrowFileError(fileName, "cannot open", errno);
  // Opening a folder read-only succeeds here; say what it is.
  if (S_ISDIR(info.st_mode)) throw TFileError(fileName + ": not a regular file (a folder)");
  if (!S_ISREG(info.st_mode)) throw TFileError(fileName + ": not a regular file");
  // A regular file never blocks, but reads are plain blocking ones again.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ThrowFileError(fileName, "cannot open", errno);
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& fileName, uint64_t maxBytes,
                                                  const std::function<void()>& betweenReads) {
  const TPosixFileDescriptor fd(OpenWithoutWaiting(fileName));
  struct stat info {};
  CheckRegularFile(fd, fileName, info);
  if (static_cast<uint64_t>(info.st_size) > maxBytes) return std::nullopt;
  std::vector<uint8_t> bytes;
  if (!ReadAll(fd.Get(), fileName, static_cast<std::size_t>(info.st_size), maxBytes, betweenReads,
               bytes)) {
    return std::nullopt;
  }
  return bytes;
}

TFileStart ReadFileStart(const std::string& fileName, std::size_t maxBytes) {
  const TPosixFileDescriptor fd(OpenWithoutWaiting(fileName));
  struct stat info {};
  CheckRegularFile(fd, fileName, info);
  TFileStart start;
  start.Size = static_cast<uint64_t>(info.st_size);
  start.Bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(maxBytes, start.Size)));
  std::size_t used = 0;
  while (used < start.Bytes.size()) {
    const ssize_t got = ::read(fd.Get(), start.Bytes.data() + used, start.Bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(fileName, "cannot read", errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  start.Bytes.resize(used);
  return start;
}

}  // namespace korvane
