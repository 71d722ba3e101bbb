// The nearest entry of a premultiplied color among a palette with alpha,
// by the weighted distance of alpha_channels.h: smallest distance, lowest
// index among equals, exactly what a scan of every entry gives. The
// entries are kept sorted by channel 1, the heaviest weight; the scan
// walks out from the color's own channel-1 value in both directions and
// stops each way once that channel's difference alone exceeds the best
// distance found.
#pragma once

#include <cstdint>
#include <vector>

#include "alpha_channels.h"

namespace korvane {

class TAlphaNearest {
 public:
  explicit TAlphaNearest(const TAlphaPalette& palette);

  // The channels lie in 0..255.
  int Find(int c0, int c1, int c2, int alpha) const;
  int Find(uint32_t color) const {
    return Find(ByteOf(color, 0), ByteOf(color, 1), ByteOf(color, 2), ByteOf(color, 3));
  }

 private:
  struct TEntry {
    int32_t C[kAlphaChannels];
    int32_t Index;
  };
  std::vector<TEntry> sorted_;  // ascending channel 1, then index
};

}  // namespace korvane
