#include "bmp_header.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "errors.h"
#include "image_size_check.h"

namespace korvane {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kLargestInfoHeader = 124;  // BITMAPV5HEADER

// The fields of every header generation, zero where a shorter header lacks
// them (OS/2 2.x headers may end after any field).
struct TInfoFields {
  uint32_t Size = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  uint32_t Planes = 0;
  uint32_t BitCount = 0;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
  uint32_t Masks[4] = {0, 0, 0, 0};
};

[[noreturn]] void Fail(const std::string& fileName, const std::string& what) {
  throw TDecodeError(fileName + ": " + what);
}

bool IsCoreHeader(uint32_t size) { return size == 12; }
// Only OS/2 2.x writes these sizes; in them compression codes 3 and 4 mean
// Huffman and 24-bit run-length coding rather than bit fields and JPEG.
bool IsOs2Header(uint32_t size) { return size == 16 || size == 64; }

TInfoFields ReadInfoFields(std::span<const uint8_t> data, const std::string& fileName) {
  if (data.size() < kFileHeaderSize + 4) Fail(fileName, "BMP header is truncated");
  TInfoFields f;
  f.Size = LoadLe32(data.data() + kFileHeaderSize);
  const uint32_t known[] = {12, 16, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(known), std::end(known), f.Size) == std::end(known)) {
    Fail(fileName, "unsupported BMP header size " + std::to_string(f.Size));
  }
  if (data.size() < kFileHeaderSize + f.Size) Fail(fileName, "BMP header is truncated");
  uint8_t h[kLargestInfoHeader] = {};
  std::memcpy(h, data.data() + kFileHeaderSize, f.Size);
  if (IsCoreHeader(f.Size)) {
    f.Width = LoadLe16(h + 4);
    f.Height = LoadLe16(h + 6);
    f.Planes = LoadLe16(h + 8);
    f.BitCount = LoadLe16(h + 10);
    return f;
  }
  f.Width = static_cast<int32_t>(LoadLe32(h + 4));
  f.Height = static_cast<int32_t>(LoadLe32(h + 8));
  f.Planes = LoadLe16(h + 12);
  f.BitCount = LoadLe16(h + 14);
  f.Compression = LoadLe32(h + 16);
  f.ColorsUsed = LoadLe32(h + 32);
  for (int i = 0; i < 4; ++i) f.Masks[i] = LoadLe32(h + 40 + 4 * i);
  return f;
}

TBmpCompression CheckCompression(const TInfoFields& f, const std::string& fileName) {
  const std::string code = "BMP compression " + std::to_string(f.Compression);
  if (IsOs2Header(f.Size) && (f.Compression == 3 || f.Compression == 4)) {
    Fail(fileName, "unsupported " + code + " (OS/2 " +
                       (f.Compression == 3 ? "Huffman" : "24-bit run-length") + " coding)");
  }
  auto needBits = [&](std::initializer_list<uint32_t> allowed) {
    if (std::find(allowed.begin(), allowed.end(), f.BitCount) == allowed.end()) {
      Fail(fileName, code + " does not fit " + std::to_string(f.BitCount) + " bits per pixel");
    }
  };
  switch (f.Compression) {
    case 0:
      if (f.BitCount != 1 && f.BitCount != 2 && f.BitCount != 4 && f.BitCount != 8 &&
          f.BitCount != 16 && f.BitCount != 24 && f.BitCount != 32) {
        Fail(fileName, "unsupported BMP bit depth " + std::to_string(f.BitCount));
      }
      return TBmpCompression::None;
    case 1: needBits({8}); return TBmpCompression::Rle8;
    case 2: needBits({4}); return TBmpCompression::Rle4;
    case 3:  // bit fields
    case 6:  // bit fields with an alpha mask
      needBits({16, 32});
      return TBmpCompression::BitFields;
    case 4: Fail(fileName, "unsupported " + code + " (embedded JPEG)");
    case 5: Fail(fileName, "unsupported " + code + " (embedded PNG)");
    default: Fail(fileName, "unsupported " + code);
  }
}

// What the reader will make of the pixels, as far as the size limits care:
// uncompressed 1-, 2-, 4- and 8-bit rows keep their palette (2 bits widened
// to 4), run-length data becomes 32-bit pixels, the rest is full color.
TPixelFormat DecodedFormat(uint32_t bitCount, TBmpCompression compression) {
  if (compression == TBmpCompression::Rle8 || compression == TBmpCompression::Rle4) {
    return TPixelFormat::pf32bit;
  }
  switch (bitCount) {
    case 1: return TPixelFormat::pf1bit;
    case 2:
    case 4: return TPixelFormat::pf4bit;
    case 8: return TPixelFormat::pf8bit;
    default: return TPixelFormat::pf24bit;
  }
}

