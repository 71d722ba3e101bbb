// A cap on the size of the files this process may write (POSIX only), to
// make writes fail as they do on a full disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace korvane::test {

// Caps the size of files this process may write; with SIGXFSZ ignored a
// write beyond the cap fails with EFBIG, as a write to a full disk fails
// with ENOSPC.
class TFileSizeCap {
 public:
  explicit TFileSizeCap(rlim_t bytes);
  ~TFileSizeCap();
  TFileSizeCap(const TFileSizeCap&) = delete;
  TFileSizeCap& operator=(const TFileSizeCap&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

}  // namespace korvane::test
