// The engine against the plain reference, bit for bit, on small images for
// every color count, dither mode and K-means setting, and on one to four
// threads: the guard that keeps the optimised and the shared stages honest.
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "NColorReduction.h"
#include "engine_test_support.h"
#include "reference_reduction.h"

namespace korvane {
namespace {

using test::MakeImage;
using test::Px;

struct TImageCase {
  const char* name;
  TBitmap (*make)();
};

TBitmap Noise() { return test::NoiseImage(13, 11, 21); }
TBitmap Photo() { return test::PhotoLikeImage(40, 30, 22); }
TBitmap WidePhoto() { return test::PhotoLikeImage(61, 3, 23); }
// Narrower than the distance by which a row's diffusion trails the row above.
TBitmap Narrow() { return test::NoiseImage(2, 9, 24); }
TBitmap Column() { return test::PhotoLikeImage(1, 10, 25); }
// Wider than the stretch after which a group of rows tells the group below
// how far it has got, but too narrow for the diffusion to be shared: it is
// mapped on one thread, and its last row is a group of its own.
TBitmap Band() { return test::PhotoLikeImage(150, 9, 26); }
// Wide enough for the diffusion to be shared, with four groups of rows and
// a short fifth: the groups follow each other inside rows, each a few
// hundred pixels behind the one above, and on two threads each thread takes
// turns.
TBitmap Wave() { return test::PhotoLikeImage(700, 37, 31); }
// Narrow and tall: many groups of rows, each only a few pixels long.
TBitmap Tall() { return test::PhotoLikeImage(3, 41, 27); }
TBitmap OneRow() { return test::PhotoLikeImage(70, 1, 28); }
// 24-bit input: counted as it is, then converted on a helper thread while
// the palette is built.
TBitmap Bands24() {
  TBitmap image = test::PhotoLikeImage(45, 37, 30);
  image.SetPixelFormat(TPixelFormat::pf24bit);
  return image;
}

// Few colors, many repeats: the split stops early and colors differ only in
// their fourth byte, so the cache keeps trading slots.
TBitmap FewColors() {
  const uint32_t colors[] = {Px(10, 20, 30), Px(10, 20, 30, 9), Px(200, 10, 0),
                             Px(0, 0, 0),    Px(128, 128, 127), Px(255, 255, 255)};
  std::vector<uint32_t> pixels;
  pixels.reserve(9 * 7);
  for (int i = 0; i < 9 * 7; ++i) pixels.push_back(colors[(i * i + i / 5) % 6]);
  return MakeImage(9, 7, pixels);
}

// Dark noise: many colors nearest to the black entries past N.
TBitmap Dark() {
  std::vector<uint32_t> pixels;
  uint32_t state = 7;
  for (int i = 0; i < 17 * 13; ++i) {
    state = state * 1103515245u + 12345u;
    pixels.push_back(Px(state >> 8 & 15, state >> 12 & 7, state >> 16 & 31, state >> 24));
  }
  return MakeImage(17, 13, pixels);
}

// Values on a coarse grid: whole-number and half means, equal spreads.
TBitmap Grid() {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) pixels.push_back(Px(x % 4 * 85, y % 3 * 127, (x + y) % 2 * 255));
  }
  return MakeImage(12, 12, pixels);
}

const TImageCase kImages[] = {
    {"Noise", Noise},   {"Photo", Photo},     {"WidePhoto", WidePhoto}, {"Narrow", Narrow},
    {"Column", Column}, {"Band", Band},       {"Wave", Wave},           {"Tall", Tall},
    {"OneRow", OneRow}, {"Bands24", Bands24}, {"FewColors", FewColors}, {"Dark", Dark},
    {"Grid", Grid}};

using TParam = std::tuple<int, int, int, bool>;  // image, colors, dither, K-means

std::string CaseName(const TParam& p) {
  return std::string(kImages[std::get<0>(p)].name) + "_" + std::to_string(std::get<1>(p)) +
         "_Dither" + std::to_string(std::get<2>(p)) + (std::get<3>(p) ? "_KMeans" : "_Plain");
}

class AgainstReference : public testing::TestWithParam<TParam> {};

TEST_P(AgainstReference, SamePaletteIndicesAndLog) {
  const auto [image, colors, dither, kmeans] = GetParam();
  const TBitmap source = kImages[image].make();
  TBitmap pixels32 = source.Clone();
  pixels32.SetPixelFormat(TPixelFormat::pf32bit);
  const auto expected = test::ReferenceReduce(test::PixelsOf(pixels32), source.Width(),
                                              source.Height(), colors, dither, kmeans);
  TPalette table(256, 0);
  std::copy(expected.palette.begin(), expected.palette.end(), table.begin());
  char line[64];
  std::snprintf(line, sizeof line, "Average Error: %.3Lf", ToLongDouble(expected.averageError));

  for (int threads = 1; threads <= 4; ++threads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    TBitmap result = source.Clone();
    test::TScriptedClockHost host;
    host.KMeans = kmeans;
    ReduceColors(result, colors, static_cast<TDitherMode>(dither), host, threads);

    EXPECT_EQ(test::TableAsPalette(result), table);
    EXPECT_EQ(test::IndicesOf(result), expected.indices);
    ASSERT_EQ(host.Lines.size(), 3u);
    EXPECT_EQ(host.Lines[1], line);
    EXPECT_EQ(host.Lines[0], std::to_string(source.Width() * source.Height()) + " Pixels / " +
                                 std::to_string(expected.distinct) + " Colors");
  }
}

INSTANTIATE_TEST_SUITE_P(AllSettings, AgainstReference,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kImages))),
                                          testing::Values(256, 64, 16, 4), testing::Values(0, 1, 2),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<TParam>& info) {
                           return CaseName(info.param);
                         });

}  // namespace
}  // namespace korvane