void CheckSize(const TInfoFields& f, TBmpHeader& header, const std::string& fileName) {
  if (f.Planes != 1) {
    Fail(fileName, "BMP plane count " + std::to_string(f.Planes) + " is not 1");
  }
  if (f.Width <= 0) Fail(fileName, "BMP width " + std::to_string(f.Width) + " is invalid");
  if (f.Height == 0) Fail(fileName, "BMP height 0 is invalid");
  header.TopDown = f.Height < 0;
  const int64_t height = header.TopDown ? -f.Height : f.Height;
  if (header.TopDown && (header.Compression == TBmpCompression::Rle8 ||
                         header.Compression == TBmpCompression::Rle4)) {
    // Run-length data has no defined meaning top-down: its end-of-line and
    // delta codes move up the image.
    Fail(fileName, "BMP run-length encoded image cannot be stored top-down");
  }
  CheckImageSize(static_cast<uint64_t>(f.Width), static_cast<uint64_t>(height),
                 DecodedFormat(f.BitCount, header.Compression), fileName);
  header.Width = static_cast<int>(f.Width);
  header.Height = static_cast<int>(height);
}

// Returns where the color table starts: after the header and, for the
// 40-byte header with bit fields, after the masks that follow it.
std::size_t ReadMasks(std::span<const uint8_t> data, const TInfoFields& f, TBmpHeader& header,
                      const std::string& fileName) {
  std::size_t end = kFileHeaderSize + f.Size;
  if (header.Compression != TBmpCompression::BitFields) return end;
  if (f.Size >= 52) {
    std::copy(f.Masks, f.Masks + (f.Size >= 56 ? 4 : 3), header.Masks);
    return end;
  }
  const std::size_t count = f.Compression == 6 ? 4 : 3;
  if (data.size() < end + 4 * count) Fail(fileName, "BMP bit field masks are truncated");
  for (std::size_t i = 0; i < count; ++i) header.Masks[i] = LoadLe32(data.data() + end + 4 * i);
  return end + 4 * count;
}

void ReadColorTable(std::span<const uint8_t> data, const TInfoFields& f, std::size_t tableStart,
                    TBmpHeader& header, const std::string& fileName) {
  const uint64_t entrySize = IsCoreHeader(f.Size) ? 3 : 4;
  const uint64_t maxEntries = uint64_t{1} << f.BitCount;
  const uint64_t declared = f.ColorsUsed != 0 ? f.ColorsUsed : maxEntries;
  uint64_t count = declared;
  if (declared > maxEntries) {
    // More entries than indices can reach: the extra ones are skipped, but a
    // count that runs past the file is a damaged header, not a long table.
    if (tableStart + declared * entrySize > data.size()) {
      Fail(fileName, "BMP color table of " + std::to_string(declared) +
                         " entries runs past the end of the file");
    }
    count = maxEntries;
  } else if (header.PixelOffset < tableStart + count * entrySize) {
    // Some OS/2 writers store only the entries in use and let the pixel
    // offset tell where the table ends.
    count = (header.PixelOffset - tableStart) / entrySize;
  }
  if (count == 0) Fail(fileName, "BMP color table is empty");
  if (tableStart + count * entrySize > data.size()) {
    Fail(fileName, "BMP color table runs past the end of the file");
  }
  header.ColorTable.resize(count);
  const uint8_t* p = data.data() + tableStart;
  for (TRGBQuad& entry : header.ColorTable) {
    entry.Blue = p[0];
    entry.Green = p[1];
    entry.Red = p[2];
    p += entrySize;
  }
}

}  // namespace

TBmpHeader ParseBmpHeader(std::span<const uint8_t> data, const std::string& fileName) {
  if (data.size() < 2 || data[0] != 'B' || data[1] != 'M') {
    Fail(fileName, "not a BMP file (it does not start with \"BM\")");
  }
  const TInfoFields f = ReadInfoFields(data, fileName);
  TBmpHeader header;
  header.Compression = CheckCompression(f, fileName);
  CheckSize(f, header, fileName);
  header.BitCount = static_cast<int>(f.BitCount);
  const std::size_t tableStart = ReadMasks(data, f, header, fileName);

  const uint32_t offset = LoadLe32(data.data() + 10);
  if (offset < tableStart) {
    Fail(fileName, "BMP pixel data offset " + std::to_string(offset) + " lies inside the header");
  }
  if (offset > data.size()) {
    Fail(fileName,
         "BMP pixel data offset " + std::to_string(offset) + " lies beyond the end of the file");
  }
  header.PixelOffset = offset;
  if (header.BitCount <= 8) ReadColorTable(data, f, tableStart, header, fileName);
  return header;
}

}  // namespace korvane
