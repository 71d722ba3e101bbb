// A small icon on a fully clear background, for the tests of transparency
// kept: an opaque disc, a ring at half alpha, a faint halo, and clear
// pixels of several colors (as image editors leave them).
#pragma once

#include <cstdint>
#include <vector>

namespace korvane::test {

inline constexpr int kClearIconSide = 12;

// Straight red, green, blue, alpha of pixel (x, y).
struct TIconPixel {
  uint8_t Red, Green, Blue, Alpha;
};
TIconPixel ClearIconPixel(int x, int y);

// The icon as an 8-bit RGBA PNG file (color type 6).
std::vector<uint8_t> ClearIconPng();

// The same icon fully opaque: every alpha 255, as an RGBA PNG file.
std::vector<uint8_t> OpaqueRgbaPng();

}  // namespace korvane::test
