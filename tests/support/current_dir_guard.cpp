/*
 * Moves the whole process to another directory for the guard's lifetime.
 */
#include "current_dir_guard.h"

#include <system_error>

namespace korvane::test {

TCurrentDirGuard::TCurrentDirGuard(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

TCurrentDirGuard::~TCurrentDirGuard() {
  // With an error_code a failed return cannot throw out of the destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace korvane::test
