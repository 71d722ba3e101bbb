/*
 * Gives the tests a scratch directory, a temporary change of current directory, whole-file reads
 * and writes, and indexed bitmaps with known contents. PatternIndices or NoiseIndices, together
 * with DistinctTable, supply the inputs that MakeIndexed packs into pixels. Those inputs depend
 * only on their arguments, so a test can build them again as expected values.
 */
#include "output_test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace korvane::test {

TTempDir::TTempDir() {
  // create_directory says whether it made the folder, so a name another
  // test holds is never shared.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("korvane-output-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TTempDir::~TTempDir() {
  // The error_code overload reports a failed removal without throwing; an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TTempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting is what lets tests compare against a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TCurrentDirGuard::TCurrentDirGuard(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

TCurrentDirGuard::~TCurrentDirGuard() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

bool TRecordingHost::IsChecked(TSettingItem item) {
  if (item == TSettingItem::Gif) return format_ == TFormatChoice::Gif;
  if (item == TSettingItem::Png) return format_ == TFormatChoice::Png;
  return false;
}

void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream out(name, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // Without this check a file that could not be opened would read as an empty vector, just like an
  // empty file.
  if (!in) throw std::runtime_error("cannot read " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& name) {
  const std::vector<uint8_t> bytes = ReadFile(name);
  return {bytes.begin(), bytes.end()};
}

TBitmap MakeIndexed(int width, int height, TPixelFormat format,
                    const std::vector<unsigned>& indices, std::vector<TRGBQuad> table) {
  TBitmap image(width, height, format);
  const int bits = BitsPerPixel(format);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const unsigned index = indices[static_cast<std::size_t>(y) * width + x];
      const int bitOffset = x * bits;
      // The leftmost pixel takes the high bits. At 4 bits, pixel 3 starts at bit 12, so it goes to
      // byte 1 with shift 8 - 4 - 4 = 0, the low half.
      const int shift = 8 - bits - bitOffset % 8;
      // OR keeps the pixels already packed in this byte, so rows must start zeroed, and an index
      // wider than the pixel would spill into the one on its left.
      row[bitOffset / 8] = static_cast<uint8_t>(row[bitOffset / 8] | (index << shift));
    }
  }
  image.SetColorTable(std::move(table));
  return image;
}

std::vector<unsigned> PatternIndices(int width, int height, unsigned limit) {
  std::vector<unsigned> indices(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      indices[static_cast<std::size_t>(y) * width + x] = (x * 7 + y * 13 + (x * y) % 5) % limit;
    }
  }
  return indices;
}

std::vector<unsigned> NoiseIndices(int width, int height, unsigned limit) {
  std::vector<unsigned> indices(static_cast<std::size_t>(width) * height);
  uint32_t state = 12345;
  for (unsigned& index : indices) {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator that wraps at 32 bits repeat with short periods, so the index
    // comes from the upper 16. The limit is a divisor and must not be 0.
    index = (state >> 16) % limit;
  }
  return indices;
}

std::vector<TRGBQuad> DistinctTable(std::size_t count) {
  std::vector<TRGBQuad> table(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The casts wrap at 256: entry 100 is (100, 155, 44), as 300 - 256 = 44. Colors stay distinct
    // up to 256 entries; entry 256 would equal entry 0.
    table[i] =
        Rgb(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(3 * i));
  }
  return table;
}

TRGBQuad Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  TRGBQuad q;
  q.Red = red;
  q.Green = green;
  q.Blue = blue;
  return q;
}

}  // namespace korvane::test
