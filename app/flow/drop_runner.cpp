#include "drop_runner.h"

#include <cstddef>
#include <exception>

#include "drop_inputs.h"
#include "failure_text.h"

namespace korvane {

bool RunDrop(const std::vector<std::string>& names, TConversionHost& host, TDropWindow& window,
             const TConvertFunction& convert) noexcept {
  TDropPlan plan;
  std::string outerStatus;
  try {
    plan = PlanDrop(names);
    // A drop made during this one shows its own progress, then gives this
    // one's back.
    outerStatus = window.StatusText();
  } catch (...) {
    // Out of memory while listing: no input is concerned yet.
    window.ShowFailure(FailureMessage(std::current_exception()));
    return false;
  }
  std::exception_ptr failure;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < plan.Steps.size(); ++i) {
    // After Quit no further input starts, not even the rest of a drop taken
    // before it: the window closes once the running conversion is written.
    if (!window.AcceptsWork()) break;
    const TDropStep& step = plan.Steps[i];
    try {
      const std::string progress = DropProgressText(plan, step);
      if (!progress.empty()) window.ShowStatus(progress);
      RunDropStep(step, host, convert);
    } catch (...) {
      // After a drop of many files the user must see which one failed,
      // whatever failed: the decoder, the engine, the writer or memory.
      // The first failure ends the drop: the files after it stay as they
      // are.
      failure = std::current_exception();
      failed = i;
      break;
    }
  }
  if (failure) {
    // Shown while the status bar still says where the drop stopped.
    std::string message;
    try {
      message = FailureMessage(plan.Steps[failed].Name, failure);
    } catch (...) {
      message = "out of memory.";
    }
    window.ShowFailure(message);
  }
  try {
    window.ShowStatus(outerStatus);
  } catch (...) {
    // The status bar keeps this drop's last progress (out of memory).
  }
  return failure == nullptr;
}

}  // namespace korvane
