// The program's UTF-8 names against the system's UTF-16 ones. NTFS allows
// a lone surrogate in a name; such a name must come back from the program
// as the same name, or the file would not open (and its output would be
// written under another name).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"
#include "wide_text.h"

namespace korvane::test {
namespace {

TEST(WideText, NamesGoBothWaysUnchanged) {
  const struct {
    const wchar_t* Wide;
    const char* Utf8;
  } cases[] = {
      {L"photo.png", "photo.png"},
      {L"caf\u00E9 \u5199\u771F.png", "caf\xC3\xA9 \xE5\x86\x99\xE7\x9C\x9F.png"},
      // A pair is one character outside the basic plane.
      {L"\U0001F3A8.bmp", "\xF0\x9F\x8E\xA8.bmp"},
      {L"\uFFFD", "\xEF\xBF\xBD"},
      // Lone surrogates keep their own value in three bytes.
      {L"bad\xD800.bmp", "bad\xED\xA0\x80.bmp"},
      {L"x\xDC00y", "x\xED\xB0\x80y"},
      {L"a\xDBFF", "a\xED\xAF\xBF"},
      // A low surrogate before a high one is no pair.
      {L"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromWide(c.Wide), c.Utf8) << c.Utf8;
    EXPECT_EQ(WideFromUtf8(c.Utf8), c.Wide) << c.Utf8;
  }
}

TEST(WideText, OtherInvalidUtf8BecomesReplacementCharacters) {
  const struct {
    const char* Utf8;
    const wchar_t* Wide;
  } cases[] = {
      {"\xFF.png", L"\uFFFD.png"},
      // A sequence cut short: one replacement for what was begun.
      {"a\xE5\x86", L"a\uFFFD"},
      {"\xC3", L"\uFFFD"},
      // Overlong forms and values beyond U+10FFFF are no characters.
      {"\xC0\xAF", L"\uFFFD\uFFFD"},
      {"\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\x80x", L"\uFFFDx"},
  };
  for (const auto& c : cases) EXPECT_EQ(WideFromUtf8(c.Utf8), c.Wide) << c.Utf8;
}

// A name with a lone surrogate reaches the system's calls as the same
// UTF-16 name, the long form of its full path included. (Wine keeps its
// files in a Unix file system under UTF-8 names and cannot hold such a
// name, so this is as far as a test under wine can follow it.)
TEST(WideText, NameWithALoneSurrogateReachesTheSystemUnchanged) {
  TTempDir dir;
  const std::wstring names[] = {L"bad\xD800.bmp", L"\xDC00x.png", L"dir\xDBFF\\a.jpg"};
  for (const std::wstring& wide : names) {
    const std::string name = Utf8FromWide(wide);
    EXPECT_EQ(SystemPath(name), wide) << name;
    const std::wstring full = WideFromUtf8(dir.Path()) + L"\\" + wide;
    EXPECT_EQ(FullSystemPath(Utf8FromWide(full)), L"\\\\?\\" + full) << name;
  }
}

}  // namespace
}  // namespace korvane::test
