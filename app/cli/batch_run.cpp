#include "batch_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "cli_host.h"
#include "declared_size.h"
#include "drop_inputs.h"
#include "failure_text.h"
#include "naming_turns.h"
#include "new_folder.h"
#include "ordered_report.h"
#include "output_place.h"
#include "run_cli.h"
#include "usable_cores.h"

namespace korvane {

namespace {

// Runs one file; returns the message of its failure, or an empty string.
std::string ConvertOne(const std::string& fileName, TCliHost& host,
                       const TConvertFunction& convert) {
  try {
    const TConversionResult result = convert(fileName, host);
    return result.Skipped ? "skipped: " + result.SkipReason : std::string();
  } catch (...) {
    return FailureReason(std::current_exception());
  }
}

// For each step, the folder named on the command line that its file was
// found in, or nothing for a file named there itself: a folder's step is
// followed by the steps of its images (and of its subfolders that cannot be
// listed).
std::vector<std::string> GivenFolders(const TDropPlan& plan) {
  std::vector<std::string> folders(plan.Steps.size());
  std::string folder;
  int imagesLeft = 0;
  for (std::size_t i = 0; i < plan.Steps.size(); ++i) {
    const TDropStep& step = plan.Steps[i];
    if (step.Kind == TDropStep::TKind::Folder) {
      folder = step.Name;
      imagesLeft = step.Images;
    } else if (step.Kind == TDropStep::TKind::File && imagesLeft > 0) {
      folders[i] = folder;
      --imagesLeft;
    }
  }
  return folders;
}

// Whether the file is to be converted with nothing beside it: its header
// declares a large image, or says nothing of its size. A file that cannot
// be read, or is no image, takes no time and runs beside others.
bool RunsAlone(const std::string& fileName) {
  const std::optional<uint64_t> pixels = DeclaredPixels(fileName);
  return !pixels || *pixels >= kAlonePixels;
}

class TBatch {
 public:
  TBatch(const TCliOptions& options, std::ostream& out, std::ostream& err,
         const TConvertFunction& convert, const std::function<bool()>& stopRequested)
      : options_(options),
        out_(out),
        err_(err),
        convert_(convert),
        stopRequested_(stopRequested),
        plan_(PlanDrop(options.Files)),
        folders_(GivenFolders(plan_)),
        report_(out, err, plan_.Steps.size()),
        turns_(plan_.Steps.size()) {}

  int Run();

 private:
  bool StopRequested() const { return stopRequested_ && stopRequested_(); }
  void RunListingStep(std::size_t index);
  // Runs on a worker thread: nothing may leave it.
  void RunFile(std::size_t index, unsigned processors) noexcept;
  void StartFile(std::size_t index, bool alone, unsigned processors);
  // Waits until a file may start beside the ones running.
  void WaitForRoom(bool alone, unsigned jobs);
  std::size_t FilesFrom(std::size_t index) const;

  const TCliOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  const TConvertFunction& convert_;
  const std::function<bool()>& stopRequested_;
  const TDropPlan plan_;
  const std::vector<std::string> folders_;
  TOrderedReport report_;
  TNamingTurns turns_;
  std::atomic<bool> failed_{false};

