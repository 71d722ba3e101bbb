#include "naming_turns.h"

namespace korvane {

void TNamingTurns::Wait(std::size_t step) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return next_ >= step; });
}

void TNamingTurns::Done(std::size_t step) {
  {
    const std::lock_guard lock(mutex_);
    done_[step] = true;
    while (next_ < done_.size() && done_[next_]) ++next_;
  }
  changed_.notify_all();
}

}  // namespace korvane
