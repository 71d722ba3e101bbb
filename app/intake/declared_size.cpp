// Only the fields that give the size are read: the BMP info header, the PNG
// IHDR chunk, and a JPEG's markers up to its frame header. Nothing is
// checked beyond what finding them needs; the decoder judges the file.
#include "declared_size.h"

#include <cstdlib>
#include <exception>

#include "byte_order.h"
#include "extension_key.h"
#include "file_reading.h"

namespace korvane {

namespace {

constexpr std::size_t kHeaderBytes = std::size_t{256} << 10;

uint64_t Product(uint64_t width, uint64_t height) { return width * height; }

std::optional<uint64_t> BmpPixels(std::span<const uint8_t> start) {
  if (start.size() < 26 || start[0] != 'B' || start[1] != 'M') return std::nullopt;
  const uint32_t infoSize = LoadLe32(&start[14]);
  // The old OS/2 header holds 16-bit sides, every later one 32-bit ones,
  // the height negative for rows stored top-down.
  if (infoSize == 12) return Product(LoadLe16(&start[18]), LoadLe16(&start[20]));
  const auto width = static_cast<int32_t>(LoadLe32(&start[18]));
  const auto height = static_cast<int32_t>(LoadLe32(&start[22]));
  return Product(std::abs(int64_t{width}), std::abs(int64_t{height}));
}

std::optional<uint64_t> PngPixels(std::span<const uint8_t> start) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (start.size() < 24) return std::nullopt;
  for (std::size_t i = 0; i < sizeof kSignature; ++i) {
    if (start[i] != kSignature[i]) return std::nullopt;
  }
  if (start[12] != 'I' || start[13] != 'H' || start[14] != 'D' || start[15] != 'R') {
    return std::nullopt;
  }
  return Product(LoadBe32(&start[16]), LoadBe32(&start[20]));
}

bool IsFrameMarker(uint8_t marker) {
  // SOF0-SOF15 but DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<uint64_t> JpegPixels(std::span<const uint8_t> start) {
  if (start.size() < 4 || start[0] != 0xFF || start[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= start.size()) {
    if (start[at] != 0xFF) return std::nullopt;
    const uint8_t marker = start[at + 1];
    // Fill bytes before a marker.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // Markers without a length: TEM and the restart markers.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    // The image data begins (SOS) or ends (EOI) before any frame.
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    const std::size_t length = (std::size_t{start[at + 2]} << 8) | start[at + 3];
    if (IsFrameMarker(marker)) {
      // Length, precision, then height and width.
      if (at + 9 > start.size()) return std::nullopt;
      const uint64_t height = (uint64_t{start[at + 5]} << 8) | start[at + 6];
      const uint64_t width = (uint64_t{start[at + 7]} << 8) | start[at + 8];
      return Product(width, height);
    }
    if (length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> DeclaredPixelsIn(std::span<const uint8_t> start, const std::string& key) {
  if (key == "bmp") return BmpPixels(start);
  if (key == "png") return PngPixels(start);
  if (key == "jpg" || key == "jpeg") return JpegPixels(start);
  return std::nullopt;
}

std::optional<uint64_t> DeclaredPixels(const std::string& fileName) {
  const std::string key = ExtensionKey(fileName);
  if (key != "bmp" && key != "png" && key != "jpg" && key != "jpeg") return 0;
  try {
    const TFileStart start = ReadFileStart(fileName, kHeaderBytes);
    return DeclaredPixelsIn(start.Bytes, key);
  } catch (const std::exception&) {
    // The conversion meets the same trouble and reports it.
    return 0;
  }
}

}  // namespace korvane
