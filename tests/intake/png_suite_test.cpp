// Every PngSuite file against the table of results: the corrupt x*.png
// files fail naming the file; every other file gets the pixel format,
// color table and transparency mark the table gives, and every pixel the
// value that follows from the file's stored samples (read by the plain
// decoder of image_file_walker.h) under the table's rules: 16-bit samples keep
// their high byte, gAMA corrects color values, alpha composites over black.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <cstring>

#include "bitmap_index.h"
#include "errors.h"
#include "image_file_walker.h"
#include "pixel_compare.h"
#include "png_reader.h"
#include "test_data_files.h"
#include "test_data_path.h"

namespace korvane::test {
namespace {

// Checks the PNG reader against expectations worked out separately from each file's stored
// samples. Each sound file is read twice, once by ReadPng and once by DecodePng, and TTableRules
// turns the second result into the expected format, table, mark and pixel bytes. The parameterized
// tests compare the default reading and the one that keeps alpha; a last test compares interlaced
// files with their twins. Format and size are asserted before pixel bytes are read, because the
// byte offsets depend on them.
struct TExpectation {
  TPixelFormat Format = TPixelFormat::pfDevice;
  std::vector<TRGBQuad> Table;
  bool Transparent = false;
  TRGBQuad Mark;
};

// Holds a reference to the decoded file, so that object must outlive the rules; the tests declare
// `raw` just before them.
class TTableRules {
 public:
  explicit TTableRules(const TPngImage& raw) : raw_(raw) {
    // One table serves samples and palette entries alike. With a stored gamma of 100000 the
    // exponent is 1 / 2.2, so 128 becomes 186; with 45455 it is almost exactly 1 and values stay
    // as they are.
    for (int v = 0; v < 256; ++v) {
      gamma_[v] = raw.HasGamma
                      ? static_cast<uint8_t>(std::lround(
                            255.0 * std::pow(v / 255.0, 1.0 / (2.2 * raw.Gamma / 100000.0))))
                      : static_cast<uint8_t>(v);
    }
  }

  // A color value as the image holds it: the high byte, corrected.
  uint8_t Color(uint16_t sample) const {
    return gamma_[raw_.BitDepth == 16 ? sample >> 8 : sample];
  }
  // Alpha takes the high byte as colors do but bypasses gamma_, since gamma applies to color
  // values only.
  uint8_t Alpha(uint16_t sample) const { return raw_.BitDepth == 16 ? sample >> 8 : sample; }

  // A palette stays indexed under tRNS only when exactly one entry is below 255 and that entry is
  // 0, which a single transparent color can express. So {255, 0} gives false, while {0, 0}, {128}
  // and even {255, 255} give true.
  bool PaletteComposited() const {
    if (raw_.ColorType != 3 || !raw_.HasTrns) return false;
    int below = 0;
    bool zero = false;
    for (uint8_t a : raw_.Trns) {
      below += a < 255;
      zero |= a == 0;
    }
    return !(below == 1 && zero);
  }

  TRGBQuad Gray(uint8_t v) const { return {v, v, v, 0}; }

