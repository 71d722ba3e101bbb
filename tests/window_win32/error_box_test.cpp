// The application's error box as a person sees it: a message box with
// "Korvane" as caption and the failed file's full path and reason as text,
// over a window that goes on afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "main_form.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

struct TSeenBox {
  int Count = 0;
  std::string Caption;
  std::string Text;
};

TSeenBox seenBox;
HHOOK boxHook = nullptr;

BOOL CALLBACK KeepLongestText(HWND child, LPARAM) {
  const std::string text = WindowText(child);
  if (text.size() > seenBox.Text.size()) seenBox.Text = text;
  return TRUE;
}

// Reads the box when it becomes active and presses its OK button.
LRESULT CALLBACK WatchForBox(int code, WPARAM wParam, LPARAM lParam) {
  wchar_t className[16] = {};
  const auto box = reinterpret_cast<HWND>(wParam);
  // Only the dialog's activation; the window under it is activated again
  // when the box goes.
  if (code == HCBT_ACTIVATE && GetClassNameW(box, className, 16) > 0 &&
      std::wstring(className) == L"#32770") {
    ++seenBox.Count;
    seenBox.Caption = WindowText(box);
    EnumChildWindows(box, KeepLongestText, 0);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

TEST(Win32ErrorBox, FailedDropShowsTheBoxWithTheFullPathAndGoesOn) {
  TTempDir dir;
  const std::string bad = dir.File("broken.png");
  WriteFileBytes(bad, "this is not an image");
  const std::string good = CopyInto(dir, "bmpsuite/g/rgb24.bmp");
  TMainForm form(false);
  seenBox = {};
  boxHook = SetWindowsHookExW(WH_CBT, WatchForBox, nullptr, GetCurrentThreadId());
  ASSERT_NE(boxHook, nullptr);

  SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({bad})), 0);
  UnhookWindowsHookEx(boxHook);

  EXPECT_EQ(seenBox.Count, 1);
  EXPECT_EQ(seenBox.Caption, "Korvane");
  EXPECT_EQ(seenBox.Text, bad + ": not a PNG file (bad signature)");
  SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({good})), 0);
  EXPECT_TRUE(FileExists(dir.File("rgb24.gif")));
}

}  // namespace korvane::win::test
