// A large image has its file made while it is still being mapped. The file
// must be byte for byte the one the steps give one after another: reduce,
// pack to 4 bits where that applies, encode the whole image. Each case
// converts a picture above the size where the early writing starts and
// compares the file with those steps run by hand, for every color count,
// dither and format, with K-means off in a few, with the format changed
// while the image is mapped, and (the usual way, as a gray image is never
// reduced) with Grayscale on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NColorReduction.h"
#include "convert_image.h"
#include "errors.h"
#include "flow_fixtures.h"
#include "gif_writer.h"
#include "load_input_image.h"
#include "pack_to_4bit.h"
#include "png_writer.h"
#include "recording_host.h"
#include "save_output_image.h"
#include "temp_dir.h"
#include "to_grayscale.h"
#include "whole_files.h"

namespace korvane {
namespace {

using test::TRecordingHost;
using test::TTempDir;
using enum TSettingItem;

// Just above 2^20 pixels, with an odd width so that packed rows end in half
// a byte: noisy gradients with a disc, where every count, dither and
// setting changes the result.
constexpr int kWidth = 1025, kHeight = 1024;

void WritePicture(const std::string& fileName) {
  test::WriteBmp24(fileName, kWidth, kHeight, [](int x, int y) {
    const int noise = (x * 37 + y * 61) % 23 - 11;
    const int dx = x - 600, dy = y - 400;
    const bool disc = dx * dx + dy * dy < 250 * 250;
    const auto channel = [noise](int v) {
      return static_cast<uint8_t>(std::clamp(v + noise, 0, 255));
    };
    return test::TRgb{channel(disc ? 230 : x / 4), channel(y / 4),
                      channel(disc ? 40 : 255 - (x + y) / 8)};
  });
}

struct TEarlyCase {
  const char* Name;
  TSettingItem Colors;
  TSettingItem Dither;
  TSettingItem Format;
  bool Grayscale = false;
  bool KMeans = true;
};

void PrintTo(const TEarlyCase& c, std::ostream* os) { *os << c.Name; }

int CountOf(TSettingItem colors) {
  switch (colors) {
    case Colors256: return 256;
    case Colors64: return 64;
    case Colors16: return 16;
    default: return 4;
  }
}

TDitherMode ModeOf(TSettingItem dither) {
  if (dither == FloydSteinberg) return TDitherMode::dmFloydSteinberg;
  if (dither == Sierra) return TDitherMode::dmSierra;
  return TDitherMode::dmNone;
}

void Choose(TRecordingHost& host, const TEarlyCase& c) {
  host.Choose(c.Colors);
  host.Choose(c.Dither);
  host.Choose(c.Format);
  if (c.Grayscale) host.Checked.insert(Grayscale);
  if (!c.KMeans) host.Checked.erase(KMeans);
}

// The file made by the steps one after another on the whole image, with a
// host that does not hear of the mapped rows.
std::vector<uint8_t> StepByStep(const std::string& input, const TEarlyCase& c) {
  TRecordingHost host;
  Choose(host, c);
  TBitmap image = LoadInputImage(input, host);
  if (c.Grayscale) ToGrayscale(image);
  const bool png = c.Format == Png;
  // A gray image is indexed already and keeps its own colors.
  if (!IsIndexed(image.PixelFormat())) {
    ReduceColors(image, CountOf(c.Colors), ModeOf(c.Dither), host);
    if (png && CountOf(c.Colors) <= 16) PackTo4Bit(image);
  }
  return png ? EncodePng(image) : EncodeGif(image);
}

class EarlyWriting : public testing::TestWithParam<TEarlyCase> {
 protected:
  // The picture is written once for each suite that uses the fixture.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TTempDir>();
    WritePicture(Input());
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static std::string Input() { return dir_->File("picture.bmp"); }