  TExpectation Expect() const {
    TExpectation e;
    const int depth = raw_.BitDepth;
    // Depths 2 and 4 share the 4-bit format; a 2-bit file still expects a table of its own length,
    // not one of 16 entries.
    const TPixelFormat indexed = depth == 1   ? TPixelFormat::pf1bit
                                 : depth == 8 ? TPixelFormat::pf8bit
                                              : TPixelFormat::pf4bit;
    switch (raw_.ColorType) {
      case 3:
        if (PaletteComposited()) {
          e.Format = TPixelFormat::pf32bit;
          break;
        }
        e.Format = indexed;
        for (const auto& c : raw_.Palette)
          e.Table.push_back({gamma_[c.Blue], gamma_[c.Green], gamma_[c.Red], 0});
        // Reached only when the palette is not composited, so a tRNS list here has a single 0 and
        // the first one found is the mark.
        for (std::size_t i = 0; raw_.HasTrns && i < raw_.Trns.size(); ++i) {
          if (raw_.Trns[i] == 0) {
            e.Transparent = true;
            e.Mark = e.Table[i];
            break;
          }
        }
        break;
      case 0:
        if (depth < 8) {
          e.Format = indexed;
          const int top = (1 << depth) - 1;
          // Spreads the gray levels evenly over 0 to 255 before correction: at depth 2, top is 3
          // and the levels are 0, 85, 170 and 255.
          for (int i = 0; i <= top; ++i) e.Table.push_back(Gray(gamma_[i * 255 / top]));
          // Below 8 bits the tRNS sample is itself a gray level, and so directly an index into the
          // table just built.
          if (raw_.HasTrns) e.Mark = e.Table[raw_.TrnsSample(0)];
        } else {
          e.Format = TPixelFormat::pf24bit;
          if (raw_.HasTrns) e.Mark = Gray(Color(raw_.TrnsSample(0)));
        }
        e.Transparent = raw_.HasTrns;
        break;
      case 2:
        e.Format = TPixelFormat::pf24bit;
        e.Transparent = raw_.HasTrns;
        if (raw_.HasTrns) {
          // tRNS stores red, green, blue and the quad starts with blue, hence the indices 2, 1, 0.
          // At 16 bits the mark keeps high bytes only, so 0x1234 and 0x12FF give the same mark.
          e.Mark = {Color(raw_.TrnsSample(2)), Color(raw_.TrnsSample(1)), Color(raw_.TrnsSample(0)),
                    0};
        }
        break;
      default: e.Format = TPixelFormat::pf32bit; break;
    }
    return e;
  }

  // The four bytes of a direct pixel (the fourth unused for 24 bits).
  TRGBQuad Pixel(uint32_t x, uint32_t y) const {
    auto s = [&](int c) { return raw_.Sample(x, y, c); };
    switch (raw_.ColorType) {
      case 0: return Gray(Color(s(0)));
      case 2: return {Color(s(2)), Color(s(1)), Color(s(0)), 0};
      case 3: {
        const unsigned index = s(0);
        if (index >= raw_.Palette.size()) return {};
        // A tRNS list may be shorter than the palette; the entries past its end are opaque.
        const unsigned a = index < raw_.Trns.size() ? raw_.Trns[index] : 255;
        // This rounding differs from the one for alpha channels below: alpha 1 on color 1 gives (1
        // + 255) / 256 = 1 here, but (1 + 127) / 255 = 0 there. Alpha 255 leaves every color
        // unchanged.
        auto mix = [&](uint8_t c) { return static_cast<uint8_t>((a * gamma_[c] + 255) / 256); };
        const auto& c = raw_.Palette[index];
        return {mix(c.Blue), mix(c.Green), mix(c.Red), 0};
      }
      default: {
        const bool gray = raw_.ColorType == 4;
        const unsigned a = Alpha(s(gray ? 1 : 3));
        auto mix = [&](uint16_t c) { return static_cast<uint8_t>((a * Color(c) + 127) / 255); };
        return gray ? TRGBQuad{mix(s(0)), mix(s(0)), mix(s(0)), static_cast<uint8_t>(a)}
                    : TRGBQuad{mix(s(2)), mix(s(1)), mix(s(0)), static_cast<uint8_t>(a)};
      }
    }
  }

