// The small vocabulary every engine stage shares: palette entries, channel
// access and the channel weights of the distance and of the box spreads.
#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

// Color space is cut into 16 x 16 x 16 cells for the nearest-entry search.
inline constexpr int kCellCount = 4096;

// Weights of channels 0, 1 and 2 (blue, green, red): they scale the squared
// differences of the nearest-entry distance and the spreads of the boxes.
inline constexpr int ChannelWeights[3] = {107, 720, 195};

// A palette entry or a pixel as a little-endian 32-bit value: byte c is
// channel c, so the low three bytes are the color key. Palette entries keep
// their fourth byte 0, which makes their 32-bit value the sort key as well.
using TPalette = std::vector<uint32_t>;

inline int Channel(uint32_t value, int c) { return static_cast<int>((value >> (8 * c)) & 0xFFu); }

inline uint32_t MakeColor(int c0, int c1, int c2) {
  return static_cast<uint32_t>(c0) | static_cast<uint32_t>(c1) << 8 |
         static_cast<uint32_t>(c2) << 16;
}

// 16 entries serve up to 16 colors; anything more gets the full 256, so the
// 64-color mode carries 192 black entries that still take part in searches.
inline int PaletteLength(int colorCount) { return colorCount <= 16 ? 16 : 256; }

// The weighted distance of two colors; the fourth bytes never count.
inline int32_t WeightedDistance(uint32_t a, uint32_t b) {
  const int32_t d0 = Channel(a, 0) - Channel(b, 0);
  const int32_t d1 = Channel(a, 1) - Channel(b, 1);
  const int32_t d2 = Channel(a, 2) - Channel(b, 2);
  return ChannelWeights[0] * d0 * d0 + ChannelWeights[1] * d1 * d1 + ChannelWeights[2] * d2 * d2;
}

}  // namespace korvane
