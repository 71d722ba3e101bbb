// The outputs of a batch are named in the order of its steps: the file that
// comes later waits, its bytes ready, until every step before it has named
// its output or ended without one, so that two inputs that give one name
// (a.jpg and a.png, both a.gif) get the counters they get one at a time,
// and each file is still created by a call that fails when its name is
// taken.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace korvane {

class TNamingTurns {
 public:
  explicit TNamingTurns(std::size_t steps) : done_(steps, false) {}

  // Returns once every step before this one is done.
  void Wait(std::size_t step);
  // The step has named its output, or will name none. More than once is
  // harmless.
  void Done(std::size_t step);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> done_;
  std::size_t next_ = 0;  // the first step not yet done
};

}  // namespace korvane
