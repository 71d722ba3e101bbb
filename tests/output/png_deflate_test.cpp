// The sliced compressor: one valid zlib stream whatever the slicing (cuts
// between rows or inside them, packed rows with unused bits), bytes that
// depend on the image alone, the header of maximum compression, and a single
// slice that is exactly libdeflate's own zlib stream.
#include "png_deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <memory>

#include "indexed_images.h"
#include "zlib_streams.h"

namespace korvane::test {
namespace {

// The stream as PNG defines it, built from the rows alone: filter byte 0,
// then the packed row with its unused low bits cleared.
std::vector<uint8_t> FilteredRows(const TBitmap& image) {
  const std::size_t rowBytes = PngRowBytes(image);
  const unsigned usedBits =
      static_cast<unsigned>(image.Width()) * BitsPerPixel(image.PixelFormat()) % 8;
  std::vector<uint8_t> rows;
  for (int y = 0; y < image.Height(); ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), image.ScanLine(y), image.ScanLine(y) + rowBytes);
    if (usedBits != 0) rows.back() &= static_cast<uint8_t>(0xFF00u >> usedBits);
  }
  return rows;
}

TBitmap NoiseImage(int width, int height, TPixelFormat format = TPixelFormat::pf8bit) {
  const unsigned colors = 1u << BitsPerPixel(format);
  return MakeIndexed(width, height, format, NoiseIndices(width, height, std::min(64u, colors)),
                     DistinctTable(colors));
}

// The same with every unused bit at the end of each row set, which the
// stream must not carry.
TBitmap NoiseImageWithSetPadding(int width, int height, TPixelFormat format) {
  TBitmap image = NoiseImage(width, height, format);
  const unsigned usedBits = static_cast<unsigned>(width) * BitsPerPixel(format) % 8;
  const std::size_t last = PngRowBytes(image) - 1;
  for (int y = 0; y < height; ++y)
    image.ScanLine(y)[last] |= static_cast<uint8_t>(0xFF >> usedBits);
  return image;
}

struct TSliceCase {
  const char* Name;
  int Width;
  int Height;
  TPixelFormat Format;
  std::size_t SliceBytes;
  unsigned Threads;
};

void PrintTo(const TSliceCase& c, std::ostream* os) { *os << c.Name; }

class SlicedStream : public testing::TestWithParam<TSliceCase> {};

TEST_P(SlicedStream, InflatesToTheFilteredRows) {
  const TSliceCase& c = GetParam();
  const TBitmap image = c.Format == TPixelFormat::pf8bit
                            ? NoiseImage(c.Width, c.Height)
                            : NoiseImageWithSetPadding(c.Width, c.Height, c.Format);
  const std::vector<uint8_t> rows = FilteredRows(image);
  const TZlibStream stream = DeflateFilteredRows(image, {c.SliceBytes, c.Threads});
  // Header, one piece per slice of SliceBytes, checksum.
  EXPECT_EQ(stream.Pieces.size(), (rows.size() + c.SliceBytes - 1) / c.SliceBytes + 2);
  EXPECT_EQ(stream.Size(), stream.Joined().size());
  EXPECT_EQ(Inflate(stream.Joined()), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Slicings, SlicedStream,
    testing::Values(TSliceCase{"OneSlice", 300, 200, TPixelFormat::pf8bit, std::size_t{1} << 20, 2},
                    // 60,200 bytes: two slices, the cut 260 bytes into row 132.
                    TSliceCase{"TwoSlicesCutInsideARow", 300, 200, TPixelFormat::pf8bit, 40000, 2},
                    TSliceCase{"TinySlices", 300, 400, TPixelFormat::pf8bit, 5000, 2},
                    // Cuts just before each row's filter byte, and just after it.
                    TSliceCase{"RowPerSlice", 300, 40, TPixelFormat::pf8bit, 301, 2},
                    TSliceCase{"CutsAfterTheFilterBytes", 300, 40, TPixelFormat::pf8bit, 302, 3},
                    TSliceCase{"SlicesShorterThanARow", 700, 6, TPixelFormat::pf8bit, 97, 3},
                    TSliceCase{"ByteSlices", 30, 8, TPixelFormat::pf8bit, 1, 2},
                    // Packed rows whose last byte has unused bits, set in the
                    // image: each cut position in and around that byte.
                    TSliceCase{"PackedRowsCutAtTheirLastByte", 33, 50, TPixelFormat::pf4bit, 17, 2},
                    TSliceCase{"PackedRowsCutAfterTheirLastByte", 33, 50, TPixelFormat::pf4bit, 18,
                               2},
                    TSliceCase{"PackedRowsInByteSlices", 13, 9, TPixelFormat::pf1bit, 1, 2},
                    TSliceCase{"RowsWiderThanTheWindow", 40000, 6, TPixelFormat::pf8bit, 50000, 2},
                    TSliceCase{"SingleRow", 1000, 1, TPixelFormat::pf8bit, 10, 2},
                    TSliceCase{"OneThreadManySlices", 500, 500, TPixelFormat::pf8bit, 20000, 1}),
    [](const testing::TestParamInfo<TSliceCase>& info) { return std::string(info.param.Name); });

TEST(SlicedStreamBytes, DoNotDependOnTheThreadCount) {
  const TBitmap image = NoiseImage(640, 480);
  const auto one = DeflateFilteredRows(image, {40000, 1}).Joined();
  EXPECT_EQ(DeflateFilteredRows(image, {40000, 2}).Joined(), one);
  EXPECT_EQ(DeflateFilteredRows(image, {40000, 5}).Joined(), one);
}

TEST(SlicedStreamBytes, HeaderSaysMaximumCompressionAtEveryLevel) {
  // CMF 0x78 (deflate, 32 KiB window) and FLG 0xDA (level field 3, check
  // bits) whatever level libdeflate runs at.
  const TBitmap image = NoiseImage(300, 200);
  for (const int level : {kPngDeflateLevel, 10, 11, 12}) {
    TDeflateOptions options{5000, 2};
    options.Level = level;
    const std::vector<uint8_t> stream = DeflateFilteredRows(image, options).Joined();
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0], 0x78) << "level " << level;
    EXPECT_EQ(stream[1], 0xDA) << "level " << level;
    EXPECT_EQ(Inflate(stream), FilteredRows(image)) << "level " << level;
  }
}

