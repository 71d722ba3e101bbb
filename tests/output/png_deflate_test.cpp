// The sliced compressor: one valid zlib stream whatever the slicing, bytes
// that depend on the image alone, and a single slice that is exactly what
// zlib makes at level 9 in one piece.
#include "png_deflate.h"

#include <gtest/gtest.h>

#include "indexed_images.h"
#include "zlib_streams.h"

namespace korvane::test {
namespace {

std::vector<uint8_t> FilteredRows(const TBitmap& image) {
  const std::size_t rowBytes = PngRowBytes(image);
  std::vector<uint8_t> rows;
  for (int y = 0; y < image.Height(); ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), image.ScanLine(y), image.ScanLine(y) + rowBytes);
  }
  return rows;
}

TBitmap NoiseImage(int width, int height) {
  return MakeIndexed(width, height, TPixelFormat::pf8bit, NoiseIndices(width, height, 64),
                     DistinctTable(256));
}

struct TSliceCase {
  const char* Name;
  int Width;
  int Height;
  std::size_t SliceBytes;
  unsigned Threads;
};

void PrintTo(const TSliceCase& c, std::ostream* os) { *os << c.Name; }

class SlicedStream : public testing::TestWithParam<TSliceCase> {};

TEST_P(SlicedStream, InflatesToTheFilteredRows) {
  const TSliceCase& c = GetParam();
  const TBitmap image = NoiseImage(c.Width, c.Height);
  const TZlibStream stream = DeflateFilteredRows(image, {c.SliceBytes, c.Threads});
  EXPECT_EQ(stream.Size(), stream.Joined().size());
  EXPECT_EQ(Inflate(stream.Joined()), FilteredRows(image));
}

INSTANTIATE_TEST_SUITE_P(Slicings, SlicedStream,
                         testing::Values(TSliceCase{"OneSlice", 300, 200, std::size_t{1} << 20, 2},
                                         // Slices shorter than the 32 KiB window: the dictionary
                                         // spans rows of several earlier slices.
                                         TSliceCase{"TinySlices", 300, 400, 5000, 2},
                                         TSliceCase{"RowPerSlice", 700, 60, 1, 3},
                                         TSliceCase{"RowsWiderThanTheWindow", 40000, 6, 50000, 2},
                                         TSliceCase{"SingleRow", 1000, 1, 10, 2},
                                         TSliceCase{"OneThreadManySlices", 500, 500, 20000, 1}),
                         [](const testing::TestParamInfo<TSliceCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(SlicedStreamBytes, DoNotDependOnTheThreadCount) {
  const TBitmap image = NoiseImage(640, 480);
  const auto one = DeflateFilteredRows(image, {40000, 1}).Joined();
  EXPECT_EQ(DeflateFilteredRows(image, {40000, 2}).Joined(), one);
  EXPECT_EQ(DeflateFilteredRows(image, {40000, 5}).Joined(), one);
}

TEST(SlicedStreamBytes, OneSliceIsZlibsOwnLevel9Stream) {
  const TBitmap image = NoiseImage(333, 222);
  const std::vector<uint8_t> rows = FilteredRows(image);
  EXPECT_EQ(DeflateFilteredRows(image, {std::size_t{1} << 30, 2}).Joined(), CompressLevel9(rows));
}

TEST(SlicedStreamBytes, PrimedSlicesCostLittleCompression) {
  // A repetitive image compresses to almost nothing in one stream; cutting
  // it must not restart the compression from scratch at each slice.
  const TBitmap image = MakeIndexed(1000, 400, TPixelFormat::pf8bit, PatternIndices(1000, 400, 16),
                                    DistinctTable(16));
  const std::size_t whole = DeflateFilteredRows(image, {std::size_t{1} << 30, 1}).Size();
  const std::size_t sliced = DeflateFilteredRows(image, {20000, 2}).Size();
  // Each of the 20 cuts may add a flush marker and a block header.
  EXPECT_LE(sliced, whole + 20 * 40);
}

}  // namespace
}  // namespace korvane::test
