// What every reduction shares at its two ends, with or without alpha: the
// arguments it refuses, and the error and timing lines it closes its log
// with.
#pragma once

#include <cstdint>
#include <string>

#include "NColorReduction.h"
#include "extended_float.h"
#include "format_line.h"
#include "x87_precision.h"

namespace korvane {

// The K-means passes a refinement runs at most.
inline constexpr int kKMeansPasses = 5;

// Throws std::invalid_argument for a color count outside 1-256 or an unknown
// dither mode, std::length_error for an image of more than INT_MAX pixels
// (the pixel count is logged and colors are counted in 32-bit integers).
void CheckReductionArguments(const TBitmap& bitmap, int colorCount, TDitherMode mode);

// The log's "Average Error" line of the measure, which is taken and printed
// in extended precision; the host gets its own precision back before it
// sees the line.
template <typename TMeasure>
std::string AverageErrorLine(TMeasure measure) {
  const TExtendedPrecisionScope precision;
  return FormatLine("Average Error: %.3Lf", ToLongDouble(measure()));
}

// The log's timing line from the millisecond counter's readings at the
// start, after the count, the palette, the refinement and the mapping.
std::string TimingLine(uint32_t t0, uint32_t t1, uint32_t t2, uint32_t t3, uint32_t t4);

}  // namespace korvane
