// The wording of a failed conversion: the input's name once, the reason,
// and the full stop the error box adds.
#include "failure_text.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "errors.h"

namespace korvane {
namespace {

template <typename TError>
std::exception_ptr Thrown(TError error) {
  return std::make_exception_ptr(std::move(error));
}

TEST(FailureReasonTest, IsTheMessageOrSaysWhatHappened) {
  EXPECT_EQ(FailureReason(Thrown(TDecodeError("a.png: not a PNG file"))), "a.png: not a PNG file");
  EXPECT_EQ(FailureReason(Thrown(std::runtime_error("palette overflow"))), "palette overflow");
  // The library's text for an allocation failure means nothing to a user.
  EXPECT_EQ(FailureReason(Thrown(std::bad_alloc())), "out of memory");
  EXPECT_EQ(FailureReason(Thrown(std::bad_array_new_length())), "out of memory");
  EXPECT_EQ(FailureReason(Thrown(std::runtime_error(""))), "unknown error");
  EXPECT_EQ(FailureReason(Thrown(42)), "unknown error");
  EXPECT_EQ(FailureReason(nullptr), "unknown error");
}

struct TTextCase {
  const char* Input;
  const char* Reason;
  const char* Text;
};

class FailureTextTest : public testing::TestWithParam<TTextCase> {};

TEST_P(FailureTextTest, NamesTheInputOnce) {
  EXPECT_EQ(FailureText(GetParam().Input, GetParam().Reason), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, FailureTextTest,
    testing::Values(
        // Failures that arrive without a name get the path the user dropped.
        TTextCase{"/home/u/pics/a.png", "out of memory", "/home/u/pics/a.png: out of memory"},
        TTextCase{"/home/u/pics/a.png", "palette overflow", "/home/u/pics/a.png: palette overflow"},
        TTextCase{"/p/a.png", "/p/a.png: bad signature", "/p/a.png: bad signature"},
        // A reason naming only the file part gets the full path instead.
        TTextCase{"/p/a.png", "a.png: bad signature", "/p/a.png: bad signature"},
        TTextCase{"p/a.png", "a.png: bad signature", "p/a.png: bad signature"},
        // The output's name is news beside the input's.
        TTextCase{"p/a.png", "p/a.gif: cannot create: No space",
                  "p/a.png: p/a.gif: cannot create: No space"},
        // A longer name that only starts like the file is another name.
        TTextCase{"a.png", "a.png.bak: gone", "a.png: a.png.bak: gone"},
        TTextCase{"/p/a.png", "a.png.bak: gone", "/p/a.png: a.png.bak: gone"},
        TTextCase{"", "no image on the clipboard",
                  "the clipboard's image: no image on the clipboard"},
        TTextCase{"", "out of memory", "the clipboard's image: out of memory"},
        // The clipboard's readers name it themselves: it is named once.
        TTextCase{"", "clipboard: no image to convert",
                  "the clipboard's image: no image to convert"},
        TTextCase{"", "clipboard: image size 70000 x 2 exceeds the limit",
                  "the clipboard's image: image size 70000 x 2 exceeds the limit"},
        // A file that only starts like the word is a file, named in full.
        TTextCase{"", "clipboards: gone", "the clipboard's image: clipboards: gone"}));

#ifdef _WIN32
TEST(FailureTextTest, SplitsTheFilePartAtWindowsDelimiters) {
  EXPECT_EQ(FailureText("C:\\pics\\a.png", "a.png: bad signature"),
            "C:\\pics\\a.png: bad signature");
  EXPECT_EQ(FailureText("C:a.png", "a.png: bad signature"), "C:a.png: bad signature");
  EXPECT_EQ(FailureText("C:/pics/a.png", "a.png: bad signature"), "C:/pics/a.png: bad signature");
}
#endif

struct TStopCase {
  const char* Message;
  const char* Shown;
};

class WithFullStopTest : public testing::TestWithParam<TStopCase> {};

// A full stop follows only characters whose code is above that of ".".
TEST_P(WithFullStopTest, FollowsCharactersAboveTheStop) {
  EXPECT_EQ(WithFullStop(GetParam().Message), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, WithFullStopTest,
    testing::Values(TStopCase{"photo.png: not a PNG file", "photo.png: not a PNG file."},
                    TStopCase{"out of memory.", "out of memory."},
                    TStopCase{"bad header (size 0)", "bad header (size 0)"},  // ")" is 0x29
                    TStopCase{"stop!", "stop!"},                              // 0x21
                    TStopCase{"range 1-", "range 1-"},                        // 0x2D
                    TStopCase{"a,", "a,"},                                    // 0x2C
                    TStopCase{"trailing ", "trailing "}, TStopCase{"/tmp/", "/tmp/."},  // 0x2F
                    TStopCase{"compression 4", "compression 4."},
                    TStopCase{"why?", "why?."},  // 0x3F
                    TStopCase{"\xe8\xaa\xad\xe3\x82\x81\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93",
                              "\xe8\xaa\xad\xe3\x82\x81\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93."},
                    TStopCase{"", ""}));

}  // namespace
}  // namespace korvane
