// Hand-made PNG files for the rules PngSuite does not reach: single
// half-transparent palette entries, gamma beside a tRNS color or alpha,
// and damaged or hostile files that must fail before they allocate.
#include <gtest/gtest.h>

#include <cmath>

#include "errors.h"
#include "png_file_builder.h"
#include "png_reader.h"

namespace korvane::test {
namespace {

const std::string kName = "hand-made.png";

std::vector<uint8_t> Iend() { return PngChunk("IEND", {}); }
// The chunk stores gamma times 100000, so Gama(100000) declares a gamma of 1.0.
std::vector<uint8_t> Gama(uint32_t value) { return PngChunk("gAMA", BigEndian32(value)); }

// Turns the reader's outcome into text. Success gives "decoded", which lacks the file name the
// damage test looks for, so a damaged file that decodes fails there; an exception of another type
// passes through and fails the calling test.
std::string DecodeError(const std::vector<uint8_t>& bytes) {
  try {
    ReadPng(bytes, kName);
  } catch (const TDecodeError& e) {
    return e.what();
  }
  return "decoded";
}

// Works out the expected value apart from the reader, for a display exponent of 2.2: with gamma
// 1.0, 64 becomes 136 and 128 becomes 186, while 0 and 255 stay.
uint8_t Corrected(int v, double gamma) {
  return static_cast<uint8_t>(std::lround(255.0 * std::pow(v / 255.0, 1.0 / (2.2 * gamma))));
}

// A 2 x 1 palette image of indices 0 and 1.
std::vector<uint8_t> TwoEntryPalette(const std::vector<uint8_t>& trns) {
  std::vector<std::vector<uint8_t>> chunks = {IhdrChunk(2, 1, 8, 3),
                                              PngChunk("PLTE", {200, 100, 50, 10, 20, 30})};
  if (!trns.empty()) chunks.push_back(PngChunk("tRNS", trns));
  // The leading 0 of the row is its filter type (none); the two indices follow.
  chunks.push_back(IdatChunk({0, 0, 1}));
  chunks.push_back(Iend());
  return PngFile(chunks);
}

TEST(PngPalette, OneFullyTransparentEntryIsATransparencyMark) {
  const TBitmap image = ReadPng(TwoEntryPalette({255, 0}), kName);
  ASSERT_EQ(image.PixelFormat(), TPixelFormat::pf8bit);
  ASSERT_TRUE(image.Transparent());
  EXPECT_EQ(image.TransparentColor(), (TRGBQuad{30, 20, 10, 0}));
}

// A single entry at alpha 128 is not bit transparency: marking it would
// make a half-covered color vanish, so it is composited like any alpha.
TEST(PngPalette, OneHalfTransparentEntryIsCompositedOverBlack) {
  // tRNS may be shorter than the palette: entry 1 has no alpha here and counts as opaque, so it
  // comes out unchanged.
  const TBitmap image = ReadPng(TwoEntryPalette({128}), kName);
  ASSERT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_FALSE(image.Transparent());
  const uint8_t* p = image.ScanLine(0);
  // Palette alpha is divided by 256 and rounded up: 200 at alpha 128 gives (25600 + 255) / 256 =
  // 100.
  auto mix = [](int c) { return static_cast<uint8_t>((128 * c + 255) / 256); };
  EXPECT_EQ(std::vector<uint8_t>(p, p + 8),
            (std::vector<uint8_t>{mix(50), mix(100), mix(200), 0, 30, 20, 10, 0}));
}

TEST(PngPalette, AnOpaqueTrnsChunkStillGivesThirtyTwoBits) {
  const TBitmap image = ReadPng(TwoEntryPalette({255, 255}), kName);
  ASSERT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
  const uint8_t* p = image.ScanLine(0);
  // At alpha 255, (255 * 200 + 255) / 256 is 200 again, so opaque entries keep their exact colors;
  // the fourth byte is 0, not the alpha.
  EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{50, 100, 200, 0, 30, 20, 10, 0}));
}

// The tRNS color is corrected like the pixels, so the pixels it marks
// still carry exactly the mark's color.
TEST(PngGamma, TransparencyMarkIsCorrectedLikeThePixels) {
  // tRNS holds the gray value in two bytes even at 8 bits, so {0, 64} marks gray 64, the middle
  // pixel.
  const std::vector<uint8_t> bytes =
      PngFile({IhdrChunk(3, 1, 8, 0), Gama(100000), PngChunk("tRNS", {0, 64}),
               IdatChunk({0, 0, 64, 128}), Iend()});
  const TBitmap image = ReadPng(bytes, kName);
  ASSERT_EQ(image.PixelFormat(), TPixelFormat::pf24bit);
  const uint8_t g = Corrected(64, 1.0);
  // Without a visible correction of 64, an uncorrected mark would pass the checks below as well.
  ASSERT_NE(g, 64);
  ASSERT_TRUE(image.Transparent());
  EXPECT_EQ(image.TransparentColor(), (TRGBQuad{g, g, g, 0}));
  EXPECT_EQ(image.ScanLine(0)[3], g);
  EXPECT_EQ(image.ScanLine(0)[6], Corrected(128, 1.0));
}

