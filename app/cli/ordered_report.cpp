#include "ordered_report.h"

namespace korvane {

TOrderedReport::TOrderedReport(std::ostream& out, std::ostream& err, std::size_t steps)
    : out_(out), err_(err), steps_(steps) {}

void TOrderedReport::Write(TReportStream stream, const std::string& line) {
  std::ostream& target = stream == TReportStream::Out ? out_ : err_;
  target << line << '\n' << std::flush;
}

void TOrderedReport::Add(std::size_t step, TReportStream stream, const std::string& line) {
  const std::lock_guard lock(mutex_);
  if (step == head_) {
    Write(stream, line);
  } else {
    steps_[step].Lines.emplace_back(stream, line);
  }
}

void TOrderedReport::Close(std::size_t step) {
  const std::lock_guard lock(mutex_);
  steps_[step].Closed = true;
  // The steps after it may have been waiting, closed or not: each now at
  // the head gives out what it kept.
  while (head_ < steps_.size() && steps_[head_].Closed) {
    ++head_;
    if (head_ == steps_.size()) break;
    TStep& next = steps_[head_];
    for (const auto& [stream, line] : next.Lines) Write(stream, line);
    next.Lines.clear();
    next.Lines.shrink_to_fit();
  }
}

}  // namespace korvane
