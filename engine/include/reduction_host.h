// What the engine needs from whoever runs it: a log, the K-Means setting
// (read when that stage is reached, so a change made while the image is
// being counted or split still counts), a way to let the user interface
// handle pending events, and a millisecond clock. The window and the command
// line each provide one. A host that wants to start on the result before the
// whole image is mapped (a writer) also hears of each band of final rows.
#pragma once

#include <cstdint>
#include <string>

namespace korvane {

class TBitmap;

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
  // The first `rows` rows of `indexed`, the 8-bit result with its color
  // table, hold their final indices. Called on the calling thread with a
  // rising count, between the mapping's calls of ProcessMessages, the last
  // time with every row. The rows belong to the engine and may be read
  // during the call only: a reduction that fails afterwards frees them.
  virtual void RowsMapped(const TBitmap& /*indexed*/, int /*rows*/) {}
};

}  // namespace korvane
