// Names NTFS allows but UTF-16 calls invalid: a lone surrogate in a
// dropped, pasted or given name. Each is the file's real name to the
// program, never one with U+FFFD in its place.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_form.h"
#include "start_files.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

// The same characters the program keeps for the name: the surrogate's
// value in three bytes.
const wchar_t kWideName[] = L"bad\xD800 name";
const char kUtf8Name[] = "bad\xED\xA0\x80 name";

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

bool WideFileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A test image copied under a name given in UTF-16, where the file system
// can hold the name.
std::wstring CopyAsWide(const TTempDir& dir, const std::wstring& name) {
  const std::wstring target = Wide(dir.Path()) + L"\\" + name;
  // Under wine the copy fails; the caller asks whether the file is there.
  static_cast<void>(
      CopyFileW(Wide(TestImage("bmpsuite/g/rgb24.bmp")).c_str(), target.c_str(), TRUE));
  return target;
}

}  // namespace

// Dropped or pasted, the name is the file's own: converted where the file
// system holds such a name (NTFS), and where it cannot (wine keeps its
// files under UTF-8 names) refused with an error that names that file, not
// one with U+FFFD in its name.
TEST(Win32FileNames, LoneSurrogateNamesAreTakenAsTheyAreWhenDroppedOrPasted) {
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "dropped");
    TTempDir dir;  // ASCII: the test builds wide names from it byte by byte
    const std::wstring input = CopyAsWide(dir, std::wstring(kWideName) + L".bmp");
    const bool held = WideFileExists(input);
    TMainForm form(false);
    std::vector<std::string> errors;
    form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });

    if (pasted) {
      ASSERT_TRUE(OpenClipboard(form.Handle()));
      EmptyClipboard();
      EXPECT_NE(SetClipboardData(CF_HDROP, MakeDrop(std::vector<std::wstring>{input})), nullptr);
      CloseClipboard();
      ChooseMenuItem(form, "ClipboardMenu");
      if (OpenClipboard(form.Handle())) {
        EmptyClipboard();
        CloseClipboard();
      }
    } else {
      SendMessageW(form.Handle(), WM_DROPFILES,
                   reinterpret_cast<WPARAM>(MakeDrop(std::vector<std::wstring>{input})), 0);
    }

    const std::string name = dir.File(std::string(kUtf8Name) + ".bmp");
    if (held) {
      EXPECT_EQ(errors, std::vector<std::string>());
      EXPECT_TRUE(WideFileExists(Wide(dir.Path()) + L"\\" + kWideName + L".gif"));
      const auto blocks = LogBlocks(form);
      ASSERT_EQ(blocks.size(), 1u);
      EXPECT_EQ(blocks[0].front(), "Input: " + name);
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{name + ": cannot open: File not found."});
    }
  }
}

TEST(Win32FileNames, LoneSurrogateNamesAreTakenAsTheyAreFromTheCommandLine) {
  TTempDir dir;
  const TCurrentFolder current(dir.Path());
  EXPECT_EQ(StartFileNames((L"korvane.exe \"" + std::wstring(kWideName) + L".bmp\"").c_str()),
            std::vector<std::string>{dir.File(std::string(kUtf8Name) + ".bmp")});
}

}  // namespace korvane::win::test
