// Changing the current directory for one test.
#pragma once

#include <filesystem>

namespace korvane::test {

// Runs the test in another current directory and goes back afterwards.
class TCurrentDirGuard {
 public:
  explicit TCurrentDirGuard(const std::filesystem::path& dir);
  ~TCurrentDirGuard();
  TCurrentDirGuard(const TCurrentDirGuard&) = delete;
  TCurrentDirGuard& operator=(const TCurrentDirGuard&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace korvane::test
