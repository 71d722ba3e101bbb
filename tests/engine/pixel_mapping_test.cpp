/*
 * Runs one of three mapping routines on small images and checks the palette indices it writes,
 * mostly against numbers worked out by hand. Map builds the source and an 8-bit destination, calls
 * the routine with a scripted host, and returns the indices and the count of message calls. The
 * diffusion tests read a carried error back from the index of a later pixel, so their palettes
 * place entries at the values that tell right from wrong.
 */
#include "pixel_mapping.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.h"

namespace korvane {
namespace {

using test::MakeImage;
using test::Px;

enum class TRoutine { Plain, FloydSteinberg, Sierra };

struct TMapped {
  std::vector<uint8_t> Indices;
  int ProcessMessagesCalls = 0;
  std::unique_ptr<TColorCache> Cache;
};

TMapped Map(TRoutine routine, int width, int height, const std::vector<uint32_t>& pixels,
            const TPalette& palette) {
  const TBitmap source = MakeImage(width, height, pixels);
  TBitmap destination(width, height, TPixelFormat::pf8bit);
  TMapped out;
  // Each run gets a cache of its own, so no color looked up in one palette can be met again with
  // another.
  out.Cache = std::make_unique<TColorCache>();
  test::TScriptedClockHost host;
  switch (routine) {
    case TRoutine::Plain: MapPlain(source, destination, palette, *out.Cache, host); break;
    case TRoutine::FloydSteinberg:
      MapFloydSteinberg(source, destination, palette, *out.Cache, host);
      break;
    case TRoutine::Sierra: MapSierra(source, destination, palette, *out.Cache, host); break;
  }
  out.Indices = test::IndicesOf(destination);
  out.ProcessMessagesCalls = host.ProcessMessagesCalls;
  return out;
}

// Lays head over the first entries of a palette filled with rest. head may hold at most 16 colors,
// as the copy has no bound of its own.
TPalette Sixteen(std::initializer_list<uint32_t> head, uint32_t rest = 0) {
  TPalette palette(16, rest);
  std::copy(head.begin(), head.end(), palette.begin());
  return palette;
}

// Entry 0 takes the first pixel with a chosen error on channel 1; entries 1
// to 15 are channel-1 values 94 to 108, so the second pixel's index shows
// exactly what the diffusion carried into its value of 100.
TPalette Ramp() {
  TPalette palette = {Px(200, 20, 0)};
  for (int v = 94; v <= 108; ++v) palette.push_back(Px(0, v, 0));
  return palette;
}

struct TCarryCase {
  TRoutine routine;
  int error;    // of the first pixel on channel 1
  int carried;  // what the second pixel receives: error x weight / divisor, toward zero
};

class CarriedError : public testing::TestWithParam<TCarryCase> {};

TEST_P(CarriedError, IsTruncatedTowardZero) {
  const TCarryCase& c = GetParam();
  // Channel 0 at 200 holds the first pixel on entry 0. With an error of -5 the second pixel drops
  // from 100 to 98, and its index from 7 to 5.
  const TMapped m = Map(c.routine, 2, 1, {Px(200, 20 + c.error, 0), Px(0, 100, 0)}, Ramp());
  EXPECT_EQ(m.Indices, (std::vector<uint8_t>{0, static_cast<uint8_t>(7 + c.carried)}));
}

// The right neighbor gets 7/16 in Floyd-Steinberg and 5/32 in Sierra. The negative cases tell
// truncation from rounding down, which would turn -14 / 16 into -1 and -35 / 16 into -3.
INSTANTIATE_TEST_SUITE_P(Kernels, CarriedError,
                         testing::Values(TCarryCase{TRoutine::FloydSteinberg, -2, 0},   // -14 / 16
                                         TCarryCase{TRoutine::FloydSteinberg, -3, -1},  // -21 / 16
                                         TCarryCase{TRoutine::FloydSteinberg, -5, -2},  // -35 / 16
                                         TCarryCase{TRoutine::FloydSteinberg, 3, 1},    // 21 / 16
                                         TCarryCase{TRoutine::Sierra, -6, 0},           // -30 / 32
                                         TCarryCase{TRoutine::Sierra, -7, -1},          // -35 / 32
                                         TCarryCase{TRoutine::Sierra, -13, -2},         // -65 / 32
                                         TCarryCase{TRoutine::Sierra, 7, 1}));          // 35 / 32

TEST(ErrorDiffusion, ClampsAtTheTop) {
  // Error 23 carries 161 / 16 = 10: 250 becomes 260, clamped to 255.
  const TPalette palette = Sixteen({Px(200, 10, 0), Px(0, 251, 0), Px(0, 255, 0)});
  // With nothing carried, 250 would go to entry 1; a byte wrapped from 260 to 4 would go to the
  // black filler at entry 3.
  const TMapped m = Map(TRoutine::FloydSteinberg, 2, 1, {Px(200, 33, 0), Px(0, 250, 0)}, palette);
  EXPECT_EQ(m.Indices, (std::vector<uint8_t>{0, 2}));
}

TEST(ErrorDiffusion, ClampsAtTheBottom) {
  // Error -23 carries -10: 3 becomes -7, clamped to 0.
  const TPalette palette = Sixteen({Px(200, 40, 0), Px(0, 4, 0), Px(0, 0, 0)}, Px(0, 250, 0));
  // With nothing carried, 3 would go to entry 1; a byte wrapped from -7 to 249 would go to the
  // filler at entry 3.
  const TMapped m = Map(TRoutine::FloydSteinberg, 2, 1, {Px(200, 17, 0), Px(0, 3, 0)}, palette);
  EXPECT_EQ(m.Indices, (std::vector<uint8_t>{0, 2}));
}

TEST(ErrorDiffusion, StoredErrorComesFromTheUnadjustedSource) {
  // The middle pixel, 100, is carried to 120 and mapped to 118: it passes on
  // 100 - 118 = -18, which takes the last pixel down to 93.
  const TPalette palette = Sixteen({Px(0, 93, 0), Px(0, 100, 0), Px(0, 118, 0), Px(200, 10, 0)});
  const TMapped m =
      Map(TRoutine::FloydSteinberg, 3, 1, {Px(200, 56, 0), Px(0, 100, 0), Px(0, 100, 0)}, palette);
  // An error taken from the adjusted 120 would be 2, carry 14 / 16 = 0, and leave the last pixel
  // on entry 1.
  EXPECT_EQ(m.Indices, (std::vector<uint8_t>{3, 2, 0}));
}

TEST(ErrorDiffusion, SierraStoredErrorComesFromTheUnadjustedSource) {
  // 128 x 5 / 32 = 20 takes the middle pixel to 120 (entry 118); the last
  // gets (3 x 128 + 5 x -18) / 32 = 9, not (384 + 5 x 2) / 32 = 12.
  const TPalette palette = Sixteen({Px(0, 109, 0), Px(0, 112, 0), Px(0, 118, 0), Px(255, 10, 255)});
  // Channels 0 and 2 at 255 keep the first pixel on entry 3 in spite of its error of 128.
  const TMapped m =
      Map(TRoutine::Sierra, 3, 1, {Px(255, 138, 255), Px(0, 100, 0), Px(0, 100, 0)}, palette);
  EXPECT_EQ(m.Indices, (std::vector<uint8_t>{3, 2, 0}));
}

TEST(ErrorDiffusion, ErrorReachesTheRowsBelow) {
  // Floyd-Steinberg sends 5/16 straight down: 46 x 5 / 16 = 14.
  TPalette palette = Ramp();
  // Any value above 108 would also land on the old last entry. Between 107 and 114, entry 15 takes
  // a carry of 11 or more.
  palette[15] = Px(0, 114, 0);
  const TMapped m = Map(TRoutine::FloydSteinberg, 1, 2, {Px(200, 66, 0), Px(0, 100, 0)}, palette);
  EXPECT_EQ(m.Indices, (std::vector<uint8_t>{0, 15}));
}

class EveryRoutine : public testing::TestWithParam<TRoutine> {};

TEST_P(EveryRoutine, PaletteColorsMapExactly) {
  const TPalette palette = Sixteen({Px(1, 2, 3), Px(200, 100, 50), Px(9, 250, 9)}, Px(70, 70, 70));
  const std::vector<uint32_t> pixels = {Px(1, 2, 3),   Px(200, 100, 50, 7), Px(70, 70, 70),
                                        Px(9, 250, 9), Px(1, 2, 3, 255),    Px(9, 250, 9)};
  // Exact matches leave no error to spread, so all routines must agree. (70, 70, 70) fills entries
  // 3 to 15, and the first of the equal entries is expected.
  EXPECT_EQ(Map(GetParam(), 3, 2, pixels, palette).Indices,
            (std::vector<uint8_t>{0, 1, 3, 2, 0, 2}));
}

TEST_P(EveryRoutine, FourthByteNeverChangesTheResult) {
  const TBitmap image = test::PhotoLikeImage(23, 9, 5);
  std::vector<uint32_t> cleared = test::PixelsOf(image);
  for (uint32_t& p : cleared) p &= 0xFFFFFF;
  const TPalette palette = Sixteen({Px(40, 180, 90), Px(100, 60, 120), Px(200, 100, 120)});
  EXPECT_EQ(Map(GetParam(), 23, 9, test::PixelsOf(image), palette).Indices,
            Map(GetParam(), 23, 9, cleared, palette).Indices);
}

TEST_P(EveryRoutine, ProcessesMessagesForRowsWithoutPixels) {
  // Calls go by rows, not pixels: three rows of width 0 still give 3, and 4 x 2 pixels give 2.
  EXPECT_EQ(Map(GetParam(), 0, 3, {}, Sixteen({})).ProcessMessagesCalls, 3);
  EXPECT_EQ(Map(GetParam(), 0, 0, {}, Sixteen({})).ProcessMessagesCalls, 0);
  EXPECT_EQ(Map(GetParam(), 4, 2, std::vector<uint32_t>(8, 0), Sixteen({})).ProcessMessagesCalls,
            2);
}

INSTANTIATE_TEST_SUITE_P(Routines, EveryRoutine,
                         testing::Values(TRoutine::Plain, TRoutine::FloydSteinberg,
                                         TRoutine::Sierra));

}  // namespace
}  // namespace korvane
