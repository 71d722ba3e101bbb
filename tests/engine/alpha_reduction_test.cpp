/*
 * Checks the color reduction that keeps alpha, from the pixels of small images to the color table
 * and indices it leaves in them. IconImage draws a soft-edged disc with opaque, translucent and
 * clear pixels, and Reduce runs the reduction on it with a scripted host and returns the new
 * table. The reduction changes its image in place, so a test that needs the source pixels
 * afterwards clones them first. The last two tests check the color count and the search for
 * translucent pixels by themselves.
 */
#include "alpha_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "alpha_channels.h"
#include "alpha_color_count.h"
#include "engine_test_support.h"

namespace korvane {
namespace {

using test::IndicesOf;
using test::MakeImage;
using test::Px;
using test::TScriptedClockHost;

// The alpha mark has to be set by hand: the fourth bytes in the pixels do not make an image count
// as having alpha.
TBitmap AlphaImage(int width, int height, const std::vector<uint32_t>& pixels) {
  TBitmap image = MakeImage(width, height, pixels);
  image.SetHasAlpha(true);
  return image;
}

// A soft disc of two colors on a clear background, clear pixels of several
// colors (as editors leave them), the edge's alpha falling over a few
// pixels.
TBitmap IconImage(int size) {
  // The size must be at least 2, since the green ramp divides by size - 1.
  std::vector<uint32_t> pixels;
  const double r = size * 0.4, c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
      // Alpha falls in a straight line from 255 at distance r - 2 to 0 at r + 2; at d = r it is 2
      // * 255 / 4, cut to 127.
      const int a = d < r - 2 ? 255 : d > r + 2 ? 0 : static_cast<int>((r + 2 - d) * 255 / 4);
      const int green = x * 255 / (size - 1);
      // Clear pixels cycle through three values in channel 0 and five in channel 1, so a reduction
      // that looked at their color would see up to fifteen different ones.
      pixels.push_back(a == 0 ? Px(x % 3 * 100, y % 5 * 50, 77, 0) : Px(200, green, 40, a));
    }
  }
  return AlphaImage(size, size, pixels);
}

std::vector<TRGBQuad> Reduce(TBitmap& image, int colors, TDitherMode mode, bool kmeans = true) {
  TScriptedClockHost host;
  host.KMeans = kmeans;
  ReduceColorsWithAlpha(image, colors, mode, host);
  return image.ColorTable();
}

TEST(AlphaReduction, EveryClearPixelTakesTheOneClearEntryWhateverItsColor) {
  for (const TDitherMode mode :
       {TDitherMode::dmNone, TDitherMode::dmFloydSteinberg, TDitherMode::dmSierra}) {
    TBitmap source = IconImage(24);
    // Taken before Reduce, which overwrites the pixels with indices.
    const TBitmap original = source.Clone();
    const std::vector<TRGBQuad> table = Reduce(source, 16, mode);
    ASSERT_EQ(source.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_TRUE(source.HasAlpha());
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0], (TRGBQuad{0, 0, 0, 0}));
    // A second entry with alpha 0 would waste a place in the table, as entry 0 already stands for
    // all clear pixels.
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_NE(table[i].Reserved, 0) << i;
    const std::vector<uint32_t> pixels = test::PixelsOf(original);
    const std::vector<uint8_t> indices = IndicesOf(source);
    // A nearly clear pixel may find the clear entry nearest too.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // Alpha is the top byte of a 32-bit pixel.
      if ((pixels[i] >> 24) == 0) {
        EXPECT_EQ(indices[i], 0) << i << " " << static_cast<int>(mode);
      }
    }
  }
}

TEST(AlphaReduction, EntriesAreSortedByAlphaSoTheTranslucentOnesComeFirst) {
  TBitmap source = IconImage(32);
  const std::vector<TRGBQuad> table = Reduce(source, 64, TDitherMode::dmSierra);
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_LE(table[i - 1].Reserved, table[i].Reserved) << i;
  }
  // The disc's middle is opaque, so the highest alpha, and with it the last entry, must be exactly
  // 255.
  EXPECT_EQ(table.back().Reserved, 255);
}

