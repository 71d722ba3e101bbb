// The nearest entry of a premultiplied color among a palette with alpha,
// by the weighted distance of alpha_channels.h: smallest distance, lowest
// index among equals, exactly what a scan of every entry gives.
//
// The four channels are cut into 8 x 8 x 8 x 8 cells. The first question
// about a cell gives it a candidate list: every entry whose nearest point
// of the cell is no farther than the farthest point of the cell from the
// entry that is best in that sense, which is every entry that can be
// nearest to some color of the cell, ties included, in ascending index
// order. Later questions there scan only that list.
#pragma once

#include <cstdint>
#include <array>
#include <vector>

#include "alpha_channels.h"

namespace korvane {

class TAlphaNearest {
 public:
  explicit TAlphaNearest(const TAlphaPalette& palette) { Reset(palette); }

  // Searches `palette` from now on. The table of cells is kept and only
  // marked stale, so that a K-means pass or a small image does not pay for
  // clearing all 65,536 cells again.
  void Reset(const TAlphaPalette& palette);

  // The channels lie in 0..255. Builds the cell's list on its first
  // question, so one search serves one thread.
  int Find(int c0, int c1, int c2, int alpha);
  int Find(uint32_t color) {
    return Find(ByteOf(color, 0), ByteOf(color, 1), ByteOf(color, 2), ByteOf(color, 3));
  }

 private:
  static constexpr int kCellBits = 4;
  static constexpr int kCellSide = 256 >> kCellBits;
  static constexpr int kCells = 1 << (4 * kCellBits);

  // Channels apart, each in its own array, so that the scans over many
  // entries run as straight vector arithmetic.
  struct TEntries {
    std::array<std::vector<int32_t>, kAlphaChannels> C;
    std::vector<int32_t> Index;
    void Add(const int32_t (&c)[kAlphaChannels], int32_t index) {
      for (int k = 0; k < kAlphaChannels; ++k) C[k].push_back(c[k]);
      Index.push_back(index);
    }
  };
  struct TSpan {
    int32_t Start = 0;
    int32_t Length = 0;
    uint32_t Generation = 0;  // built for the palette of this Reset; 0: never
  };

  void Build(int cell);

  uint32_t generation_ = 0;
  TEntries entries_;  // in index order
  std::vector<TSpan> cells_;
  TEntries pool_;                                // the cells' lists one after another
  std::vector<int32_t> near_, far_, distances_;  // scratch
};

}  // namespace korvane
