// The GIF writer's own LZW coder against giflib's encoder: the same files,
// byte for byte, over every code size, table fill, row shape and amount of
// table clearing.
#include <gtest/gtest.h>

#include <string>

#include "gif_lzw.h"
#include "gif_writer.h"
#include "giflib_gif_encoder.h"
#include "indexed_images.h"

namespace korvane::test {
namespace {

enum class TPixels { Noise, Pattern, Flat, Runs };

struct TMatchCase {
  const char* Name;
  TPixelFormat Format;
  int Width;
  int Height;
  std::size_t TableSize;
  unsigned IndexLimit;
  TPixels Pixels;
  // The indices the GIF shows as they are; each one at or above this shows
  // entry 0. Written out per case rather than derived from the format.
  unsigned ShownBelow;
};

void PrintTo(const TMatchCase& c, std::ostream* os) { *os << c.Name; }

// Long runs of one index broken by short noise: codes for long strings,
// which a photo's flat areas make.
std::vector<unsigned> RunIndices(int width, int height, unsigned limit) {
  std::vector<unsigned> out = NoiseIndices(width, height, limit);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i / 997 % 3 != 0) out[i] = (i / 4099) % limit;
  }
  return out;
}

std::vector<unsigned> Indices(const TMatchCase& c) {
  switch (c.Pixels) {
    case TPixels::Noise: return NoiseIndices(c.Width, c.Height, c.IndexLimit);
    case TPixels::Pattern: return PatternIndices(c.Width, c.Height, c.IndexLimit);
    case TPixels::Flat:
      return std::vector<unsigned>(std::size_t(c.Width) * c.Height, c.IndexLimit - 1);
    case TPixels::Runs: return RunIndices(c.Width, c.Height, c.IndexLimit);
  }
  return {};
}

class GifMatchesGiflib : public testing::TestWithParam<TMatchCase> {};

TEST_P(GifMatchesGiflib, SameBytes) {
  const TMatchCase& c = GetParam();
  const TBitmap image =
      MakeIndexed(c.Width, c.Height, c.Format, Indices(c), DistinctTable(c.TableSize));
  std::vector<unsigned> shown = Indices(c);
  for (unsigned& index : shown) {
    if (index >= c.ShownBelow) index = 0;
  }
  const std::vector<uint8_t> ours = EncodeGif(image);
  const std::vector<uint8_t> reference = EncodeGifWithGiflib(image, shown);
  ASSERT_EQ(ours.size(), reference.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    ASSERT_EQ(ours[i], reference[i]) << "byte " << i << " of " << ours.size();
  }
}

constexpr auto k1 = TPixelFormat::pf1bit;
constexpr auto k4 = TPixelFormat::pf4bit;
constexpr auto k8 = TPixelFormat::pf8bit;

INSTANTIATE_TEST_SUITE_P(
    Cases, GifMatchesGiflib,
    // A 1- or 4-bit index inside the table padded to a power of two shows its
    // black padding entry; beyond it, and an 8-bit index beyond the image's own
    // entries, entry 0.
    testing::Values(TMatchCase{"OnePixel", k8, 1, 1, 256, 256, TPixels::Noise, 256},
                    TMatchCase{"OnePixelTwoColors", k1, 1, 1, 2, 2, TPixels::Flat, 2},
                    TMatchCase{"TwoColorsNoise", k1, 301, 203, 2, 2, TPixels::Noise, 2},
                    TMatchCase{"ThreeEntriesFourBit", k4, 257, 130, 3, 3, TPixels::Noise, 4},
                    TMatchCase{"SixteenColorsNoise", k4, 640, 480, 16, 16, TPixels::Noise, 16},
                    TMatchCase{"SixteenColorsPattern", k4, 333, 97, 16, 16, TPixels::Pattern, 16},
                    TMatchCase{"FourBitIndexInThePadding", k4, 100, 60, 5, 16, TPixels::Noise, 8},
                    TMatchCase{"EightBitBeyondTheTable", k8, 200, 150, 100, 256, TPixels::Noise,
                               100},
                    TMatchCase{"EightBitFullNoise", k8, 1024, 768, 256, 256, TPixels::Noise, 256},
                    TMatchCase{"EightBitRuns", k8, 1000, 900, 256, 256, TPixels::Runs, 256},
                    TMatchCase{"EightBitPattern", k8, 777, 555, 256, 256, TPixels::Pattern, 256},
                    TMatchCase{"EightBitFlat", k8, 2000, 1500, 256, 256, TPixels::Flat, 256},
                    TMatchCase{"SixtyFourEntries", k8, 513, 257, 64, 64, TPixels::Noise, 64},
                    TMatchCase{"OneRow", k8, 65535, 1, 256, 256, TPixels::Noise, 256},
                    TMatchCase{"OneColumn", k8, 1, 60000, 256, 256, TPixels::Runs, 256},
                    TMatchCase{"NarrowAndTall", k4, 3, 20000, 16, 16, TPixels::Noise, 16}),
    [](const testing::TestParamInfo<TMatchCase>& info) { return std::string(info.param.Name); });

TEST(GifMatchesGiflib, TransparencyExtension) {
  TBitmap image = MakeIndexed(64, 48, k8, NoiseIndices(64, 48, 40), DistinctTable(40));
  image.SetTransparentColor(DistinctTable(40)[7]);
  EXPECT_EQ(EncodeGif(image), EncodeGifWithGiflib(image, NoiseIndices(64, 48, 40)));
}

TEST(GifMatchesGiflib, EmptyImage) {
  const TBitmap image = MakeIndexed(0, 0, k8, {}, DistinctTable(4));
  EXPECT_EQ(EncodeGif(image), EncodeGifWithGiflib(image, {}));
}

// The stream must not depend on how the pixels are handed over.
TEST(GifLzw, PiecesGiveTheSameStreamAsOneRun) {
  const std::vector<unsigned> wide = NoiseIndices(5000, 7, 256);
  const std::vector<uint8_t> pixels(wide.begin(), wide.end());
  std::vector<uint8_t> whole, pieces;
  TGifLzwEncoder one(8, whole);
  one.Add(pixels.data(), pixels.size());
  one.Finish();
  TGifLzwEncoder many(8, pieces);
  for (std::size_t at = 0, step = 1; at < pixels.size(); at += step, step = step % 97 + 1) {
    many.Add(pixels.data() + at, std::min(step, pixels.size() - at));
  }
  many.Finish();
  EXPECT_EQ(whole, pieces);
}

}  // namespace
}  // namespace korvane::test
