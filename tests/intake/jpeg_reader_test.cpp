// The JPEG samples against their reference renderings. The references come
// from another decoder with another inverse DCT, and gray results are
// dithered to 236 levels, so the comparison allows a few levels per pixel
// and a small mean; a wrong color conversion or component order is far
// beyond either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "bitmap_index.h"
#include "errors.h"
#include "image_limits.h"
#include "jpeg_file_builder.h"
#include "jpeg_reader.h"
#include "pixel_compare.h"
#include "png_reader.h"
#include "test_data_files.h"
#include "test_data_path.h"

namespace korvane::test {
namespace {

// One sample and what it must decode to; MeanTolerance bounds the average difference over all
// color channels, in levels of 0 to 255.
struct TJpegCase {
  const char* File;  // without extension; the reference is the same name .png
  TPixelFormat Format;
  double MeanTolerance;
};

// GoogleTest prints a failing parameter through this, as the file name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TJpegCase& c) { return out << c.File; }

// The 8-bit rows allow a mean of 1.0 because their 236 gray levels lie 1 or 2 apart; the 24-bit
// rows get 0.25.
const TJpegCase kCases[] = {
    {"16bit-qtables", TPixelFormat::pf24bit, 0.25},
    {"grayscale_16x24_sampling2x2", TPixelFormat::pf8bit, 1.0},
    {"jpg-cmyk-1", TPixelFormat::pf24bit, 0.25},
    {"jpg-cmyk-2", TPixelFormat::pf24bit, 0.25},
    {"jpg-gray", TPixelFormat::pf8bit, 1.0},
    {"jpg-progressive", TPixelFormat::pf24bit, 0.25},
    {"jpg-size-17x17", TPixelFormat::pf24bit, 0.25},
    {"jpg-size-1x1", TPixelFormat::pf24bit, 0.25},
    {"jpg-size-33x33", TPixelFormat::pf24bit, 0.25},
    {"jpg-size-7x7", TPixelFormat::pf24bit, 0.25},
    {"non-interleaved-mcu", TPixelFormat::pf24bit, 0.25},
    {"partial_progressive", TPixelFormat::pf24bit, 0.25},
    {"progressive3", TPixelFormat::pf24bit, 0.25},
    {"restarts", TPixelFormat::pf24bit, 0.25},
    {"rgb", TPixelFormat::pf24bit, 0.25},
    {"ycck", TPixelFormat::pf24bit, 0.25},
};

constexpr int kMaxTolerance = 4;

class JpegSamples : public testing::TestWithParam<TJpegCase> {};

// The format is checked first because the conversion to 32 bits would hide a wrong one, and the
// sizes must agree because the loops index both images by the size of one. The worst difference
// catches a local error, the mean a slight shift of the whole picture, such as every channel off
// by 2.
TEST_P(JpegSamples, MatchTheReferenceRendering) {
  const TJpegCase& c = GetParam();
  const std::string name = std::string(c.File) + ".jpg";
  const TBitmap image = ReadJpeg(ReadTestFile("jpeg/" + name), name);
  ASSERT_EQ(image.PixelFormat(), c.Format);
  const TBitmap reference = ReadPng(ReadTestFile(std::string("jpeg/") + c.File + ".png"), c.File);
  ASSERT_EQ(image.Width(), reference.Width());
  ASSERT_EQ(image.Height(), reference.Height());
  const TBitmap a = AsThirtyTwoBit(image);
  const TBitmap b = AsThirtyTwoBit(reference);
  int worst = 0;
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int i = 0; i < 4 * a.Width(); ++i) {
      // Positions 0, 1 and 2 of each group of four are blue, green and red; the fourth byte is no
      // color and stays out of the sum.
      if (i % 4 == 3) continue;
      const int d = std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]);
      worst = std::max(worst, d);
      sum += d;
    }
  }
  EXPECT_LE(worst, kMaxTolerance);
  // For the 1 x 1 sample the divisor is 3, so a mean of 0.25 allows a sum of 0.75, which leaves no
  // room for even one level. At 17 x 17 the divisor is 867 and the sum may reach 216.
  EXPECT_LE(sum / (3.0 * a.Width() * a.Height()), c.MeanTolerance);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegSamples, testing::ValuesIn(kCases), [](const auto& info) {
  // Test names may hold only letters, digits and underscores: "jpg-size-17x17" becomes
  // "jpgsize17x17". The extension is added because TestNameOf cuts at the last dot.
  return TestNameOf(std::string(info.param.File) + ".jpg");
});