 private:
  const TPngImage& raw_;
  uint8_t gamma_[256];
};

// Stops after five mismatches so that a wholly wrong image doesn't flood the log. The caller must
// already have matched size and format.
void ExpectPixels(const TBitmap& image, const TPngImage& raw, const TTableRules& rules) {
  int mismatches = 0;
  for (uint32_t y = 0; y < raw.Height && mismatches < 5; ++y) {
    for (uint32_t x = 0; x < raw.Width && mismatches < 5; ++x) {
      const int px = static_cast<int>(x), py = static_cast<int>(y);
      if (IsIndexed(image.PixelFormat())) {
        // Indexed images are compared by index, not color; the colors are covered by the caller's
        // separate check of the color table.
        const unsigned expected = raw.Sample(x, y, 0);
        if (IndexAt(image, px, py) != expected) {
          ADD_FAILURE() << "index at " << x << "," << y << ": " << IndexAt(image, px, py)
                        << " != " << expected;
          ++mismatches;
        }
        continue;
      }
      const int bytes = image.PixelFormat() == TPixelFormat::pf32bit ? 4 : 3;
      const TRGBQuad e = rules.Pixel(x, y);
      const uint8_t expected[4] = {e.Blue, e.Green, e.Red, e.Reserved};
      const uint8_t* actual = image.ScanLine(py) + bytes * px;
      for (int c = 0; c < bytes; ++c) {
        if (actual[c] != expected[c]) {
          ADD_FAILURE() << "pixel " << x << "," << y << " byte " << c << ": " << int(actual[c])
                        << " != " << int(expected[c]);
          ++mismatches;
          // One failure per pixel is enough, so the remaining bytes are skipped and the count
          // stays a count of pixels.
          break;
        }
      }
    }
  }
}

class PngSuite : public testing::TestWithParam<std::string> {};

TEST_P(PngSuite, DecodesAsTheTableSays) {
  const std::string name = GetParam();
  const std::vector<uint8_t> bytes = ReadTestFile("pngsuite/" + name);
  if (name.starts_with("x")) {
    try {
      ReadPng(bytes, name);
      FAIL() << "a corrupt file decoded";
    } catch (const TDecodeError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(name + ": ")) << e.what();
    }
    return;
  }
  const TBitmap image = ReadPng(bytes, name);
  const TPngImage raw = DecodePng(bytes);
  const TTableRules rules(raw);
  const TExpectation expected = rules.Expect();
  ASSERT_EQ(image.Width(), static_cast<int>(raw.Width));
  ASSERT_EQ(image.Height(), static_cast<int>(raw.Height));
  ASSERT_EQ(image.PixelFormat(), expected.Format);
  EXPECT_EQ(image.ColorTable(), expected.Table);
  EXPECT_EQ(image.Transparent(), expected.Transparent);
  // Without transparency the expected mark is just its default value, so it is not compared.
  if (expected.Transparent) {
    EXPECT_EQ(image.TransparentColor(), expected.Mark);
  }
  ExpectPixels(image, raw, rules);
}

// The name generator is needed because googletest allows no dots in parameterized test names; the
// resulting names must also be unique.
INSTANTIATE_TEST_SUITE_P(Files, PngSuite, testing::ValuesIn(TestDataFiles("pngsuite", ".png")),
                         [](const auto& info) { return TestNameOf(info.param); });

// Asked to keep transparency, a file with an alpha channel, with a tRNS
// color (gray of 8 or 16 bits, truecolor) or with a palette that would be
// composited comes out as 32-bit straight color and alpha: the colors
// corrected as always, alpha as stored (a tRNS color matching all of a
// pixel's full samples is alpha 0). Every other file reads exactly as
// without the request.
struct TStraight {
  uint8_t C[4];
};

TStraight StraightPixel(const TPngImage& raw, const TTableRules& rules, uint32_t x, uint32_t y) {
  auto s = [&](int c) { return raw.Sample(x, y, c); };
  switch (raw.ColorType) {
    case 0:
    case 2: {
      const bool gray = raw.ColorType == 0;
      bool clear = raw.HasTrns;
      // Compares full samples, so 16-bit values differing only in the low byte do not match.
      // TrnsSample is called even once `clear` is false, so gray and truecolor files may come here
      // only with a tRNS chunk, which the caller's `alpha` condition ensures.
      for (int c = 0; c < (gray ? 1 : 3); ++c) clear &= s(c) == raw.TrnsSample(c);
      const uint8_t a = clear ? 0 : 255;
      return gray ? TStraight{{rules.Color(s(0)), rules.Color(s(0)), rules.Color(s(0)), a}}
                  : TStraight{{rules.Color(s(2)), rules.Color(s(1)), rules.Color(s(0)), a}};
    }
    case 3: {
      const unsigned index = s(0);
      // An index beyond the palette is expected as transparent black, not opaque black.
      if (index >= raw.Palette.size()) return {{0, 0, 0, 0}};
      const uint8_t a = index < raw.Trns.size() ? raw.Trns[index] : 255;
      const TRgb& c = raw.Palette[index];
      const TTableRules& r = rules;
      // The palette entries are 8-bit values, corrected like samples.
      return {{r.Color(c.Blue), r.Color(c.Green), r.Color(c.Red), a}};
    }
    default: {
      const bool gray = raw.ColorType == 4;
      const uint8_t a = rules.Alpha(s(gray ? 1 : 3));
      return gray ? TStraight{{rules.Color(s(0)), rules.Color(s(0)), rules.Color(s(0)), a}}
                  : TStraight{{rules.Color(s(2)), rules.Color(s(1)), rules.Color(s(0)), a}};
    }
  }
}

TEST_P(PngSuite, KeepsAlphaWhereAskedAndNothingElseChanges) {
  const std::string name = GetParam();
  if (name.starts_with("x")) return;
  const std::vector<uint8_t> bytes = ReadTestFile("pngsuite/" + name);
  const TBitmap plain = ReadPng(bytes, name);
  const TBitmap kept = ReadPng(bytes, name, nullptr, true);
  const TPngImage raw = DecodePng(bytes);
  const TTableRules rules(raw);
  // Gray below 8 bits with tRNS is left out: it keeps its color table and transparency mark even
  // when alpha is asked for.
  const bool alpha =
      raw.ColorType == 4 || raw.ColorType == 6 ||
      (raw.HasTrns && (raw.ColorType == 2 || (raw.ColorType == 0 && raw.BitDepth >= 8))) ||
      rules.PaletteComposited();
  EXPECT_FALSE(plain.HasAlpha());
  ASSERT_EQ(kept.HasAlpha(), alpha);
  if (!alpha) {
    ASSERT_EQ(kept.PixelFormat(), plain.PixelFormat());
    EXPECT_EQ(kept.ColorTable(), plain.ColorTable());
    EXPECT_EQ(kept.Transparent(), plain.Transparent());
    for (int y = 0; y < plain.Height(); ++y) {
      // Compares whole strides, so any padding at the end of a row must be equal too.
      ASSERT_EQ(0, std::memcmp(kept.ScanLine(y), plain.ScanLine(y), plain.Stride())) << y;
    }
    return;
  }
  ASSERT_EQ(kept.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_FALSE(kept.Transparent());
  int mismatches = 0;
  for (uint32_t y = 0; y < raw.Height && mismatches < 5; ++y) {
    for (uint32_t x = 0; x < raw.Width && mismatches < 5; ++x) {
      const TStraight e = StraightPixel(raw, rules, x, y);
      const uint8_t* actual = kept.ScanLine(static_cast<int>(y)) + 4 * x;
      if (std::memcmp(actual, e.C, 4) != 0) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(actual[0]) << " "
                      << int(actual[1]) << " " << int(actual[2]) << " " << int(actual[3])
                      << " != " << int(e.C[0]) << " " << int(e.C[1]) << " " << int(e.C[2]) << " "
                      << int(e.C[3]);
        ++mismatches;
      }
    }
  }
}

// Interlacing changes only the order in which pixels are stored.
TEST(PngSuitePairs, InterlacedFilesEqualTheirNonInterlacedTwins) {
  for (const std::string& name : TestDataFiles("pngsuite", ".png")) {
    // The fifth letter of a PngSuite name tells interlaced from not: basi0g01.png pairs with
    // basn0g01.png. The size test comes first because it guards name[4].
    if (name.size() < 5 || name[4] != 'i' || name.starts_with("x")) continue;
    std::string twin = name;
    twin[4] = 'n';
    if (!std::filesystem::exists(TestDataPath("pngsuite/" + twin))) continue;
    SCOPED_TRACE(name);
    const TBitmap a = ReadPng(ReadTestFile("pngsuite/" + name), name);
    const TBitmap b = ReadPng(ReadTestFile("pngsuite/" + twin), twin);
    ASSERT_EQ(a.PixelFormat(), b.PixelFormat());
    EXPECT_EQ(a.ColorTable(), b.ColorTable());
    // Differing sizes fail here as well, since MaxChannelDifference then returns -1.
    EXPECT_EQ(MaxChannelDifference(a, b), 0);
  }
}

}  // namespace
}  // namespace korvane::test