// Colors are corrected, then composited; alpha is coverage and stays.
TEST(PngGamma, AlphaIsNotCorrectedAndCompositingUsesCorrectedColors) {
  const std::vector<uint8_t> bytes =
      PngFile({IhdrChunk(1, 1, 8, 6), Gama(100000), IdatChunk({0, 100, 150, 200, 128}), Iend()});
  const TBitmap image = ReadPng(bytes, kName);
  const uint8_t* p = image.ScanLine(0);
  // The order shows in the numbers: 200 is corrected to 228 and then composited to 114, while
  // compositing first would give 100, corrected to 167.
  auto mix = [](int c) { return static_cast<uint8_t>((128 * Corrected(c, 1.0) + 127) / 255); };
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4),
            (std::vector<uint8_t>{mix(200), mix(150), mix(100), 128}));
}

TEST(PngSixteenBit, SamplesKeepTheirHighByteWithoutRounding) {
  // Red 0x12FF tells truncation from rounding, which would give 0x13. Alpha 0xFFFF becomes 255, so
  // compositing leaves the colors alone.
  const std::vector<uint8_t> bytes =
      PngFile({IhdrChunk(1, 1, 16, 6),
               IdatChunk({0, 0x12, 0xFF, 0x34, 0x80, 0x56, 0x00, 0xFF, 0xFF}), Iend()});
  const TBitmap image = ReadPng(bytes, kName);
  const uint8_t* p = image.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0x56, 0x34, 0x12, 0xFF}));
}

struct TBadFile {
  const char* Case;
  std::vector<uint8_t> Bytes;
  const char* Message;
};

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Writes a length field independent of the data: 0x7FFFFFF0 claims almost 2 GiB, but only 16 zero
// bytes follow.
std::vector<uint8_t> ChunkHeader(uint32_t length, std::string_view type) {
  std::vector<uint8_t> out = BigEndian32(length);
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), 16, 0);  // a little of the claimed data, then nothing
  return out;
}

TEST(PngDamage, DamagedFilesFailNamingTheFile) {
  // Four rows of a filter byte and four pixels make 20 bytes. The file ends with the 12 bytes of
  // IEND, so cutting 12 removes just that chunk, while cutting 20 also takes the IDAT checksum and
  // the last four bytes of its compressed data.
  const std::vector<uint8_t> good =
      PngFile({IhdrChunk(4, 4, 8, 0), IdatChunk(std::vector<uint8_t>(20, 0)), Iend()});
  std::vector<uint8_t> badGamma = Gama(45455);
  // The last byte of a chunk belongs to its CRC, so the gamma value stays intact and only the
  // checksum is wrong.
  badGamma.back() ^= 1;
  const TBadFile cases[] = {
      {"empty", {}, "not a PNG file"},
      {"JPEG bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1}, "not a PNG file"},
      {"IEND missing", Cut(good, 12), "ends early"},
      {"IDAT cut", Cut(good, 20), "PNG error"},
      {"header only", PngFile({IhdrChunk(4, 4, 8, 0)}), "ends early"},
      {"rows missing", PngFile({IhdrChunk(4, 4, 8, 0), IdatChunk({0, 1, 2, 3, 4}), Iend()}),
       "PNG error"},
      {"ancillary CRC error",
       PngFile({IhdrChunk(4, 4, 8, 0), badGamma, IdatChunk(std::vector<uint8_t>(20, 0)), Iend()}),
       "CRC"},
      {"huge IDAT claim", PngFile({IhdrChunk(4, 4, 8, 0), ChunkHeader(0x7FFFFFF0, "IDAT")}),
       "PNG error"},
      {"huge text claim", PngFile({IhdrChunk(4, 4, 8, 0), ChunkHeader(0x7FFFFFF0, "tEXt")}),
       "ends early"},
      {"huge PLTE claim", PngFile({IhdrChunk(4, 4, 8, 3), ChunkHeader(0x7FFFFFF0, "PLTE")}),
       "PNG error"},
      // Within the limits, but no deflate stream this short holds its rows.
      {"large image, tiny file", PngFile({IhdrChunk(16000, 16000, 8, 6), IdatChunk({0}), Iend()}),
       "too short for a 16000 x 16000 image"},
  };
  for (const TBadFile& c : cases) {
    const std::string message = DecodeError(c.Bytes);
    EXPECT_TRUE(message.starts_with(kName + ": ")) << c.Case << ": " << message;
    EXPECT_NE(message.find(c.Message), std::string::npos) << c.Case << ": " << message;
  }
}

struct TLimitCase {
  uint32_t Width, Height;
  const char* Limit;
};

TEST(PngLimits, OversizedHeadersAreRefusedNamingTheLimit) {
  // The first two break the side limit; 20000 x 20000 keeps to it but has 400000000 pixels.
  const TLimitCase cases[] = {
      {100000, 100000, "65535 pixels a side"},
      {1, 0x7FFFFFFF, "65535 pixels a side"},
      {20000, 20000, "268435456 pixels"},
  };
  for (const TLimitCase& c : cases) {
    try {
      ReadPng(PngFile({IhdrChunk(c.Width, c.Height, 8, 6), IdatChunk({0}), Iend()}), kName);
      ADD_FAILURE() << c.Width << " x " << c.Height << " decoded";
    } catch (const TLimitError& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with(kName + ": ")) << message;
      EXPECT_NE(message.find(c.Limit), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace korvane::test
