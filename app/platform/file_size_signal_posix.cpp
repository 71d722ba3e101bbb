/*
 * Sets SIGXFSZ to be ignored for the whole process, and throws with errno's reason if either call
 * fails.
 */
#include <signal.h>

#include <cerrno>
#include <system_error>

#include "file_size_signal.h"

namespace korvane {

void IgnoreFileSizeSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  if (sigemptyset(&action.sa_mask) != 0 || sigaction(SIGXFSZ, &action, nullptr) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot ignore SIGXFSZ");
  }
}

}  // namespace korvane
