#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "errors.h"
#include "file_descriptor.h"

namespace korvane {

namespace {

[[noreturn]] void ThrowFileError(const std::string& fileName, const char* what, int error) {
  throw TFileError(fileName + ": " + what + ": " + std::strerror(error));
}

std::string TooLargeMessage(const std::string& fileName) {
  return fileName + ": file is larger than the limit of " +
         std::to_string(kMaxInputFileBytes >> 30) + " GiB for an input image";
}

// Reads until end of file; a regular file's size is only a hint, since the
// file may shrink or grow while it is read, and pipes have none.
void ReadAll(int fd, const std::string& fileName, std::size_t sizeHint,
             std::vector<uint8_t>& bytes) {
  // One byte beyond the expected size lets the read that finds the end land
  // in the buffer instead of doubling it.
  bytes.resize(sizeHint + 1 > 65536 ? sizeHint + 1 : 65536);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() >= kMaxInputFileBytes) throw TFileError(TooLargeMessage(fileName));
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxInputFileBytes + 1));
    }
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(fileName, "cannot read", errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  if (used > kMaxInputFileBytes) throw TFileError(TooLargeMessage(fileName));
  bytes.resize(used);
}

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& fileName) {
  TFileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) ThrowFileError(fileName, "cannot open", errno);
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) ThrowFileError(fileName, "cannot open", errno);
  // Opening a directory read-only succeeds on Linux; say what it is rather
  // than failing later on the first read.
  if (S_ISDIR(info.st_mode)) ThrowFileError(fileName, "cannot open", EISDIR);
  std::size_t sizeHint = 0;
  if (S_ISREG(info.st_mode)) {
    if (static_cast<uint64_t>(info.st_size) > kMaxInputFileBytes) {
      throw TFileError(TooLargeMessage(fileName));
    }
    sizeHint = static_cast<std::size_t>(info.st_size);
  }
  std::vector<uint8_t> bytes;
  ReadAll(fd.Get(), fileName, sizeHint, bytes);
  return bytes;
}

}  // namespace korvane
