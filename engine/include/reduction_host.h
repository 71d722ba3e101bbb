// What the engine needs from whoever runs it: a log, the K-Means setting
// (read when that stage is reached, so a change made while the image is
// being counted or split still counts), a way to let the user interface
// handle pending events, and a millisecond clock. The window and the command
// line each provide one.
#pragma once

#include <cstdint>
#include <string>

namespace korvane {

class TReductionHost {
 public:
  virtual ~TReductionHost() = default;

  virtual void Log(const std::string& line) = 0;
  virtual bool KMeansEnabled() = 0;
  // Called once per box split and once per mapped row.
  virtual void ProcessMessages() {}
  // Milliseconds of a free-running counter; only differences are used, taken
  // modulo 2^32, so one wrap between two readings still gives the interval.
  virtual uint32_t Milliseconds();
};

}  // namespace korvane
