// What a batch prints, in the order of its steps however their conversions
// overlap: each step's lines on standard output and standard error stay
// together, and come after those of every step before it.
#pragma once

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

enum class TReportStream { Out, Err };

class TOrderedReport {
 public:
  TOrderedReport(std::ostream& out, std::ostream& err, std::size_t steps);

  // The first step not yet closed writes straight through, each line
  // flushed, so that a long conversion shows its progress in a pipe; the
  // lines of the steps after it are kept until it closes. Safe from any
  // thread.
  void Add(std::size_t step, TReportStream stream, const std::string& line);
  // The step has no more lines.
  void Close(std::size_t step);

 private:
  struct TStep {
    std::vector<std::pair<TReportStream, std::string>> Lines;
    bool Closed = false;
  };

  void Write(TReportStream stream, const std::string& line);

  std::ostream& out_;
  std::ostream& err_;
  std::mutex mutex_;
  std::vector<TStep> steps_;
  std::size_t head_ = 0;  // the first step not yet closed
};

}  // namespace korvane
