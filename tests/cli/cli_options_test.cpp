/*
 * Pins down the command-line grammar through ParseCliArguments, which takes the arguments without
 * the program name and either returns a filled TCliOptions or throws TUsageError. Single tests
 * cover the defaults, both option spellings, the end-of-options mark and the early exit for help
 * and version. Two parameterized suites hold tables, one of accepted values and one of rejected
 * command lines with a piece of the expected message. A new option value or message usually needs
 * only another table row.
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

TEST(ParseCliArgumentsTest, ReadsEveryOptionInBothSpellings) {
  // The two lists must parse alike: a value may be the next argument or follow an equals sign, and
  // options may stand before, between or after the files. The files still come out in the order
  // given.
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
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    EXPECT_EQ(options.Files, (Args{"a.bmp", "b.jpg"}));
  }
}

TEST(ParseCliArgumentsTest, ReadsTheBatchOptions) {
  const TCliOptions defaults = ParseCliArguments({"a.png"});
  // Zero can only mean that the option was not given, since an explicit "--jobs 0" is a usage
  // error.
  EXPECT_EQ(defaults.Jobs, 0u);
  EXPECT_FALSE(defaults.OutputDir);
  EXPECT_FALSE(defaults.SkipIfLarger);
  for (const Args& args : {Args{"--jobs", "3", "--output-dir", "out", "--skip-if-larger", "a.png"},
                           Args{"a.png", "--jobs=3", "--output-dir=out", "--skip-if-larger"}}) {
    const TCliOptions options = ParseCliArguments(args);
    EXPECT_EQ(options.Jobs, 3u);
    EXPECT_EQ(options.OutputDir, "out");
    EXPECT_TRUE(options.SkipIfLarger);
    EXPECT_EQ(options.Files, Args{"a.png"});
  }
  // The largest count accepted; 1025 is rejected in the usage table below.
  EXPECT_EQ(ParseCliArguments({"--jobs", "1024", "a.png"}).Jobs, 1024u);
}

struct TValueCase {
  Args Arguments;
  int ColorCount;
  TDitherMode Dither;
};

class OptionValueTest : public testing::TestWithParam<TValueCase> {};

TEST_P(OptionValueTest, MapsTheValue) {
  Args args = GetParam().Arguments;
  // A command line without a file is itself a usage error, so every row gets one here rather than
  // in the table.
  args.push_back("f.png");
  const TCliOptions options = ParseCliArguments(args);
  EXPECT_EQ(options.ColorCount, GetParam().ColorCount);
  EXPECT_EQ(options.Dither, GetParam().Dither);
}

// Each row states both settings, so one that sets only the colours also checks that the dither
// keeps its default, and the reverse.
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
  // Without the "--", "--grayscale" would switch the setting on and "-x.bmp" would be taken for an
  // unknown option.
  const TCliOptions options = ParseCliArguments({"--format", "png", "--", "--grayscale", "-x.bmp"});
  EXPECT_FALSE(options.Grayscale);
  EXPECT_EQ(options.Files, (Args{"--grayscale", "-x.bmp"}));
}

TEST(ParseCliArgumentsTest, ALoneDashAndAnEmptyNameAreFiles) {
  // An empty name counts as a file, so it does not lead to "no FILE given".
  EXPECT_EQ(ParseCliArguments({"-", ""}).Files, (Args{"-", ""}));
}

TEST(ParseCliArgumentsTest, HelpAndVersionStopTheParsing) {
  EXPECT_TRUE(ParseCliArguments({"--help"}).ShowHelp);
  // What follows the request is not checked: neither the colour count 7 here nor "--bogus" below
  // raises a usage error, and no file is needed.
  EXPECT_TRUE(ParseCliArguments({"-h", "--colors", "7"}).ShowHelp);
  EXPECT_TRUE(ParseCliArguments({"a.png", "--version", "--bogus"}).ShowVersion);
}

struct TUsageCase {
  Args Arguments;
  // Matched anywhere in the error text, so rewording the rest of a message breaks no row.
  const char* MessagePart;
};

class UsageErrorTest : public testing::TestWithParam<TUsageCase> {};

TEST_P(UsageErrorTest, NamesTheProblem) {
  try {
    ParseCliArguments(GetParam().Arguments);
    // Reached only when the parser accepted the arguments; the returned options are of no
    // interest.
    FAIL() << "no usage error";
  } catch (const TUsageError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().MessagePart), std::string::npos)
        << error.what();
  }
}

// Values are matched exactly: "GIF" and "floyd" fail. "--colors=" gives an empty, invalid value,
// while a final "--colors" has none at all, and the messages differ. In "--jobs -2" the "-2" is
// taken as the value despite its dash.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrorTest,
    testing::Values(
        TUsageCase{{}, "no FILE given"}, TUsageCase{{"--colors", "16"}, "no FILE given"},
        TUsageCase{{"--colors", "8", "a.png"}, "invalid value '8' for --colors"},
        TUsageCase{{"--colors=", "a.png"}, "invalid value '' for --colors"},
        TUsageCase{{"a.png", "--colors"}, "option '--colors' needs a value"},
        TUsageCase{{"--dither", "floyd", "a.png"}, "invalid value 'floyd' for --dither"},
        TUsageCase{{"--format", "GIF", "a.png"}, "invalid value 'GIF' for --format"},
        TUsageCase{{"--format", "jpg", "a.png"}, "choose gif or png"},
        TUsageCase{{"--grayscale=yes", "a.png"}, "'--grayscale' takes no value"},
        TUsageCase{{"--kmeans", "a.png"}, "unknown option '--kmeans'"},
        TUsageCase{{"-c", "16", "a.png"}, "unknown option '-c'"},
        TUsageCase{{"--jobs", "0", "a.png"}, "invalid value '0' for --jobs"},
        TUsageCase{{"--jobs", "-2", "a.png"}, "invalid value '-2' for --jobs"},
        TUsageCase{{"--jobs", "two", "a.png"}, "invalid value 'two' for --jobs"},
        TUsageCase{{"--jobs", "1025", "a.png"}, "from 1 to 1024"},
        TUsageCase{{"--jobs=", "a.png"}, "invalid value '' for --jobs"},
        TUsageCase{{"a.png", "--jobs"}, "option '--jobs' needs a value"},
        TUsageCase{{"--output-dir", "", "a.png"}, "'--output-dir' needs a folder"},
        TUsageCase{{"a.png", "--output-dir"}, "option '--output-dir' needs a value"},
        TUsageCase{{"--skip-if-larger=1", "a.png"}, "'--skip-if-larger' takes no value"}));

}  // namespace
}  // namespace korvane
