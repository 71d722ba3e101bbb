// What the stages of the reduction with alpha share: colors in premultiplied
// form, four bytes of one 32-bit value (channels 0, 1, 2 as the opaque path
// orders them, then alpha in byte 3), and the weights of their distance.
#pragma once

#include <cstdint>
#include <vector>

#include "color_types.h"

namespace korvane {

inline constexpr int kAlphaChannels = 4;

// Channels 0 to 2 keep the opaque path's weights. Alpha weighs as much as
// the three of them together (1022): over a white background an alpha
// error of d moves the shown color by d in all three channels at once, and
// over a black one not at all, so the sum is what a contrasting background
// makes of it. A lighter alpha let the split spend entries on color while
// soft edges lost their steps of coverage, which is what a viewer sees
// first on an icon against a page; a heavier one starves the colors. The
// largest distance, 2 x 1022 x 255^2, still fits an int32.
inline constexpr int kAlphaWeights[kAlphaChannels] = {ChannelWeights[0], ChannelWeights[1],
                                                      ChannelWeights[2], 1022};

// Palette entries and pixels as premultiplied values; a clear color is 0.
using TAlphaPalette = std::vector<uint32_t>;

inline int ByteOf(uint32_t value, int c) { return static_cast<int>(value >> (8 * c) & 0xFFu); }

inline uint32_t MakeAlphaColor(int c0, int c1, int c2, int alpha) {
  return static_cast<uint32_t>(c0) | static_cast<uint32_t>(c1) << 8 |
         static_cast<uint32_t>(c2) << 16 | static_cast<uint32_t>(alpha) << 24;
}

// A straight pixel (fourth byte alpha) premultiplied: each channel becomes
// (a c + 127) / 255, the very value the readers composite over black, so
// an opaque color stays itself and any clear one becomes 0.
inline uint32_t Premultiplied(uint32_t straight) {
  const uint32_t a = straight >> 24;
  if (a == 255) return straight;
  if (a == 0) return 0;
  const auto p = [&](int c) {
    return static_cast<int>((a * (straight >> (8 * c) & 0xFF) + 127) / 255);
  };
  return MakeAlphaColor(p(0), p(1), p(2), static_cast<int>(a));
}

// The straight color a premultiplied entry shows: each channel times
// 255 / alpha, rounded, at most 255; the clear entry is black.
inline uint32_t Straight(uint32_t premultiplied) {
  const int a = ByteOf(premultiplied, 3);
  if (a == 0) return 0;
  if (a == 255) return premultiplied;
  const auto s = [&](int c) {
    const int v = (ByteOf(premultiplied, c) * 255 + a / 2) / a;
    return v > 255 ? 255 : v;
  };
  return MakeAlphaColor(s(0), s(1), s(2), a);
}

inline int32_t AlphaDistance(int32_t d0, int32_t d1, int32_t d2, int32_t d3) {
  return kAlphaWeights[0] * d0 * d0 + kAlphaWeights[1] * d1 * d1 + kAlphaWeights[2] * d2 * d2 +
         kAlphaWeights[3] * d3 * d3;
}

}  // namespace korvane