TEST(JpegGray, QuantizedTo236EvenlySpacedLevels) {
  const TBitmap image = ReadJpeg(ReadTestFile("jpeg/jpg-gray.jpg"), "jpg-gray.jpg");
  ASSERT_EQ(image.PixelFormat(), TPixelFormat::pf8bit);
  const std::vector<TRGBQuad>& table = image.ColorTable();
  ASSERT_EQ(table.size(), 236u);
  EXPECT_EQ(table.front().Blue, 0);
  EXPECT_EQ(table.back().Blue, 255);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Blue, table[i].Green);
    EXPECT_EQ(table[i].Blue, table[i].Red);
    // 255 levels of range over 235 steps: each step is 1 or 2.
    if (i == 0) continue;
    const int step = table[i].Blue - table[i - 1].Blue;
    // With the ends at 0 and 255, a table that passes has 215 steps of 1 and 20 steps of 2: 215 +
    // 40 = 255.
    EXPECT_TRUE(step == 1 || step == 2) << i;
  }
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) ASSERT_LT(IndexAt(image, x, y), 236u);
  }
}

// Averages over the raw row bytes, so both images must have three bytes a pixel and the same
// nonzero size; the caller asserts the equal size first.
double MeanDifference(const TBitmap& a, const TBitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int i = 0; i < 3 * a.Width(); ++i) sum += std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]);
  }
  return sum / (3.0 * a.Width() * a.Height());
}

// The arithmetic-coded sample is the classic test image encoded separately:
// the same picture within the loss of its own encoding.
TEST(JpegCoding, ArithmeticCodedFileDecodesToThePicture) {
  const TBitmap arithmetic = ReadJpeg(ReadTestFile("jpeg/testimgari.jpg"), "testimgari.jpg");
  const TBitmap huffman = ReadJpeg(ReadTestFile("jpeg/testorig.jpg"), "testorig.jpg");
  ASSERT_EQ(arithmetic.PixelFormat(), TPixelFormat::pf24bit);
  ASSERT_EQ(arithmetic.Width(), huffman.Width());
  ASSERT_EQ(arithmetic.Height(), huffman.Height());
  EXPECT_LT(MeanDifference(arithmetic, huffman), 0.5);
}

// Returns the decode error's message, or "decoded" when there was none, a text that fails the
// callers' checks for the file name. An exception of another type passes through and fails the
// test.
std::string DecodeError(const std::vector<uint8_t>& bytes, const std::string& name) {
  try {
    ReadJpeg(bytes, name);
  } catch (const TDecodeError& e) {
    return e.what();
  }
  return "decoded";
}

TEST(JpegDamage, UnreadableFilesFailWithLibjpegsMessage) {
  const std::string twelveBit = DecodeError(ReadTestFile("jpeg/monkey12.jpg"), "monkey12.jpg");
  EXPECT_TRUE(twelveBit.starts_with("monkey12.jpg: ")) << twelveBit;
  EXPECT_NE(twelveBit.find("precision 12"), std::string::npos) << twelveBit;

  const std::string png = DecodeError(ReadTestFile("pngsuite/basn2c08.png"), "photo.jpg");
  EXPECT_NE(png.find("photo.jpg: JPEG error: Not a JPEG file"), std::string::npos) << png;

  const std::string empty = DecodeError({}, "empty.jpg");
  EXPECT_TRUE(empty.starts_with("empty.jpg: JPEG error: ")) << empty;
}

// A file cut short is refused whatever is cut: headers, the first scan, a
// later scan of a progressive file, the rows near the end. libjpeg alone
// would hand over the image with its missing part flat gray.
struct TCutCase {
  const char* File;
  int Percent;  // of the file's bytes kept
};

std::ostream& operator<<(std::ostream& out, const TCutCase& c) {
  return out << c.File << " cut at " << c.Percent << " %";
}

const TCutCase kCutCases[] = {
    {"testorig.jpg", 3},  // inside the headers, before the first scan
    {"testorig.jpg", 50},
    {"testorig.jpg", 99},
    {"testimgari.jpg", 50},  // arithmetic coding warns of nothing but the end
    {"jpg-gray.jpg", 50},
    {"grayscale_16x24_sampling2x2.jpg", 90},
    {"jpg-progressive.jpg", 50},
    {"progressive3.jpg", 30},
    {"progressive3.jpg", 95},  // all scans but the last refinements
    {"non-interleaved-mcu.jpg", 70},
    {"restarts.jpg", 60},
    {"jpg-cmyk-2.jpg", 50},
    {"ycck.jpg", 99},
    {"rgb.jpg", 75},
    {"jpg-size-33x33.jpg", 80},
};

class JpegCutShort : public testing::TestWithParam<TCutCase> {};

TEST_P(JpegCutShort, IsRefusedAsEndingEarly) {
  const TCutCase& c = GetParam();
  std::vector<uint8_t> bytes = ReadTestFile(std::string("jpeg/") + c.File);
  bytes.resize(bytes.size() * c.Percent / 100);
  EXPECT_EQ(DecodeError(bytes, "photo.jpg"), "photo.jpg: the JPEG data ends early");
}

INSTANTIATE_TEST_SUITE_P(Files, JpegCutShort, testing::ValuesIn(kCutCases), [](const auto& info) {
  return TestNameOf(info.param.File) + "_" + std::to_string(info.param.Percent);
});