TEST(AlphaReduction, FewColorsAreKeptExactlyWithTheirAlpha) {
  // Straight colors whose premultiplied form survives the round trip.
  const std::vector<uint32_t> pixels = {Px(255, 0, 0, 255),    Px(0, 255, 0, 255),
                                        Px(255, 255, 255, 51), Px(1, 2, 3, 0),
                                        Px(0, 0, 255, 255),    Px(9, 9, 9, 0)};
  // Six pixels give five entries, because the two clear ones share entry 0 in spite of their
  // different colors. White at alpha 51 premultiplies to 255 * 51 / 255 = 51 per channel, with
  // nothing lost to rounding.
  TBitmap source = AlphaImage(3, 2, pixels);
  const std::vector<TRGBQuad> table = Reduce(source, 256, TDitherMode::dmFloydSteinberg);
  // By alpha, then by premultiplied value (channel 2 highest).
  const std::vector<TRGBQuad> expected = {
      {0, 0, 0, 0}, {255, 255, 255, 51}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  EXPECT_EQ(table, expected);
  // The indices follow the sorted table and not the order of the pixels: the first pixel, opaque
  // in channel 0, is entry 2.
  EXPECT_EQ(IndicesOf(source), (std::vector<uint8_t>{2, 3, 1, 0, 4, 0}));
}

TEST(AlphaReduction, ANearlyClearPixelSpreadsOnlyTheColorItShows) {
  // A row of nearly clear bright red beside opaque black: diffusing straight
  // colors would push red into the black; premultiplied, almost nothing.
  std::vector<uint32_t> pixels(8, Px(0, 0, 0, 255));
  // Premultiplied, channel 2 of these four pixels is 255 * 2 / 255 = 2, so the error they can pass
  // on to the black ones is tiny.
  std::fill(pixels.begin(), pixels.begin() + 4, Px(0, 0, 255, 2));
  TBitmap source = AlphaImage(8, 1, pixels);
  const std::vector<TRGBQuad> table = Reduce(source, 2, TDitherMode::dmFloydSteinberg);
  const std::vector<uint8_t> indices = IndicesOf(source);
  for (int x = 4; x < 8; ++x) {
    const TRGBQuad& e = table[indices[static_cast<std::size_t>(x)]];
    EXPECT_EQ(e, (TRGBQuad{0, 0, 0, 255})) << x;
  }
}

TEST(AlphaReduction, TheResultIsTheSameOnEveryRun) {
  // Two images are needed, because the first run turns its own into indices.
  TBitmap first = IconImage(40), second = IconImage(40);
  EXPECT_EQ(Reduce(first, 16, TDitherMode::dmSierra), Reduce(second, 16, TDitherMode::dmSierra));
  EXPECT_EQ(IndicesOf(first), IndicesOf(second));
}

TEST(AlphaReduction, LogsThePixelsAndColorsWithAlpha) {
  TBitmap source = IconImage(10);
  TScriptedClockHost host;
  ReduceColorsWithAlpha(source, 16, TDitherMode::dmNone, host);
  ASSERT_EQ(host.Lines.size(), 3u);
  // The 10 x 10 image gives the 100. Only the fixed parts of the lines are compared, and of the
  // third line only that it exists.
  EXPECT_EQ(host.Lines[0].find("100 Pixels / "), 0u);
  EXPECT_NE(host.Lines[0].find(" Colors (with alpha)"), std::string::npos);
  EXPECT_EQ(host.Lines[1].find("Average Error: "), 0u);
}

TEST(AlphaReduction, RefusesAnImageWithoutAlpha) {
  // The fourth byte is 0 here, yet the image is not marked as having alpha; the mark decides, not
  // the bytes.
  TBitmap image = MakeImage(1, 1, {Px(1, 2, 3, 0)});
  TScriptedClockHost host;
  EXPECT_THROW(ReduceColorsWithAlpha(image, 16, TDitherMode::dmNone, host), std::invalid_argument);
}

TEST(AlphaColorCount, ClearPixelsOfAnyColorCountAsOneColorFirst) {
  const TBitmap image = AlphaImage(
      4, 1, {Px(10, 20, 30, 0), Px(200, 0, 0, 0), Px(255, 255, 255, 128), Px(10, 20, 30, 255)});
  // The entries come in order of alpha: 0, 128, 255. The two clear pixels are counted together
  // under color 0, and white at alpha 128 is listed in its premultiplied form, 128 in each
  // channel.
  const std::vector<TAlphaColor> expected = {
      {0, 2}, {MakeAlphaColor(128, 128, 128, 128), 1}, {MakeAlphaColor(10, 20, 30, 255), 1}};
  EXPECT_EQ(CountAlphaColors(image), expected);
}

TEST(AlphaTranslucency, OnlyAPixelBelowFullAlphaCounts) {
  struct TCase {
    uint32_t Pixel;
    bool HasAlpha;
    bool Translucent;
  };
  // The last two rows hold the same pixel and differ only in the mark: without it a fourth byte of
  // 0 means nothing.
  const TCase cases[] = {{Px(1, 2, 3, 255), true, false},
                         {Px(1, 2, 3, 254), true, true},
                         {Px(1, 2, 3, 0), true, true},
                         {Px(1, 2, 3, 0), false, false}};
  for (const TCase& c : cases) {
    // The opaque pixel comes first, so the search has to go past it to find the one under test.
    TBitmap image = MakeImage(2, 1, {Px(0, 0, 0, 255), c.Pixel});
    image.SetHasAlpha(c.HasAlpha);
    EXPECT_EQ(HasTranslucentPixel(image), c.Translucent) << std::hex << c.Pixel;
  }
}

}  // namespace
}  // namespace korvane
