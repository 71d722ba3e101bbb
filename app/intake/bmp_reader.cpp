#include "bmp_reader.h"

#include <cstring>

#include "bmp_bit_fields.h"
#include "bmp_header.h"
#include "bmp_rle.h"
#include "errors.h"
#include "index_rows.h"
#include "row_bands.h"

namespace korvane {

namespace {

// Stored rows are padded to whole 32-bit words, like the raster image's;
// only the last row may lack its padding, as some writers leave it off.
std::size_t CheckRowData(std::span<const uint8_t> pixels, const TBmpHeader& header,
                         const std::string& fileName) {
  // Widened before multiplying so a large width cannot overflow int. For 3 pixels of 24 bits, a
  // row is 72 bits, the stride 12 bytes, and two rows need 12 + 9 = 21 bytes. The header's height
  // is at least 1, so the subtraction below cannot wrap.
  const uint64_t rowBits = static_cast<uint64_t>(header.Width) * header.BitCount;
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  const uint64_t needed = stride * (header.Height - 1) + (rowBits + 7) / 8;
  if (needed > pixels.size()) {
    throw TDecodeError(fileName + ": BMP pixel data is truncated (" + std::to_string(needed) +
                       " bytes needed, " + std::to_string(pixels.size()) + " present)");
  }
  return static_cast<std::size_t>(stride);
}

TPixelFormat RawFormat(int bitCount) {
  switch (bitCount) {
    case 1: return TPixelFormat::pf1bit;
    case 2:  // no 2-bit raster format: the indices are widened
    case 4: return TPixelFormat::pf4bit;
    case 8: return TPixelFormat::pf8bit;
    case 16: return TPixelFormat::pf15bit;  // 5-5-5, the top bit unused
    case 24: return TPixelFormat::pf24bit;
    default: return TPixelFormat::pf32bit;
  }
}

// The rows copied as stored, bottom-up unless the file says top-down.
TBitmap CopyRows(std::span<const uint8_t> pixels, std::size_t fileStride, const TBmpHeader& header,
                 TPixelFormat format, TReductionHost* events) {
  TBitmap image(header.Width, header.Height, format);
  TRowBands bands(events, header.Width);
  // The unpadded length, because the last row may end without padding and copying a full stride
  // could read past the data.
  const std::size_t rowBytes = (static_cast<std::size_t>(header.Width) * header.BitCount + 7) / 8;
  for (int i = 0; i < header.Height; ++i) {
    uint8_t* row = image.ScanLine(header.TopDown ? i : header.Height - 1 - i);
    std::memcpy(row, pixels.data() + i * fileStride, rowBytes);
    // Five 2-bit pixels arrive as 2 bytes but take 3 as 4-bit indices, so the row is widened in
    // place, within the wider target row.
    if (header.BitCount == 2) WidenTwoBitIndices(row, header.Width);
    bands.RowDone();
  }
  return image;
}

}  // namespace

TBitmap ReadBmp(std::span<const uint8_t> data, const std::string& fileName, TReductionHost* events,
                bool keepAlpha) {
  const TBmpHeader header = ParseBmpHeader(data, fileName);
  const std::span<const uint8_t> pixels = data.subspan(header.PixelOffset);
  if (header.Compression == TBmpCompression::Rle8 || header.Compression == TBmpCompression::Rle4) {
    return DecodeRunLengthPixels(pixels, header, fileName, events);
  }
  const std::size_t fileStride = CheckRowData(pixels, header, fileName);
  if (header.Compression == TBmpCompression::BitFields) {
    if (IsFiveSixFiveLayout(header)) {
      return CopyRows(pixels, fileStride, header, TPixelFormat::pf16bit, events);
    }
    TBitmap image = DecodeBitFieldRows(pixels, fileStride, header, fileName, events);
    // Only a header that declares an alpha mask makes the fourth byte
    // alpha; without one it is 0, or whatever a writer left there.
    image.SetHasAlpha(keepAlpha && image.PixelFormat() == TPixelFormat::pf32bit &&
                      header.Masks[3] != 0);
    return image;
  }
  TBitmap image = CopyRows(pixels, fileStride, header, RawFormat(header.BitCount), events);
  if (IsIndexed(image.PixelFormat())) image.SetColorTable(header.ColorTable);
  return image;
}

TBitmap ReadBmp(std::span<const uint8_t> data, const std::string& fileName,
                TReductionHost* events) {
  return ReadBmp(data, fileName, events, false);
}

}  // namespace korvane