std::vector<uint8_t> WithBytes(std::vector<uint8_t> bytes, std::size_t at,
                               const std::vector<uint8_t>& replacement) {
  std::copy(replacement.begin(), replacement.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

std::size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& marker,
                 std::size_t from = 0) {
  const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                              marker.begin(), marker.end());
  if (at == bytes.end()) throw std::logic_error("marker not in the sample");
  return static_cast<std::size_t>(at - bytes.begin());
}

// The first half of a file and its end marker: the scan stops in the
// image's middle, in a file that looks whole.
std::vector<uint8_t> HalfWithEndMarker(const char* file) {
  std::vector<uint8_t> bytes = ReadTestFile(std::string("jpeg/") + file);
  bytes.resize(bytes.size() / 2);
  bytes.insert(bytes.end(), {0xFF, 0xD9});
  return bytes;
}

// Files damaged inside, each made from a sample: libjpeg warns and goes on
// with gray blocks or skipped rows.
TEST(JpegDamage, CorruptCodedDataIsRefusedWithTheDefect) {
  const std::vector<uint8_t> restarts = ReadTestFile("jpeg/restarts.jpg");
  const std::size_t firstRestart = Find(restarts, {0xFF, 0xD0}, Find(restarts, {0xFF, 0xDA}));
  const std::vector<uint8_t> testorig = ReadTestFile("jpeg/testorig.jpg");
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
  } cases[] = {
      {"restart.jpg", WithBytes(restarts, firstRestart, {0xFF, 0xD3}),
       "restart.jpg: the JPEG data is damaged (found marker 0xd3 instead of RST0)"},
      // Stuffed 0xFF bytes: a run of one bits that no code begins with.
      {"huffman.jpg",
       WithBytes(testorig, testorig.size() / 2, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}),
       "huffman.jpg: the JPEG data is damaged (bad Huffman code)"},
      {"half.jpg", HalfWithEndMarker("testorig.jpg"),
       "half.jpg: the JPEG data is damaged (premature end of data segment)"},
      {"halfprogressive.jpg", HalfWithEndMarker("progressive3.jpg"),
       "halfprogressive.jpg: the JPEG data is damaged (premature end of data segment)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeError(c.Bytes, c.Name), c.Message);
}

// Warnings about what leaves the picture whole refuse nothing: stray bytes
// between two segments give the pixels of the file without them.
// (partial_progressive.jpg, among the samples above, has scans that end a
// few bits short in its one row of blocks, and an irregular progression.)
TEST(JpegDamage, StrayBytesBetweenSegmentsLeaveThePictureWhole) {
  const std::vector<uint8_t> original = ReadTestFile("jpeg/testorig.jpg");
  std::vector<uint8_t> stray = original;
  const std::size_t secondSegment = 4 + (std::size_t{original[4]} << 8 | original[5]);
  stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(secondSegment), {0x00, 0x11, 0x22});
  const TBitmap expected = ReadJpeg(original, "testorig.jpg");
  const TBitmap image = ReadJpeg(stray, "stray.jpg");
  ASSERT_EQ(image.Width(), expected.Width());
  ASSERT_EQ(image.Height(), expected.Height());
  EXPECT_EQ(MaxChannelDifference(AsThirtyTwoBit(image), AsThirtyTwoBit(expected)), 0);
}

TEST(JpegLimits, OversizedFramesAreRefusedBeforeDecoding) {
  const std::vector<uint8_t> small = ReadTestFile("jpeg/jpg-size-1x1.jpg");
  const std::vector<uint8_t> gray = ReadTestFile("jpeg/jpg-gray.jpg");
  // libjpeg has a side limit of its own, just below the format's largest.
  const std::string widest = DecodeError(WithFrameSize(small, 65535, 65535), "big.jpg");
  EXPECT_TRUE(widest.starts_with("big.jpg: JPEG error: ")) << widest;
  EXPECT_NE(widest.find("65500"), std::string::npos) << widest;
  // A color image is reduced and limited by its pixels; a gray one keeps its
  // 236-level palette and is limited by its bytes at 8 bits a pixel.
  const std::string pixelLimit = std::to_string(kMaxImagePixels) + " pixels";
  const std::string byteLimit = std::to_string(kMaxImageBytes) + " bytes";
  // 20000 x 20000 is 400,000,000 pixels, and 65000 x 16600 is 1,079,000,000 bytes at one byte a
  // pixel. All sides stay below libjpeg's 65500, so the reader's own limits must be what refuses
  // them.
  for (const auto& [bytes, width, height, limit] :
       {std::tuple{small, 20000, 20000, pixelLimit}, std::tuple{gray, 65000, 16600, byteLimit}}) {
    try {
      ReadJpeg(WithFrameSize(bytes, static_cast<uint16_t>(width), static_cast<uint16_t>(height)),
               "big.jpg");
      // Without this a file that decodes would pass, as the other checks stand in the handler.
      ADD_FAILURE() << width << " x " << height << " decoded";
    } catch (const TLimitError& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with("big.jpg: ")) << message;
      EXPECT_NE(message.find(limit), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace korvane::test
