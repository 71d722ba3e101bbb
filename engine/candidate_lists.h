// The nearest palette entry of a color, through the candidate list of its
// cell. Color space is cut into 16 x 16 x 16 cells; a cell's list holds only
// the entries that can be nearest to some color of the cell, so a search
// scans that list instead of the whole palette. The answer is always the
// entry a full scan would give: smallest weighted distance, lowest index
// among equals.
#pragma once

#include <cstdint>

#include "color_types.h"

namespace korvane {

// Cell (i0, i1, i2), the top four bits of channels 0, 1 and 2, is number
// i0 * 256 + i1 * 16 + i2.
inline int CellOf(uint32_t key) {
  return static_cast<int>((key >> 4 & 0xF) << 8 | (key >> 12 & 0xF) << 4 | (key >> 20 & 0xF));
}

// A cell's candidate list as the scans read it: four blocks of Padded values
// (Count rounded up to a multiple of 8), channel 0, 1 and 2 of each
// candidate entry, then its palette index. With the channels beside the
// indices a scan touches one short stretch of memory and runs as
// straight-line arithmetic over 8 candidates at a time.
struct TCandidates {
  int Count = 0;
  int Padded = 0;
  int32_t Block[4 * 256];
};

// The longest block: 256 candidates.
inline constexpr int kMaxCandidateValues = 4 * 256;

// Every entry that can be nearest to some color of the cell, in ascending
// index order (never empty).
void BuildCandidates(const TPalette& palette, int cell, TCandidates& out);

// Every entry of the palette, in index order: the list for colors too few
// to pay for a list of their own.
void AllCandidates(const TPalette& palette, TCandidates& out);

// The palette index nearest to one color among the candidates of a block
// laid out as TCandidates::Block (fourth byte ignored).
int NearestCandidate(const int32_t* candidates, int padded, uint32_t color);

// For n colors given by their channels, the palette index of each one's
// nearest entry among the candidates of a block laid out as
// TCandidates::Block.
void NearestForColors(const int32_t* candidates, int count, const int32_t* k0, const int32_t* k1,
                      const int32_t* k2, int n, int32_t* nearest);

}  // namespace korvane
