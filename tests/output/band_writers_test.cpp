// The writers that work while the rows are still coming write exactly what
// the writers of a whole image write: the same zlib stream and PNG file,
// the same GIF file, however the rows are handed over, on any number of
// threads; they give events at the end as the others do, and can be given
// up half-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "band_encoder.h"
#include "errors.h"
#include "gif_writer.h"
#include "indexed_images.h"
#include "png_deflate.h"
#include "png_writer.h"
#include "recording_host.h"
#include "row_bands.h"

namespace korvane::test {
namespace {

TBitmap Noise(int width, int height, TPixelFormat format, unsigned colors, std::size_t table) {
  return MakeIndexed(width, height, format, NoiseIndices(width, height, colors),
                     DistinctTable(table));
}

// The image's rows in bands of `band` rows (the last one shorter).
TZlibStream DeflateInBands(const TBitmap& image, int band, const TDeflateOptions& options) {
  TBandDeflater deflater(image.Width(), image.Height(), image.PixelFormat(), options);
  for (int y = 0; y < image.Height(); y += band) {
    for (int r = y; r < std::min(image.Height(), y + band); ++r) deflater.AddRow(image.ScanLine(r));
    deflater.Publish();
  }
  return deflater.Finish();
}

struct TBandDeflateCase {
  const char* Name;
  int Width, Height;
  TPixelFormat Format;
  std::size_t SliceBytes;
  unsigned Threads;
  int Band;
};

void PrintTo(const TBandDeflateCase& c, std::ostream* os) { *os << c.Name; }

class BandDeflater : public testing::TestWithParam<TBandDeflateCase> {};

TEST_P(BandDeflater, GivesTheStreamOfTheWholeImage) {
  const TBandDeflateCase& c = GetParam();
  const unsigned colors = 1u << BitsPerPixel(c.Format);
  TBitmap image = Noise(c.Width, c.Height, c.Format, std::min(64u, colors), colors);
  // Unused bits at the end of packed rows set: the stream must not carry them.
  const unsigned usedBits = static_cast<unsigned>(c.Width) * BitsPerPixel(c.Format) % 8;
  if (usedBits != 0) {
    for (int y = 0; y < c.Height; ++y) {
      image.ScanLine(y)[PngRowBytes(image) - 1] |= static_cast<uint8_t>(0xFF >> usedBits);
    }
  }
  TDeflateOptions options{c.SliceBytes, c.Threads};
  const std::vector<uint8_t> whole = DeflateFilteredRows(image, options).Joined();
  EXPECT_EQ(DeflateInBands(image, c.Band, options).Joined(), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Bandings, BandDeflater,
    testing::Values(
        TBandDeflateCase{"OneSliceOneBand", 300, 200, TPixelFormat::pf8bit, 1 << 20, 2, 200},
        TBandDeflateCase{"RowByRow", 300, 200, TPixelFormat::pf8bit, 5000, 3, 1},
        // Bands that end inside slices, and slices that end inside rows.
        TBandDeflateCase{"BandsOfSevenRows", 300, 400, TPixelFormat::pf8bit, 4999, 2, 7},
        TBandDeflateCase{"SlicesShorterThanARow", 700, 30, TPixelFormat::pf8bit, 97, 4, 3},
        TBandDeflateCase{"OneThread", 500, 300, TPixelFormat::pf8bit, 20000, 1, 4},
        TBandDeflateCase{"ManyThreads", 500, 300, TPixelFormat::pf8bit, 3000, 8, 4},
        TBandDeflateCase{"FourBitsOddWidth", 33, 90, TPixelFormat::pf4bit, 17, 2, 5},
        TBandDeflateCase{"OneBit", 13, 70, TPixelFormat::pf1bit, 10, 3, 2},
        TBandDeflateCase{"SingleRow", 1000, 1, TPixelFormat::pf8bit, 10, 2, 1}),
    [](const testing::TestParamInfo<TBandDeflateCase>& info) {
      return std::string(info.param.Name);
    });

TEST(BandDeflaterUse, FinishWithRowsMissingOrAddingTooManyIsRefused) {
  const TBitmap image = Noise(40, 10, TPixelFormat::pf8bit, 64, 64);
  {
    TBandDeflater deflater(40, 10, TPixelFormat::pf8bit, {100, 2});
    for (int y = 0; y < 9; ++y) deflater.AddRow(image.ScanLine(y));
    EXPECT_THROW(deflater.Finish(), std::logic_error);
  }
  TBandDeflater deflater(40, 10, TPixelFormat::pf8bit, {100, 2});
  for (int y = 0; y < 10; ++y) deflater.AddRow(image.ScanLine(y));
  EXPECT_THROW(deflater.AddRow(image.ScanLine(0)), std::logic_error);
}

// Given up half-way, as when the reduction fails: the helpers, some waiting
// for slices that never come, end with it.
TEST(BandDeflaterUse, GivenUpHalfWayEndsItsHelpers) {
  const TBitmap image = Noise(300, 400, TPixelFormat::pf8bit, 256, 256);
  for (int rows : {0, 1, 150, 399}) {
    TBandDeflater deflater(300, 400, TPixelFormat::pf8bit, {3000, 4});
    for (int y = 0; y < rows; ++y) deflater.AddRow(image.ScanLine(y));
    deflater.Publish();
  }
}

// Given up with many slices handed over and not yet compressed, as when
// the format is changed during the mapping (GiveUp) or the reduction fails
// (the destructor): no helper begins another slice, so the work left holds
// neither the cores nor the caller. A helper that has just ended its slice
// when the count is read may begin one more before the work is given up;
// a third would take this thread pausing for a whole slice of 1 MiB
// between two statements.
TEST(BandDeflaterUse, GivenUpBeginsNoFurtherSlice) {
  constexpr unsigned kHelpers = 2;
  const TBitmap image = Noise(4096, 2560, TPixelFormat::pf8bit, 256, 256);
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "given up");
    std::atomic<std::size_t> begun{0};
    TDeflateOptions options{std::size_t{1} << 20, kHelpers + 1};
    options.SlicesBegun = &begun;
    std::size_t atGivingUp = 0;
    {
      TBandDeflater deflater(image.Width(), image.Height(), image.PixelFormat(), options);
      for (int y = 0; y < image.Height(); ++y) deflater.AddRow(image.ScanLine(y));
      deflater.Publish();
      atGivingUp = begun;
      if (!destroyed) {
        deflater.GiveUp();
        EXPECT_THROW(deflater.Finish(), std::logic_error);
      }
    }
    EXPECT_LE(begun - atGivingUp, kHelpers);
  }
}

TEST(BandDeflaterUse, FinishGivesEventsPerSliceOfTheCallingThread) {
  const TBitmap image = Noise(1000, 300, TPixelFormat::pf8bit, 256, 256);
  TRecordingHost host;
  TDeflateOptions options{20000, 1};
  options.Events = &host;
  TBandDeflater deflater(1000, 300, TPixelFormat::pf8bit, options);
  for (int y = 0; y < 300; ++y) deflater.AddRow(image.ScanLine(y));
  deflater.Publish();
  EXPECT_EQ(host.ProcessMessagesCalls, 0);  // none from the helpers, and none before Finish
  deflater.Finish();
  EXPECT_EQ(host.ProcessMessagesCalls, int((1001 * 300 + 19999) / 20000));
}

std::vector<uint8_t> GifInBands(const TBitmap& image, int band, TReductionHost* events = nullptr) {
  TBandGifEncoder encoder(image);
  for (int y = band; y < image.Height() + band; y += band) {
    encoder.AddRows(image, std::min(y, image.Height()));
  }
  return encoder.Finish(events);
}

struct TBandGifCase {
  const char* Name;
  int Width, Height;
  unsigned Colors;    // indices below this
  std::size_t Table;  // entries of the color table
  int Band;
};

void PrintTo(const TBandGifCase& c, std::ostream* os) { *os << c.Name; }

class BandGif : public testing::TestWithParam<TBandGifCase> {};

TEST_P(BandGif, GivesTheFileOfTheWholeImage) {
  const TBandGifCase& c = GetParam();
  const TBitmap image = Noise(c.Width, c.Height, TPixelFormat::pf8bit, c.Colors, c.Table);
  EXPECT_EQ(GifInBands(image, c.Band), EncodeGif(image));
}

INSTANTIATE_TEST_SUITE_P(Bandings, BandGif,
                         testing::Values(
                             // A full table: the rows are coded as they stand.
                             TBandGifCase{"FullTableRowByRow", 301, 50, 256, 256, 1},
                             TBandGifCase{"FullTableAllAtOnce", 301, 50, 256, 256, 50},
                             // Indices beyond a short table are written as 0.
                             TBandGifCase{"ShortTable", 123, 77, 200, 100, 4},
                             TBandGifCase{"TwoEntries", 64, 64, 3, 2, 5},
                             // More rows than one of the coder's bands (about 2^19 pixels each).
                             TBandGifCase{"ManyBands", 2000, 700, 256, 256, 4},
                             TBandGifCase{"SingleRow", 5000, 1, 64, 64, 1}),
                         [](const testing::TestParamInfo<TBandGifCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(BandGifUse, FinishGivesEventsPerBandAndTheSameBytes) {
  const TBitmap image = Noise(1024, 2048, TPixelFormat::pf8bit, 256, 256);
  TBandGifEncoder encoder(image);
  encoder.AddRows(image, 2048);
  TRecordingHost host;
  const std::vector<uint8_t> bytes = encoder.Finish(&host);
  EXPECT_EQ(bytes, EncodeGif(image));
  // The coder thread may have coded any number of the bands before Finish.
  EXPECT_LE(host.ProcessMessagesCalls, int(int64_t{1024} * 2048 / TRowBands::kBandPixels));
}

TEST(BandGifUse, RefusesAnImageWithoutPixelsAndAnUnfinishedOne) {
  const TBitmap empty(0, 0, TPixelFormat::pf8bit);
  EXPECT_THROW(TBandGifEncoder{empty}, TEncodeError);
  const TBitmap image = Noise(30, 20, TPixelFormat::pf8bit, 16, 16);
  TBandGifEncoder encoder(image);
  encoder.AddRows(image, 19);
  EXPECT_THROW(encoder.Finish(), std::logic_error);
}

TEST(BandGifUse, GivenUpHalfWayEndsItsThread) {
  const TBitmap image = Noise(2000, 700, TPixelFormat::pf8bit, 256, 256);
  for (int rows : {0, 300, 699}) {
    TBandGifEncoder encoder(image);
    encoder.AddRows(image, rows);
  }
}

// The encoder the flow uses: the file of the image the rows end up in, and
// a refusal of any other image.
TEST(BandEncoder, WritesTheFileOfTheImageItWasMadeFor) {
  const TBitmap image = Noise(1000, 300, TPixelFormat::pf8bit, 256, 256);
  for (TOutputFormat format : {TOutputFormat::Gif, TOutputFormat::Png}) {
    TRecordingHost host;
    TBandEncoder encoder(format, image, false, &host);
    for (int y = 4; y < 300; y += 4) encoder.Take(image, y);
    EXPECT_FALSE(encoder.Fits(format, image));  // a row is missing
    encoder.Take(image, 300);
    EXPECT_TRUE(encoder.Fits(format, image));
    const TOutputFormat other =
        format == TOutputFormat::Gif ? TOutputFormat::Png : TOutputFormat::Gif;
    EXPECT_FALSE(encoder.Fits(other, image));
    TBitmap retabled = image.Clone();
    retabled.SetColorTable(DistinctTable(255));
    EXPECT_FALSE(encoder.Fits(format, retabled));
    TBitmap marked = image.Clone();
    marked.SetTransparentColor(image.ColorTable()[3]);
    EXPECT_FALSE(encoder.Fits(format, marked));
    EXPECT_EQ(encoder.Finish(image),
              format == TOutputFormat::Gif ? EncodeGif(image) : EncodePng(image));
  }
}

// Rows of 16 or fewer colors packed to 4 bits on their way, for the image
// packed after the reduction; an odd width leaves the last nibble 0.
TEST(BandEncoder, PacksPngRowsToFourBits) {
  const int width = 1001, height = 40;
  const std::vector<unsigned> indices = NoiseIndices(width, height, 16);
  const TBitmap image =
      MakeIndexed(width, height, TPixelFormat::pf8bit, indices, DistinctTable(16));
  const TBitmap packed =
      MakeIndexed(width, height, TPixelFormat::pf4bit, indices, DistinctTable(16));
  TBandEncoder encoder(TOutputFormat::Png, image, true, nullptr);
  encoder.Take(image, 17);
  encoder.Take(image, height);
  EXPECT_FALSE(encoder.Fits(TOutputFormat::Png, image));  // not packed
  ASSERT_TRUE(encoder.Fits(TOutputFormat::Png, packed));
  EXPECT_EQ(encoder.Finish(packed), EncodePng(packed));
}

}  // namespace
}  // namespace korvane::test
