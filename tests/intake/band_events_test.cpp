// The decoders give their host its pending events once per band of rows, so
// the window answers while a large image is decoded, and the pixels are the
// same whether or not anyone asks for events.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bmp_file_builder.h"
#include "bmp_reader.h"
#include "jpeg_file_builder.h"
#include "jpeg_reader.h"
#include "pixel_compare.h"
#include "png_file_builder.h"
#include "png_reader.h"
#include "recording_host.h"
#include "row_bands.h"

namespace korvane {
namespace {

using namespace korvane::test;

// Tall enough for several bands of rows.
constexpr int kWidth = 1024;
constexpr int kHeight = 2048;
constexpr int kBands = static_cast<int>(int64_t{kWidth} * kHeight / TRowBands::kBandPixels);

uint8_t Shade(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3) & 0xFF); }

std::vector<uint8_t> GrayPng() {
  std::vector<uint8_t> rows;
  for (int y = 0; y < kHeight; ++y) {
    rows.push_back(0);  // filter None
    for (int x = 0; x < kWidth; ++x) rows.push_back(Shade(x, y));
  }
  return PngFile({IhdrChunk(kWidth, kHeight, 8, 0), IdatChunk(rows), PngChunk("IEND", {})});
}

std::vector<uint8_t> Bmp24() {
  TBmpSpec spec;
  spec.Width = kWidth;
  spec.Height = kHeight;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      spec.Pixels.insert(spec.Pixels.end(), {Shade(x, y), Shade(y, x), 0});
    }
  }
  return MakeBmp(spec);
}

// 16-bit pixels split by 4-4-4 bit fields, which are decoded pixel by pixel.
std::vector<uint8_t> BitFieldBmp() {
  TBmpSpec spec;
  spec.Width = kWidth;
  spec.Height = kHeight;
  spec.BitCount = 16;
  spec.Compression = 3;
  for (uint32_t mask : {0x0F00u, 0x00F0u, 0x000Fu}) AppendLe32(spec.Extra, mask);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      spec.Pixels.insert(spec.Pixels.end(), {Shade(x, y), Shade(y, x)});
  }
  return MakeBmp(spec);
}

// Run-length encoded 8-bit rows: four runs of 256 pixels and an end of line
// each.
std::vector<uint8_t> RunLengthBmp() {
  TBmpSpec spec;
  spec.Width = kWidth;
  spec.Height = kHeight;
  spec.BitCount = 8;
  spec.Compression = 1;
  for (int i = 0; i < 256; ++i) {
    spec.Extra.insert(spec.Extra.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int run = 0; run < kWidth / 256; ++run) {
      spec.Pixels.insert(spec.Pixels.end(), {128, Shade(run, y), 128, Shade(y, run)});
    }
    spec.Pixels.insert(spec.Pixels.end(), {0, 0});
  }
  spec.Pixels.insert(spec.Pixels.end(), {0, 1});
  return MakeBmp(spec);
}

// A color JPEG made with libjpeg's defaults, baseline or progressive.
std::vector<uint8_t> ColorJpeg(bool progressive) {
  TJpegSpec spec;
  spec.Width = kWidth;
  spec.Height = kHeight;
  spec.Progressive = progressive;
  spec.Color = [](int x, int y) { return std::array<uint8_t, 3>{Shade(x, y), Shade(y, x), 128}; };
  return MakeJpeg(spec);
}

using TReader = TBitmap (*)(std::span<const uint8_t>, const std::string&, TReductionHost*);

// Decodes with and without a host; returns how often the host was asked.
int EventsWhileDecoding(TReader read, const std::vector<uint8_t>& file) {
  TRecordingHost host;
  const TBitmap withEvents = read(file, "tall", &host);
  const TBitmap without = read(file, "tall", nullptr);
  EXPECT_EQ(withEvents.Width(), kWidth);
  EXPECT_EQ(withEvents.Height(), kHeight);
  EXPECT_EQ(MaxChannelDifference(AsThirtyTwoBit(withEvents), AsThirtyTwoBit(without)), 0);
  return host.ProcessMessagesCalls;
}

TEST(DecoderEventsTest, PngGivesEventsPerBandOfRows) {
  EXPECT_GE(EventsWhileDecoding(ReadPng, GrayPng()), kBands);
}

TEST(DecoderEventsTest, BmpGivesEventsPerBandOfRows) {
  EXPECT_GE(EventsWhileDecoding(ReadBmp, Bmp24()), kBands);
}

TEST(DecoderEventsTest, BitFieldBmpGivesEventsPerBandOfRows) {
  EXPECT_GE(EventsWhileDecoding(ReadBmp, BitFieldBmp()), kBands);
}

TEST(DecoderEventsTest, RunLengthBmpGivesEventsPerBandOfRows) {
  EXPECT_GE(EventsWhileDecoding(ReadBmp, RunLengthBmp()), kBands);
}

TEST(DecoderEventsTest, JpegGivesEventsPerBandOfRows) {
  EXPECT_GE(EventsWhileDecoding(ReadJpeg, ColorJpeg(false)), kBands);
}

// A progressive file is read whole, scan after scan, before its first row
// comes out; the host gets events during that reading too.
TEST(DecoderEventsTest, ProgressiveJpegAlsoGivesEventsWhileItsScansAreRead) {
  const int baseline = EventsWhileDecoding(ReadJpeg, ColorJpeg(false));
  EXPECT_GE(EventsWhileDecoding(ReadJpeg, ColorJpeg(true)), baseline + kBands);
}

// What the host throws from its events (out of memory in the window, say)
// is the host's failure, not the file's: it leaves the decoder as it was
// thrown, also from inside the reading of a progressive file's scans.
struct THostFailure {};

TEST(DecoderEventsTest, TheHostsOwnExceptionLeavesTheJpegDecoderUnchanged) {
  for (const bool progressive : {false, true}) {
    TRecordingHost host;
    host.OnProcessMessages = [](TRecordingHost&) { throw THostFailure{}; };
    EXPECT_THROW(ReadJpeg(ColorJpeg(progressive), "tall.jpg", &host), THostFailure)
        << (progressive ? "progressive" : "baseline");
  }
}

}  // namespace
}  // namespace korvane
