/*
 * Lowers the process-wide soft file size limit for the object's lifetime.
 */
#include "file_size_cap.h"

#include <stdexcept>

namespace korvane::test {

TFileSizeCap::TFileSizeCap(rlim_t bytes) {
  previousHandler_ = signal(SIGXFSZ, SIG_IGN);
  if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) throw std::runtime_error("getrlimit failed");
  rlimit capped = previous_;
  // The hard limit stays as it was, so the destructor may raise the soft one again without
  // privileges.
  capped.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &capped) != 0) throw std::runtime_error("setrlimit failed");
}

TFileSizeCap::~TFileSizeCap() {
  setrlimit(RLIMIT_FSIZE, &previous_);
  signal(SIGXFSZ, previousHandler_);
}

}  // namespace korvane::test
