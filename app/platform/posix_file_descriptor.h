// Owns a POSIX file descriptor and closes it on every path out.
#pragma once

#include <unistd.h>

#include <cerrno>

namespace korvane {

class TPosixFileDescriptor {
 public:
  explicit TPosixFileDescriptor(int fd) : fd_(fd) {}
  ~TPosixFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TPosixFileDescriptor(const TPosixFileDescriptor&) = delete;
  TPosixFileDescriptor& operator=(const TPosixFileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Gives the descriptor up to a call that takes it over (fdopendir).
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Returns 0 or the errno of close, which can report a failed write late.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace korvane
