// The BMP Suite: every "good" file decodes, the "questionable" ones decode
// or fail cleanly as listed, and the "bad" ones fail with an error naming
// the file, except where the damage lies in a field the reader has no use
// for. Decoded pixels are compared with the suite's reference renderings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "bmp_reader.h"
#include "errors.h"
#include "pixel_compare.h"
#include "png_reader.h"
#include "test_data_files.h"
#include "test_data_path.h"

namespace korvane::test {
namespace {

constexpr TPixelFormat k1 = TPixelFormat::pf1bit;
constexpr TPixelFormat k4 = TPixelFormat::pf4bit;
constexpr TPixelFormat k8 = TPixelFormat::pf8bit;
constexpr TPixelFormat k15 = TPixelFormat::pf15bit;
constexpr TPixelFormat k16 = TPixelFormat::pf16bit;
constexpr TPixelFormat k24 = TPixelFormat::pf24bit;
constexpr TPixelFormat k32 = TPixelFormat::pf32bit;
constexpr TPixelFormat kFails = TPixelFormat::pfDevice;

struct TBmpCase {
  const char* File;
  TPixelFormat Format;    // kFails: a TDecodeError naming the file
  const char* Reference;  // in ref/, or null where none applies
  // Channels of fewer or more than 8 bits may be scaled with either
  // rounding; references of 8-bit channels must match exactly.
  int Tolerance;
};

std::ostream& operator<<(std::ostream& out, const TBmpCase& c) { return out << c.File; }

const TBmpCase kCases[] = {
    {"g/pal1.bmp", k1, "pal1.png", 0},
    {"g/pal1bg.bmp", k1, "pal1bg.png", 0},
    {"g/pal1wb.bmp", k1, "pal1.png", 0},
    {"g/pal4.bmp", k4, "pal4.png", 0},
    {"g/pal4gs.bmp", k4, "pal4gs.png", 0},
    {"g/pal4rle.bmp", k32, "pal4.png", 0},
    {"g/pal8-0.bmp", k8, "pal8.png", 0},
    {"g/pal8.bmp", k8, "pal8.png", 0},
    {"g/pal8gs.bmp", k8, "pal8gs.png", 0},
    {"g/pal8nonsquare.bmp", k8, "pal8nonsquare-e.png", 0},
    {"g/pal8os2.bmp", k8, "pal8.png", 0},
    {"g/pal8rle.bmp", k32, "pal8.png", 0},
    {"g/pal8topdown.bmp", k8, "pal8.png", 0},
    {"g/pal8v4.bmp", k8, "pal8.png", 0},
    {"g/pal8v5.bmp", k8, "pal8.png", 0},
    {"g/pal8w124.bmp", k8, "pal8w124.png", 0},
    {"g/pal8w125.bmp", k8, "pal8w125.png", 0},
    {"g/pal8w126.bmp", k8, "pal8w126.png", 0},
    {"g/rgb16-565.bmp", k16, "rgb16-565.png", 1},
    {"g/rgb16-565pal.bmp", k16, "rgb16-565.png", 1},
    {"g/rgb16.bmp", k15, "rgb16.png", 1},
    {"g/rgb16bfdef.bmp", k32, "rgb16.png", 1},
    {"g/rgb24.bmp", k24, "rgb24.png", 0},
    {"g/rgb24pal.bmp", k24, "rgb24.png", 0},
    {"g/rgb32.bmp", k32, "rgb24.png", 0},
    {"g/rgb32bf.bmp", k32, "rgb24.png", 0},
    {"g/rgb32bfdef.bmp", k32, "rgb24.png", 0},

    {"q/pal1huffmsb.bmp", kFails, nullptr, 0},  // OS/2 Huffman coding
    {"q/pal1p1.bmp", k1, "pal1p1.png", 0},
    {"q/pal2.bmp", k4, "pal2.png", 0},
    {"q/pal2color.bmp", k4, "pal2color.png", 0},
    // Pixels the run-length codes skip stay black.
    {"q/pal4rlecut.bmp", k32, "pal4rlecut-b.png", 0},
    {"q/pal4rletrns.bmp", k32, "pal4rletrns-b.png", 0},
    {"q/pal8offs.bmp", k8, "pal8.png", 0},
    {"q/pal8os2-hs.bmp", k8, "pal8.png", 0},
    {"q/pal8os2-sz.bmp", k8, "pal8.png", 0},
    {"q/pal8os2sp.bmp", k8, "pal8.png", 0},
    {"q/pal8os2v2-16.bmp", k8, "pal8.png", 0},
    {"q/pal8os2v2-40sz.bmp", k8, "pal8.png", 0},
    {"q/pal8os2v2-sz.bmp", k8, "pal8.png", 0},
    {"q/pal8os2v2.bmp", k8, "pal8.png", 0},
    {"q/pal8oversizepal.bmp", k8, "pal8.png", 0},
    {"q/pal8rlecut.bmp", k32, "pal8rlecut-b.png", 0},
    {"q/pal8rletrns.bmp", k32, "pal8rletrns-b.png", 0},
    {"q/rgb16-231.bmp", k32, "rgb16-231.png", 0},
    {"q/rgb16-3103.bmp", k32, "rgb16-3103.png", 1},
    {"q/rgb16faketrns.bmp", k15, "rgb16.png", 1},
    {"q/rgb24jpeg.bmp", kFails, nullptr, 0},
    {"q/rgb24largepal.bmp", k24, "rgb24.png", 0},
    {"q/rgb24lprof.bmp", k24, "rgb24.png", 0},
    {"q/rgb24png.bmp", kFails, nullptr, 0},
    {"q/rgb24prof.bmp", k24, "rgb24.png", 0},
    {"q/rgb24prof2.bmp", k24, nullptr, 0},  // its reference applies the color profile
    {"q/rgb24rle24.bmp", kFails, nullptr, 0},
    {"q/rgb32-111110.bmp", k32, "rgb24.png", 1},
    {"q/rgb32-7187.bmp", k32, "rgb32-7187.png", 1},
    {"q/rgb32-xbgr.bmp", k32, "rgb24.png", 0},
    {"q/rgb32fakealpha.bmp", k32, "rgb24.png", 0},
    {"q/rgb32h52.bmp", k32, "rgb24.png", 0},
    {"q/rgba16-1924.bmp", k32, "rgba16-1924.png", 1},
    {"q/rgba16-4444.bmp", k32, "rgba16-4444.png", 1},
    {"q/rgba16-5551.bmp", k32, nullptr, 0},  // its reference shows the alpha
    {"q/rgba32-1.bmp", k32, "rgba32.png", 0},
    {"q/rgba32-1010102.bmp", k32, "rgba32-1010102.png", 1},
    {"q/rgba32-2.bmp", k32, "rgba32.png", 0},
    {"q/rgba32-61754.bmp", k32, "rgba32-61754.png", 1},
    {"q/rgba32-81284.bmp", k32, "rgba32-81284.png", 1},
    {"q/rgba32abf.bmp", k32, "rgba32.png", 0},
    {"q/rgba32h56.bmp", k32, "rgba32.png", 0},
    {"q/rgba64.bmp", kFails, nullptr, 0},

    {"b/badbitcount.bmp", kFails, nullptr, 0},
    // The image size, resolution and file size fields are not needed to
    // read the pixels, so a wrong value in them is no reason to refuse.
    {"b/badbitssize.bmp", k1, "pal1.png", 0},
    {"b/baddens1.bmp", k1, "pal1.png", 0},
    {"b/baddens2.bmp", k1, "pal1.png", 0},
    {"b/badfilesize.bmp", k1, "pal1.png", 0},
    {"b/badheadersize.bmp", kFails, nullptr, 0},
    {"b/badpalettesize.bmp", kFails, nullptr, 0},
    {"b/badplanes.bmp", kFails, nullptr, 0},
    {"b/badrle.bmp", kFails, nullptr, 0},
    {"b/badrle4.bmp", kFails, nullptr, 0},
    {"b/badrle4bis.bmp", kFails, nullptr, 0},
    {"b/badrle4ter.bmp", kFails, nullptr, 0},
    {"b/badrlebis.bmp", kFails, nullptr, 0},
    {"b/badrleter.bmp", kFails, nullptr, 0},
    {"b/badwidth.bmp", kFails, nullptr, 0},
    // Indices beyond the color table stay as stored; the writers and the
    // format conversion treat them as they treat any such index.
    {"b/pal8badindex.bmp", k8, nullptr, 0},
    {"b/reallybig.bmp", kFails, nullptr, 0},
    {"b/rgb16-880.bmp", k32, "rgb16-880.png", 0},
    {"b/rletopdown.bmp", kFails, nullptr, 0},
    {"b/shortfile.bmp", kFails, nullptr, 0},
};

class BmpSuite : public testing::TestWithParam<TBmpCase> {};

TEST_P(BmpSuite, DecodesOrFailsCleanly) {
  const TBmpCase& c = GetParam();
  const std::string path = std::string("bmpsuite/") + c.File;
  const std::vector<uint8_t> bytes = ReadTestFile(path);
  if (c.Format == kFails) {
    try {
      ReadBmp(bytes, c.File);
      FAIL() << "decoded";
    } catch (const TDecodeError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(std::string(c.File) + ": ")) << e.what();
    }
    return;
  }
  const TBitmap image = ReadBmp(bytes, c.File);
  EXPECT_EQ(image.PixelFormat(), c.Format);
  EXPECT_EQ(IsIndexed(image.PixelFormat()), image.HasPalette());
  EXPECT_FALSE(image.Transparent());
  if (c.Reference == nullptr) return;
  const std::string refName = c.Reference;
  const TBitmap reference = ReadPng(ReadTestFile("bmpsuite/ref/" + refName), refName);
  // A reference with alpha is compared where it is opaque; its alpha is
  // then also the file's, when the file has an alpha mask.
  const bool refAlpha = reference.PixelFormat() == TPixelFormat::pf32bit;
  const TBitmap refPixels = AsThirtyTwoBit(reference);
  const int difference = MaxChannelDifference(image, reference, refAlpha ? &refPixels : nullptr);
  EXPECT_GE(difference, 0) << "size differs from " << refName;
  EXPECT_LE(difference, c.Tolerance) << "against " << refName;
  if (!refAlpha || difference < 0) return;
  ASSERT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
  int alphaDifference = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      alphaDifference = std::max(alphaDifference, std::abs(image.ScanLine(y)[4 * x + 3] -
                                                           refPixels.ScanLine(y)[4 * x + 3]));
    }
  }
  EXPECT_LE(alphaDifference, c.Tolerance) << "alpha against " << refName;
}

INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, testing::ValuesIn(kCases), [](const auto& info) {
  const std::string file = info.param.File;
  return std::string(1, file[0]) + "_" + TestNameOf(file.substr(2));
});

// The table above is meant to list the whole suite.
TEST(BmpSuiteListing, EveryFileOfTheSuiteIsListed) {
  for (const char* folder : {"g", "q", "b"}) {
    for (const std::string& name : TestDataFiles(std::string("bmpsuite/") + folder, ".bmp")) {
      const std::string file = std::string(folder) + "/" + name;
      const bool listed = std::any_of(std::begin(kCases), std::end(kCases),
                                      [&](const TBmpCase& c) { return file == c.File; });
      EXPECT_TRUE(listed) << file;
    }
  }
}

// Without bit fields the fourth byte of a 32-bit pixel is kept as stored.
TEST(BmpSuitePixels, FakeAlphaKeepsTheStoredFourthByte) {
  const std::vector<uint8_t> bytes = ReadTestFile("bmpsuite/q/rgb32fakealpha.bmp");
  const TBitmap image = ReadBmp(bytes, "rgb32fakealpha.bmp");
  const std::size_t offset = bytes[10] | (bytes[11] << 8);
  // The first stored row is the bottom one.
  const uint8_t* bottom = image.ScanLine(image.Height() - 1);
  for (int x = 0; x < image.Width(); ++x) {
    ASSERT_EQ(bottom[4 * x + 3], bytes[offset + 4 * x + 3]) << x;
  }
}

TEST(BmpSuitePixels, IndexedFilesKeepTheirOwnColorTable) {
  const TBitmap image = ReadBmp(ReadTestFile("bmpsuite/g/pal8.bmp"), "pal8.bmp");
  EXPECT_EQ(image.ColorTable().size(), 252u);
  const TBitmap os2 = ReadBmp(ReadTestFile("bmpsuite/g/pal8os2.bmp"), "pal8os2.bmp");
  ASSERT_EQ(os2.ColorTable().size(), 256u);
  // The 3-byte entries widened: the same colors as the 4-byte table.
  for (std::size_t i = 0; i < 252; ++i) EXPECT_EQ(os2.ColorTable()[i], image.ColorTable()[i]) << i;
  EXPECT_EQ(ReadBmp(ReadTestFile("bmpsuite/q/pal1p1.bmp"), "p").ColorTable().size(), 1u);
}

}  // namespace
}  // namespace korvane::test
