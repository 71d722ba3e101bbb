#include "drop_runner.h"

#include <cstddef>
#include <exception>
#include <string>

#include "drop_inputs.h"
#include "failure_text.h"

namespace korvane {

namespace {

// The files of the plan after the step at `failed`, which the failure left
// unconverted (a folder's images among them).
int FilesAfter(const TDropPlan& plan, std::size_t failed) {
  int files = 0;
  for (std::size_t i = failed + 1; i < plan.Steps.size(); ++i) {
    if (plan.Steps[i].Kind == TDropStep::TKind::File) ++files;
  }
  return files;
}

std::string NotConvertedLine(int files) {
  return "Not converted: " + std::to_string(files) + (files == 1 ? " more file" : " more files") +
         " of this drop";
}

// The failure's message; with no memory left to form it, the reason
// alone. name is null for a failure that concerns no input.
std::string MessageOf(const std::string* name, const std::exception_ptr& failure) noexcept {
  try {
    return name != nullptr ? FailureMessage(*name, failure) : FailureMessage(failure);
  } catch (...) {
    // A short string fits in the string itself: no allocation.
    return "out of memory.";
  }
}

// Logs the failure, then shows it: once the box is closed, the log still
// tells what became of the drop. Should logging fail (out of memory), the
// box still shows: it matters more.
void LogAndShowFailure(TConversionHost& host, TDropWindow& window, const std::string& message,
                       int notConverted) noexcept {
  try {
    host.Log(message);
    if (notConverted > 0) host.Log(NotConvertedLine(notConverted));
    host.Log("");
  } catch (...) {
  }
  window.ShowFailure(message);
}

}  // namespace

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
    LogAndShowFailure(host, window, MessageOf(nullptr, std::current_exception()), 0);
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
    LogAndShowFailure(host, window, MessageOf(&plan.Steps[failed].Name, failure),
                      FilesAfter(plan, failed));
  }
  try {
    window.ShowStatus(outerStatus);
  } catch (...) {
    // The status bar keeps this drop's last progress (out of memory).
  }
  return failure == nullptr;
}

}  // namespace korvane
