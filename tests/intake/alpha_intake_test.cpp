// Transparency kept on request: which BMP files declare alpha, and that the
// entry reads the setting when it reaches the decoder.
#include <gtest/gtest.h>

#include "bmp_reader.h"
#include "load_input_image.h"
#include "png_reader.h"
#include "recording_host.h"
#include "test_data_path.h"
#include <cstring>

#include "whole_files.h"

namespace korvane::test {
namespace {

struct TBmpCase {
  const char* Name;
  // With the request: the header declares an alpha mask (16-bit bit fields
  // with one decode to 32 bits and keep it as well).
  bool Alpha;
};

TEST(AlphaIntake, OnlyA32BitBmpWithAnAlphaMaskKeepsItsAlpha) {
  const TBmpCase cases[] = {
      {"q/rgba32-1.bmp", true},  {"q/rgba32-2.bmp", true},        {"q/rgba32abf.bmp", true},
      {"q/rgba32h56.bmp", true}, {"q/rgb32fakealpha.bmp", false}, {"g/rgb32.bmp", false},
      {"g/rgb32bf.bmp", false},  {"g/rgb24.bmp", false},          {"q/rgba16-4444.bmp", true},
  };
  for (const TBmpCase& c : cases) {
    const std::string path = TestDataPath(std::string("bmpsuite/") + c.Name);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    EXPECT_EQ(ReadBmp(bytes, path, nullptr, true).HasAlpha(), c.Alpha) << c.Name;
    const TBitmap plain = ReadBmp(bytes, path);
    EXPECT_FALSE(plain.HasAlpha()) << c.Name;
    const TBitmap kept = ReadBmp(bytes, path, nullptr, true);
    ASSERT_EQ(kept.PixelFormat(), plain.PixelFormat()) << c.Name;
    // The pixels are the same either way: only the meaning of the fourth
    // byte changes.
    for (int y = 0; y < plain.Height(); ++y) {
      ASSERT_EQ(0, std::memcmp(kept.ScanLine(y), plain.ScanLine(y), plain.Stride())) << c.Name;
    }
  }
}

TEST(AlphaIntake, TheEntryAsksForTheSettingAndPassesItToTheDecoder) {
  const std::string path = TestDataPath("pngsuite/basn6a08.png");
  for (const bool keep : {false, true}) {
    TRecordingHost host;
    if (keep) host.Checked.insert(TSettingItem::KeepTransparency);
    const TBitmap image = LoadInputImage(path, host);
    EXPECT_EQ(image.HasAlpha(), keep);
    EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf32bit);
  }
}

}  // namespace
}  // namespace korvane::test
