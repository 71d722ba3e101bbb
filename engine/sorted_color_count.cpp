/*
 * Lists a bitmap's distinct colors by making a sort key of each pixel, grouping equal keys into
 * runs and decoding each run's key back into a color.
 */
#include "sorted_color_count.h"

#include <cstddef>
#include <vector>

#include "key_runs.h"

namespace korvane {

namespace {

template <int kBytes>
void AppendKeys(const TBitmap& bitmap, std::vector<uint32_t>& keys) {
  const int height = bitmap.Height(), width = bitmap.Width();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) keys.push_back(CellMajorKey(PixelAt<kBytes>(row, x)));
  }
}

}  // namespace

TDistinctColors CountColorsBySorting(const TBitmap& bitmap) {
  std::vector<uint32_t> keys;
  keys.reserve(static_cast<std::size_t>(bitmap.Width()) *
               static_cast<std::size_t>(bitmap.Height()));
  if (bitmap.PixelFormat() == TPixelFormat::pf24bit) {
    AppendKeys<3>(bitmap, keys);
  } else {
    AppendKeys<4>(bitmap, keys);
  }
  const std::vector<TKeyRun> runs = SortedKeyRuns(keys, kCellMajorKeyBits);
  TDistinctColors out;
  out.Colors.resize(runs.size());
  // CellStart[c] is the first color of a cell at or after c: counted per
  // cell, then summed from the front.
  std::vector<int32_t>& start = out.CellStart;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    out.Colors[i] = {ColorOfKey(runs[i].Key), runs[i].Count};
    // Counted one place up, so that after the summing below each entry holds the number of colors
    // in earlier cells: 3 colors in cell 0 and 1 in cell 2 make 0, 3, 3, 4, and cell 1 is empty
    // because its start equals the next.
    ++start[CellOfKey(runs[i].Key) + 1];
  }
  for (int cell = 0; cell < kCellCount; ++cell) start[cell + 1] += start[cell];
  return out;
}

}  // namespace korvane