struct TCompressorFree {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

TEST(SlicedStreamBytes, OneSliceIsLibdeflatesOwnZlibStream) {
  const TBitmap image = NoiseImage(333, 222);
  const std::vector<uint8_t> rows = FilteredRows(image);
  const std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor(
      libdeflate_alloc_compressor(kPngDeflateLevel));
  ASSERT_TRUE(compressor);
  std::vector<uint8_t> expected(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
  expected.resize(libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(),
                                           expected.data(), expected.size()));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(DeflateFilteredRows(image, {std::size_t{1} << 30, 2}).Joined(), expected);
}

std::size_t AloneCompressed(libdeflate_compressor* compressor, const uint8_t* data,
                            std::size_t size) {
  std::vector<uint8_t> out(libdeflate_deflate_compress_bound(compressor, size));
  return libdeflate_deflate_compress(compressor, data, size, out.data(), out.size());
}

TEST(SlicedStreamBytes, JoiningCostsAtMostFiveBytesPerCut) {
  // A repetitive image, where any needless cost of a cut would show: the
  // stream must be each slice compressed alone, plus the 2-byte header and
  // the 4-byte checksum, plus for each cut the empty stored block's 4 or 5
  // bytes.
  const TBitmap image = MakeIndexed(1000, 400, TPixelFormat::pf8bit, PatternIndices(1000, 400, 16),
                                    DistinctTable(16));
  const std::vector<uint8_t> rows = FilteredRows(image);
  const std::size_t sliceBytes = 20000;
  const std::unique_ptr<libdeflate_compressor, TCompressorFree> compressor(
      libdeflate_alloc_compressor(kPngDeflateLevel));
  ASSERT_TRUE(compressor);
  std::size_t alone = 0, cuts = 0;
  for (std::size_t offset = 0; offset < rows.size(); offset += sliceBytes, ++cuts) {
    alone += AloneCompressed(compressor.get(), rows.data() + offset,
                             std::min(sliceBytes, rows.size() - offset));
  }
  --cuts;
  ASSERT_EQ(cuts, 20u);  // 400,400 bytes: 21 slices, the last one 400 bytes
  const std::size_t sliced = DeflateFilteredRows(image, {sliceBytes, 2}).Size();
  EXPECT_GE(sliced, alone + 6 + 4 * cuts);
  EXPECT_LE(sliced, alone + 6 + 5 * cuts);
  // And slicing such an image costs a small part of its one-piece size.
  const std::size_t whole = DeflateFilteredRows(image, {std::size_t{1} << 30, 1}).Size();
  EXPECT_LE(sliced, whole + (cuts + 1) * 200);
}

}  // namespace
}  // namespace korvane::test