  static inline std::unique_ptr<TTempDir> dir_;
};

TEST_P(EarlyWriting, WritesTheFileOfTheStepsOneAfterAnother) {
  const TEarlyCase& c = GetParam();
  TRecordingHost host;
  Choose(host, c);
  ConvertImage(Input(), host);
  const std::string output = dir_->File(c.Format == Png ? "picture.png" : "picture.gif");
  const std::vector<uint8_t> written = test::ReadFileBytes(output);
  std::remove(output.c_str());
  EXPECT_EQ(written, StepByStep(Input(), c));
  EXPECT_EQ(host.Lines[host.Lines.size() - 2], "Output: " + output);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EarlyWriting,
    testing::Values(TEarlyCase{"Gif256None", Colors256, WithoutDither, Gif},
                    TEarlyCase{"Gif256FloydSteinberg", Colors256, FloydSteinberg, Gif},
                    TEarlyCase{"Gif256Sierra", Colors256, Sierra, Gif},
                    TEarlyCase{"Gif64Sierra", Colors64, Sierra, Gif},
                    TEarlyCase{"Gif16FloydSteinberg", Colors16, FloydSteinberg, Gif},
                    TEarlyCase{"Gif4None", Colors4, WithoutDither, Gif},
                    TEarlyCase{"Png256None", Colors256, WithoutDither, Png},
                    TEarlyCase{"Png256FloydSteinberg", Colors256, FloydSteinberg, Png},
                    TEarlyCase{"Png64Sierra", Colors64, Sierra, Png},
                    TEarlyCase{"Png16None", Colors16, WithoutDither, Png},
                    TEarlyCase{"Png16Sierra", Colors16, Sierra, Png},
                    TEarlyCase{"Png4FloydSteinberg", Colors4, FloydSteinberg, Png},
                    TEarlyCase{"GrayGif256Sierra", Colors256, Sierra, Gif, true},
                    TEarlyCase{"GrayPng16FloydSteinberg", Colors16, FloydSteinberg, Png, true},
                    TEarlyCase{"NoKMeansGif64None", Colors64, WithoutDither, Gif, false, false},
                    TEarlyCase{"NoKMeansPng4Sierra", Colors4, Sierra, Png, false, false}),
    [](const testing::TestParamInfo<TEarlyCase>& info) { return std::string(info.param.Name); });

// The format read when the first rows were final is only a guess: one
// chosen later in the mapping decides, packing and all.
TEST_F(EarlyWriting, AFormatChosenDuringTheMappingDecides) {
  struct TChange {
    TSettingItem Before, After;
    TSettingItem Colors;
  };
  for (const TChange change :
       {TChange{Gif, Png, Colors16}, TChange{Png, Gif, Colors16}, TChange{Png, Gif, Colors256}}) {
    TRecordingHost host;
    host.Choose(change.Colors);
    host.Choose(change.Before);
    int calls = 0;
    host.OnProcessMessages = [&](TRecordingHost& h) {
      if (++calls == kHeight / 2) h.Choose(change.After);
    };
    ConvertImage(Input(), host);
    const std::string output = dir_->File(change.After == Png ? "picture.png" : "picture.gif");
    const std::vector<uint8_t> written = test::ReadFileBytes(output);
    std::remove(output.c_str());
    const TEarlyCase asChosen{"", change.Colors, Sierra, change.After};
    EXPECT_EQ(written, StepByStep(Input(), asChosen))
        << test::TRecordingHost::ItemName(change.After);
  }
}

// With no format at the first rows nothing is begun; one chosen later is
// written the usual way.
TEST_F(EarlyWriting, NoFormatAtFirstAndOneChosenLater) {
  TRecordingHost host;
  host.ClearGroupOf(Gif);
  int calls = 0;
  host.OnProcessMessages = [&](TRecordingHost& h) {
    if (++calls == kHeight - 10) h.Choose(Gif);
  };
  ConvertImage(Input(), host);
  const std::string output = dir_->File("picture.gif");
  const std::vector<uint8_t> written = test::ReadFileBytes(output);
  std::remove(output.c_str());
  EXPECT_EQ(written, StepByStep(Input(), TEarlyCase{"", Colors256, Sierra, Gif}));
}

// A file begun during the mapping that cannot be created fails as any other:
// the same error, no output line, and nothing left behind but what was there.
TEST_F(EarlyWriting, AFailedCreationGivesTheSameErrorAndLeavesNoFile) {
  for (const TSettingItem format : {Gif, Png}) {
    const std::string output = dir_->File(format == Gif ? "picture.gif" : "picture.png");
    std::filesystem::create_directory(output);
    std::string early, afresh;
    TRecordingHost host;
    host.Choose(format);
    try {
      ConvertImage(Input(), host);
    } catch (const TFileError& error) {
      early = error.what();
    }
    // The same image written the usual way, from a reduction whose host does
    // not hear of the mapped rows.
    TRecordingHost plain;
    plain.Choose(format);
    TBitmap image = LoadInputImage(Input(), plain);
    ReduceColors(image, 256, TDitherMode::dmSierra, plain);
    try {
      SaveOutputImage(Input(), image, plain);
    } catch (const TFileError& error) {
      afresh = error.what();
    }
    EXPECT_FALSE(early.empty());
    EXPECT_EQ(early, afresh);
    EXPECT_EQ(std::count_if(host.Lines.begin(), host.Lines.end(),
                            [](const std::string& line) { return line.rfind("Output:", 0) == 0; }),
              0);
    EXPECT_TRUE(std::filesystem::is_empty(output));
    EXPECT_EQ(dir_->Entries().size(), 2u);  // the picture and the folder
    std::filesystem::remove(output);
  }
}

}  // namespace
}  // namespace korvane
