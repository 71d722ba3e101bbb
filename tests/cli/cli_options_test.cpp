/*
 * Checks how ParseCliArguments turns a list of argument strings into a TCliOptions or throws a
 * TUsageError. Single tests cover the defaults and the special arguments, while two tables of
 * cases cover option values and error messages. The lists hold no program name: the first string
 * is already an option or a file.
 */
#include "cli_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Args = std::vector<std::string>;

TEST(ParseCliArgumentsTest, DefaultsAreTheWindowsInitialSettings) {
  const TCliOptions options = ParseCliArguments({"a.png"});
  EXPECT_EQ(options.ColorCount, 256);
  EXPECT_EQ(options.Dither, TDitherMode::dmSierra);
  EXPECT_TRUE(options.KMeans);
  EXPECT_FALSE(options.Grayscale);
  EXPECT_EQ(options.Format, TOutputFormat::Gif);
  EXPECT_EQ(options.Files, Args{"a.png"});
}

// The second list also puts files between the options, so an option may follow a file and the
// files still keep their order.
TEST(ParseCliArgumentsTest, ReadsEveryOptionInBothSpellings) {
  for (const Args& args : {Args{"--colors", "16", "--dither", "floyd-steinberg", "--no-kmeans",
                                "--grayscale", "--format", "png", "a.bmp", "b.jpg"},
                           Args{"--colors=16", "a.bmp", "--dither=floyd-steinberg", "--format=png",
                                "--grayscale", "b.jpg", "--no-kmeans"}}) {
    const TCliOptions options = ParseCliArguments(args);
    EXPECT_EQ(options.ColorCount, 16);
    EXPECT_EQ(options.Dither, TDitherMode::dmFloydSteinberg);
    EXPECT_FALSE(options.KMeans);
    EXPECT_TRUE(options.Grayscale);
    EXPECT_EQ(options.Format, TOutputFormat::Png);
    EXPECT_EQ(options.Files, (Args{"a.bmp", "b.jpg"}));
  }
}

// Each case states both settings, so an option is also shown to leave the other one at its default
// of 256 or dmSierra.
struct TValueCase {
  Args Arguments;
  int ColorCount;
  TDitherMode Dither;
};

class OptionValueTest : public testing::TestWithParam<TValueCase> {};

TEST_P(OptionValueTest, MapsTheValue) {
  Args args = GetParam().Arguments;
  // A command line without a file is a usage error, so every case gets one.
  args.push_back("f.png");
  const TCliOptions options = ParseCliArguments(args);
  EXPECT_EQ(options.ColorCount, GetParam().ColorCount);
  EXPECT_EQ(options.Dither, GetParam().Dither);
}

INSTANTIATE_TEST_SUITE_P(
    Values, OptionValueTest,
    testing::Values(TValueCase{{"--colors", "256"}, 256, TDitherMode::dmSierra},
                    TValueCase{{"--colors", "64"}, 64, TDitherMode::dmSierra},
                    TValueCase{{"--colors", "4"}, 4, TDitherMode::dmSierra},
                    TValueCase{{"--dither", "none"}, 256, TDitherMode::dmNone},
                    TValueCase{{"--dither", "sierra"}, 256, TDitherMode::dmSierra},
                    // The last of a repeated option counts.
                    TValueCase{{"--colors", "4", "--colors=64"}, 64, TDitherMode::dmSierra}));

TEST(ParseCliArgumentsTest, DoubleDashMakesEveryLaterArgumentAFile) {
  // The words before the dashes are still read as an option and its value, so neither turns up in
  // Files.
  const TCliOptions options = ParseCliArguments({"--format", "png", "--", "--grayscale", "-x.bmp"});
  EXPECT_FALSE(options.Grayscale);
  EXPECT_EQ(options.Files, (Args{"--grayscale", "-x.bmp"}));
}

TEST(ParseCliArgumentsTest, ALoneDashAndAnEmptyNameAreFiles) {
  EXPECT_EQ(ParseCliArguments({"-", ""}).Files, (Args{"-", ""}));
}

TEST(ParseCliArgumentsTest, HelpAndVersionStopTheParsing) {
  EXPECT_TRUE(ParseCliArguments({"--help"}).ShowHelp);
  // Neither the 7 nor --bogus throws, because nothing after the stopping option is looked at.
  EXPECT_TRUE(ParseCliArguments({"-h", "--colors", "7"}).ShowHelp);
  EXPECT_TRUE(ParseCliArguments({"a.png", "--version", "--bogus"}).ShowVersion);
}

struct TUsageCase {
  Args Arguments;
  const char* MessagePart;
};

class UsageErrorTest : public testing::TestWithParam<TUsageCase> {};

TEST_P(UsageErrorTest, NamesTheProblem) {
  try {
    ParseCliArguments(GetParam().Arguments);
    // Reached only when nothing was thrown. An exception of another type passes the handler below
    // and fails the test too.
    FAIL() << "no usage error";
  } catch (const TUsageError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().MessagePart), std::string::npos)
        << error.what();
  }
}

// Values must match in full and in case: floyd does not stand for floyd-steinberg, nor GIF for
// gif. An empty value after the equals sign is a given but invalid value, whereas an option at the
// end of the list has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    testing::Values(TUsageCase{{}, "no FILE given"},
                    TUsageCase{{"--colors", "16"}, "no FILE given"},
                    TUsageCase{{"--colors", "8", "a.png"}, "invalid value '8' for --colors"},
                    TUsageCase{{"--colors=", "a.png"}, "invalid value '' for --colors"},
                    TUsageCase{{"a.png", "--colors"}, "option '--colors' needs a value"},
                    TUsageCase{{"--dither", "floyd", "a.png"},
                               "invalid value 'floyd' for --dither"},
                    TUsageCase{{"--format", "GIF", "a.png"}, "invalid value 'GIF' for --format"},
                    TUsageCase{{"--format", "jpg", "a.png"}, "choose gif or png"},
                    TUsageCase{{"--grayscale=yes", "a.png"}, "'--grayscale' takes no value"},
                    TUsageCase{{"--kmeans", "a.png"}, "unknown option '--kmeans'"},
                    TUsageCase{{"-c", "16", "a.png"}, "unknown option '-c'"}));

}  // namespace
}  // namespace korvane
