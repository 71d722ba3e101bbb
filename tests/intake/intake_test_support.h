// Shared helpers of the intake tests: the shared test data, a host that
// records the log, pixel access in any format, and hand-made BMP files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"
#include "conversion_host.h"

namespace korvane::test {

std::filesystem::path TestDataPath(std::string_view relative);
std::vector<uint8_t> ReadTestFile(std::string_view relative);
// The names of the files in a test data folder ending in `extension`, sorted.
std::vector<std::string> TestDataFiles(std::string_view folder, std::string_view extension);
// A test name made of the file name's letters and digits.
std::string TestNameOf(std::string_view fileName);

// Any image as blue, green, red and fourth byte per pixel, through the
// raster image's own conversion (an index beyond the table shows black).
TBitmap AsThirtyTwoBit(const TBitmap& image);
unsigned IndexAt(const TBitmap& image, int x, int y);

// The largest difference of a color channel between two images of the same
// size, counting only pixels where `mask` (32-bit, may be null) has a fourth
// byte of 255; -1 when the sizes differ.
int MaxChannelDifference(const TBitmap& a, const TBitmap& b, const TBitmap* mask = nullptr);

class TRecordingHost : public TConversionHost {
 public:
  void Log(const std::string& line) override { Lines.push_back(line); }
  bool IsChecked(TSettingItem) override { return false; }
  TBitmap ReadClipboardBitmap() override;

  std::vector<std::string> Lines;
  const TBitmap* Clipboard = nullptr;  // null: the clipboard holds no image
  int ClipboardReads = 0;
};

// A BMP file with the 40-byte header; `extra` (color table, masks) goes
// between the header and the pixels, whose offset follows from it.
struct TBmpSpec {
  int32_t Width = 1;
  int32_t Height = 1;
  uint16_t Planes = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
  std::vector<uint8_t> Extra;
  std::vector<uint8_t> Pixels;
};
std::vector<uint8_t> MakeBmp(const TBmpSpec& spec);
void AppendLe32(std::vector<uint8_t>& out, uint32_t v);

}  // namespace korvane::test
