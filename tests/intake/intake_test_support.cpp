/*
 * Supplies the intake tests with files, pixels and a clipboard. Test data is looked up under one
 * compiled-in folder, and a file that cannot be opened throws instead of reading as empty. Images
 * of different formats are compared through 32-bit clones, so the originals stay as decoded, while
 * palette indices are read straight from the packed rows.
 */
#include "intake_test_support.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "errors.h"

namespace korvane::test {

std::filesystem::path TestDataPath(std::string_view relative) {
  return std::filesystem::path(KORVANE_TESTDATA_DIR) / relative;
}

std::vector<uint8_t> ReadTestFile(std::string_view relative) {
  std::ifstream in(TestDataPath(relative), std::ios::binary);
  if (!in) throw std::runtime_error("test data missing: " + std::string(relative));
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TestDataFiles(std::string_view folder, std::string_view extension) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened sets the error code and yields an empty range, so the caller
  // gets an empty list and no exception.
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath(folder), error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(extension)) names.push_back(name);
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestNameOf(std::string_view fileName) {
  std::string name;
  // Without a dot rfind gives npos and the whole name is kept; "rgb16-565.bmp" becomes "rgb16565".
  for (char c : fileName.substr(0, fileName.rfind('.'))) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

TBitmap AsThirtyTwoBit(const TBitmap& image) {
  TBitmap copy = image.Clone();
  copy.SetPixelFormat(TPixelFormat::pf32bit);
  return copy;
}

unsigned IndexAt(const TBitmap& image, int x, int y) {
  const uint8_t* row = image.ScanLine(y);
  switch (image.PixelFormat()) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    case TPixelFormat::pf1bit: return (row[x / 8] >> (7 - x % 8)) & 1;
    // Even x takes the high nibble, odd x the low one: x = 5 is the low half of byte 2.
    case TPixelFormat::pf4bit: return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    case TPixelFormat::pf8bit: return row[x];
    default: throw std::logic_error("IndexAt on a direct image");
  }
}

int MaxChannelDifference(const TBitmap& a, const TBitmap& b, const TBitmap* mask) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  const TBitmap x = AsThirtyTwoBit(a);
  const TBitmap y = AsThirtyTwoBit(b);
  int worst = 0;
  for (int row = 0; row < x.Height(); ++row) {
    for (int col = 0; col < x.Width(); ++col) {
      // The mask is read at 4 bytes a pixel and must be at least as large as the images.
      if (mask != nullptr && mask->ScanLine(row)[4 * col + 3] != 255) continue;
      for (int c = 0; c < 3; ++c) {
        worst = std::max(worst, std::abs(x.ScanLine(row)[4 * col + c] - y.ScanLine(row)[4 * col + c]));
      }
    }
  }
  return worst;
}

TBitmap TRecordingHost::ReadClipboardBitmap() {
  // Counted before the check, so a read of an empty clipboard counts too.
  ++ClipboardReads;
  if (Clipboard == nullptr) throw TClipboardError("the clipboard holds no image");
  return Clipboard->Clone();
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

namespace {
void AppendLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

std::vector<uint8_t> MakeBmp(const TBmpSpec& spec) {
  // Three 4-byte masks in Extra put the pixels at 14 + 40 + 12 = 66.
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(spec.Extra.size());
  std::vector<uint8_t> out = {'B', 'M'};
  AppendLe32(out, offset + static_cast<uint32_t>(spec.Pixels.size()));
  AppendLe32(out, 0);
  AppendLe32(out, offset);
  AppendLe32(out, 40);
  AppendLe32(out, static_cast<uint32_t>(spec.Width));
  AppendLe32(out, static_cast<uint32_t>(spec.Height));
  AppendLe16(out, spec.Planes);
  AppendLe16(out, spec.BitCount);
  AppendLe32(out, spec.Compression);
  AppendLe32(out, static_cast<uint32_t>(spec.Pixels.size()));
  AppendLe32(out, 2835);
  AppendLe32(out, 2835);
  AppendLe32(out, spec.ColorsUsed);
  AppendLe32(out, 0);
  out.insert(out.end(), spec.Extra.begin(), spec.Extra.end());
  out.insert(out.end(), spec.Pixels.begin(), spec.Pixels.end());
  return out;
}

}  // namespace korvane::test
