// Small indexed images with known indices and tables, for the writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap.h"

namespace korvane::test {

// An indexed image whose pixel (x, y) holds indices[y * width + x].
TBitmap MakeIndexed(int width, int height, TPixelFormat format,
                    const std::vector<unsigned>& indices, std::vector<TRGBQuad> table);
// Indices that vary along both axes, each below `limit`.
std::vector<unsigned> PatternIndices(int width, int height, unsigned limit);
// Indices from a fixed pseudo-random sequence, each below `limit`; they
// fill an LZW code table quickly and compress poorly, like dithered pixels.
std::vector<unsigned> NoiseIndices(int width, int height, unsigned limit);
// Entries with distinct colors: entry i is red i, green 255 - i, blue 3i.
std::vector<TRGBQuad> DistinctTable(std::size_t count);
TRGBQuad Rgb(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace korvane::test
