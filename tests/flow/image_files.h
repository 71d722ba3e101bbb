// Small, independent readers and writers of the files the flow's tests feed
// in and check: a 24-bit BMP writer for inline fixtures, a PNG reader built
// on zlib alone, and a reader of the GIF fields that show a table's size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bitmap.h"

namespace korvane::test {

struct TRgb {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// Writes a bottom-up 24-bit BMP whose pixel (x, y) is color(x, y).
void WriteBmp24(const std::string& fileName, int width, int height,
                const std::function<TRgb(int, int)>& color);

struct TPngFile {
  uint32_t Width = 0;
  uint32_t Height = 0;
  int BitDepth = 0;
  int ColorType = 0;
  std::vector<std::string> Chunks;  // chunk types in file order
  std::vector<TRgb> Palette;
  std::vector<uint8_t> Alphas;          // the tRNS chunk's entries
  std::vector<std::vector<uint8_t>> Rows;  // filter byte removed
  std::vector<int> RowFilters;

  // The palette index of pixel (x, y) for bit depths 1, 2, 4 and 8.
  unsigned IndexAt(int x, int y) const;
};

// Throws std::runtime_error on anything a valid PNG would not contain.
TPngFile ReadPng(const std::string& fileName);

struct TGifLayout {
  std::string Version;       // "87a" or "89a"
  int ScreenPacked = 0;      // packed byte of the logical screen descriptor
  bool HasGraphicControl = false;
  int Width = 0;
  int Height = 0;
  int LocalTableBits = 0;    // b, the table holding 2^b entries
  int LzwMinimumCodeSize = 0;
};

TGifLayout ReadGifLayout(const std::string& fileName);

// The 24-bit color of entry i of a color table, as the PNG palette holds it.
TRgb ColorOf(const TRGBQuad& entry);

}  // namespace korvane::test