  std::mutex mutex_;
  std::condition_variable roomChanged_;
  unsigned running_ = 0;
  bool aloneRunning_ = false;
};

// A folder's line, or the failure of a folder that could not be listed.
void TBatch::RunListingStep(std::size_t index) {
  const TDropStep& step = plan_.Steps[index];
  TCliStep own;
  own.Index = index;
  TCliHost host(options_, report_, turns_, std::move(own));
  try {
    RunDropStep(step, host, convert_);
  } catch (...) {
    report_.Add(index, TReportStream::Err,
                FailureLine(step.Name, FailureReason(std::current_exception())));
    failed_ = true;
  }
  turns_.Done(index);
  report_.Close(index);
}

void TBatch::RunFile(std::size_t index, unsigned processors) noexcept {
  const std::string& fileName = plan_.Steps[index].Name;
  try {
    TCliStep step;
    step.Index = index;
    step.Processors = processors;
    if (options_.OutputDir) step.Place = PlaceIn(*options_.OutputDir, folders_[index], fileName);
    TCliHost host(options_, report_, turns_, std::move(step));
    const std::string failure = ConvertOne(fileName, host, convert_);
    if (!failure.empty()) {
      failed_ = true;
      report_.Add(index, TReportStream::Err, FailureLine(fileName, failure));
    }
  } catch (...) {
    // No memory left even to say so: the status still tells.
    failed_ = true;
  }
  // A file that failed, was skipped or left its output unwritten names
  // nothing: the next one need not wait for it. Neither call allocates.
  turns_.Done(index);
  report_.Close(index);
}

void TBatch::WaitForRoom(bool alone, unsigned jobs) {
  std::unique_lock lock(mutex_);
  roomChanged_.wait(lock,
                    [&] { return running_ == 0 || (!alone && !aloneRunning_ && running_ < jobs); });
}

std::size_t TBatch::FilesFrom(std::size_t index) const {
  return std::size_t(
      std::count_if(plan_.Steps.begin() + std::ptrdiff_t(index), plan_.Steps.end(),
                    [](const TDropStep& step) { return step.Kind == TDropStep::TKind::File; }));
}

int TBatch::Run() {
  if (options_.OutputDir) {
    // Made after the listing, so that it is never taken for one of the
    // given folders' subfolders, and before the first conversion, so that a
    // folder that cannot be made is said once.
    try {
      MakeFolder(*options_.OutputDir);
    } catch (...) {
      err_ << "korvane-cli: " << FailureReason(std::current_exception()) << '\n' << std::flush;
      return 1;
    }
  }
  const unsigned jobs = options_.Jobs != 0 ? options_.Jobs : UsableCores();
  // Files side by side share the processors; a file alone has them all.
  const unsigned share = std::max(1u, UsableCores() / jobs);
  std::vector<std::jthread> workers;
  std::size_t stoppedAt = plan_.Steps.size();
  for (std::size_t i = 0; i < plan_.Steps.size(); ++i) {
    if (StopRequested()) {
      stoppedAt = i;
      break;
    }
    const TDropStep& step = plan_.Steps[i];
    if (step.Kind != TDropStep::TKind::File) {
      RunListingStep(i);
      continue;
    }
    if (jobs == 1) {
      RunFile(i, 0);
      continue;
    }
    const bool alone = RunsAlone(step.Name);
    WaitForRoom(alone, jobs);
    // The wait may have been long: a request meanwhile starts nothing more.
    if (StopRequested()) {
      stoppedAt = i;
      break;
    }
    {
      const std::lock_guard lock(mutex_);
      ++running_;
      aloneRunning_ = alone;
    }
    auto work = [this, i, alone, share] {
      RunFile(i, alone ? 0 : share);
      {
        const std::lock_guard lock(mutex_);
        --running_;
        if (alone) aloneRunning_ = false;
      }
      roomChanged_.notify_all();
    };
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      // No thread to be had: this file runs here, only later.
      work();
    }
  }
  workers.clear();  // each joins: every file started has ended

  int status = failed_ ? 1 : 0;
  if (const std::size_t left = FilesFrom(stoppedAt); left > 0) {
    err_ << "korvane-cli: stopped: " << left << (left == 1 ? " file" : " files")
         << " not converted\n"
         << std::flush;
    status = kStoppedStatus;
  }
  // A log lost on a full disk or a closed pipe is a failure too.
  if (!out_.flush()) {
    err_ << "korvane-cli: cannot write the log to standard output\n";
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace

int RunBatch(const TCliOptions& options, std::ostream& out, std::ostream& err,
             const TConvertFunction& convert, const std::function<bool()>& stopRequested) {
  return TBatch(options, out, err, convert, stopRequested).Run();
}

}  // namespace korvane
