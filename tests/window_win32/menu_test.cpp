// The menus as Windows shows them: built from the shared table, radio items
// with radio marks, the group rule, and the two keyboard shortcuts.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main_menu.h"
#include "main_form.h"
#include "menu_table.h"
#include "wide_text.h"
#include "win32_test_support.h"

namespace korvane::win::test {

namespace {

struct TItemState {
  std::string Text;
  UINT Type = 0;
  UINT State = 0;
  bool HasSubmenu = false;
};

TItemState ItemAt(HMENU menu, int position) {
  wchar_t text[128] = {};
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
  item.dwTypeData = text;
  item.cch = 127;
  EXPECT_TRUE(GetMenuItemInfoW(menu, UINT(position), TRUE, &item));
  return {Utf8FromWide(text), item.fType, item.fState, item.hSubMenu != nullptr};
}

bool Checked(TMainForm& form, const char* name) {
  return IsMenuItemChecked(form.MenuHandle(), MenuRowNamed(name));
}

std::string CheckedIn(TMainForm& form, std::initializer_list<const char*> names) {
  std::string checked;
  for (const char* name : names) {
    if (Checked(form, name)) checked += std::string(checked.empty() ? "" : ",") + name;
  }
  return checked;
}

}  // namespace

TEST(Win32Menu, BarAndSubmenusFollowTheTable) {
  TMainForm form(false);
  const HMENU bar = GetMenu(form.Handle());
  ASSERT_EQ(bar, form.MenuHandle());
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(ItemAt(bar, 0).Text, "&File");
  EXPECT_EQ(ItemAt(bar, 1).Text, "&Setting");
  EXPECT_EQ(ItemAt(bar, 2).Text, "&Format");

  const HMENU file = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(ItemAt(file, 0).Text, "&Clipboard\tCtrl+V");
  EXPECT_NE(ItemAt(file, 1).Type & MFT_SEPARATOR, 0u);
  EXPECT_EQ(ItemAt(file, 2).Text, "&Quit\tCtrl+X");

  const HMENU setting = GetSubMenu(bar, 1);
  ASSERT_EQ(GetMenuItemCount(setting), 5);
  EXPECT_EQ(ItemAt(setting, 0).Text, "&Colors");
  EXPECT_TRUE(ItemAt(setting, 0).HasSubmenu);
  EXPECT_EQ(ItemAt(setting, 1).Text, "&Dither");
  EXPECT_EQ(ItemAt(setting, 2).Text, "K-Means");
  EXPECT_EQ(ItemAt(setting, 3).Text, "&Grayscale");
  EXPECT_EQ(ItemAt(setting, 4).Text, "Keep &Transparency");
  // A check item has a plain check mark, not a radio mark.
  EXPECT_EQ(ItemAt(setting, 2).Type & MFT_RADIOCHECK, 0u);

  const HMENU colors = GetSubMenu(setting, 0);
  const char* const colorCaptions[] = {"&256 Colors", "&64 Colors", "&16 Colors", "&4 Colors"};
  ASSERT_EQ(GetMenuItemCount(colors), 4);
  for (int i = 0; i < 4; ++i) {
    const TItemState item = ItemAt(colors, i);
    EXPECT_EQ(item.Text, colorCaptions[i]);
    EXPECT_NE(item.Type & MFT_RADIOCHECK, 0u) << item.Text;
  }
  const HMENU dither = GetSubMenu(setting, 1);
  EXPECT_EQ(ItemAt(dither, 0).Text, "Without Dither");
  EXPECT_EQ(ItemAt(dither, 1).Text, "&Floyd-Steinberg");
  EXPECT_EQ(ItemAt(dither, 2).Text, "&Sierra");
  const HMENU format = GetSubMenu(bar, 2);
  EXPECT_EQ(ItemAt(format, 0).Text, "&GIF");
  EXPECT_EQ(ItemAt(format, 1).Text, "&PNG");
  EXPECT_NE(ItemAt(format, 1).Type & MFT_RADIOCHECK, 0u);
}

TEST(Win32Menu, SettingsStartAsInTheTable) {
  TMainForm form(false);
  for (const TMenuRow& row : kMainMenuRows) {
    if (row.Setting) {
      EXPECT_EQ(form.IsChecked(*row.Setting), row.Checked) << row.Name;
    }
  }
  EXPECT_EQ(CheckedIn(form, {"Colors256Menu", "Colors64Menu", "Colors16Menu", "Color4Menu"}),
            "Colors256Menu");
  EXPECT_EQ(CheckedIn(form, {"WithoutDitherMenu", "FloydSteinbergMenu", "SierraMenu"}),
            "SierraMenu");
  EXPECT_EQ(CheckedIn(form, {"GifMenu", "PngMenu"}), "GifMenu");
}

struct TChoiceCase {
  std::vector<const char*> Choices;
  const char* ColorsChecked;
  const char* DitherChecked;
  const char* FormatChecked;
  bool KMeans;
  bool Grayscale;
};

TEST(Win32Menu, ChoicesFollowTheGroupRule) {
  const TChoiceCase cases[] = {
      // A radio item clears the others of its own menu and group only.
      {{"Colors16Menu"}, "Colors16Menu", "SierraMenu", "GifMenu", true, false},
      {{"PngMenu"}, "Colors256Menu", "SierraMenu", "PngMenu", true, false},
      {{"FloydSteinbergMenu", "Color4Menu"},
       "Color4Menu",
       "FloydSteinbergMenu",
       "GifMenu",
       true,
       false},
      // Choosing the checked radio item leaves its group with none checked.
      {{"Colors256Menu"}, "", "SierraMenu", "GifMenu", true, false},
      {{"GifMenu"}, "Colors256Menu", "SierraMenu", "", true, false},
      {{"Colors256Menu", "Colors64Menu"}, "Colors64Menu", "SierraMenu", "GifMenu", true, false},
      // Check items toggle on each choice.
      {{"KMeansMenu"}, "Colors256Menu", "SierraMenu", "GifMenu", false, false},
      {{"KMeansMenu", "KMeansMenu", "GrayscaleMenu"},
       "Colors256Menu",
       "SierraMenu",
       "GifMenu",
       true,
       true},
  };
  for (const TChoiceCase& c : cases) {
    TMainForm form(false);
    for (const char* choice : c.Choices) ChooseMenuItem(form, choice);
    SCOPED_TRACE(c.Choices.front());
    EXPECT_EQ(CheckedIn(form, {"Colors256Menu", "Colors64Menu", "Colors16Menu", "Color4Menu"}),
              c.ColorsChecked);
    EXPECT_EQ(CheckedIn(form, {"WithoutDitherMenu", "FloydSteinbergMenu", "SierraMenu"}),
              c.DitherChecked);
    EXPECT_EQ(CheckedIn(form, {"GifMenu", "PngMenu"}), c.FormatChecked);
    EXPECT_EQ(form.IsChecked(TSettingItem::KMeans), c.KMeans);
    EXPECT_EQ(form.IsChecked(TSettingItem::Grayscale), c.Grayscale);
  }
}

TEST(Win32Menu, CommandsCarryNoMark) {
  TMainForm form(false);
  // A Clipboard choice with nothing on the clipboard does nothing at all.
  OpenClipboard(form.Handle());
  EmptyClipboard();
  CloseClipboard();
  const std::size_t before = LogLines(form).size();
  ChooseMenuItem(form, "ClipboardMenu");
  EXPECT_FALSE(Checked(form, "ClipboardMenu"));
  EXPECT_EQ(LogLines(form).size(), before);
}

namespace {

// Saves the keyboard state in `saved` and holds Ctrl down; the test puts
// the saved state back.
void HoldCtrl(BYTE (&saved)[256]) {
  ASSERT_TRUE(GetKeyboardState(saved));
  BYTE pressed[256];
  std::memcpy(pressed, saved, sizeof saved);
  pressed[VK_CONTROL] = 0x80;
  ASSERT_TRUE(SetKeyboardState(pressed));
}

// A key press of `letter` in the log, with its scan code in `lParam`.
MSG KeyDown(const TMainForm& form, char letter, LPARAM lParam) {
  MSG key{};
  key.hwnd = form.MemoHandle();
  key.message = WM_KEYDOWN;
  key.wParam = static_cast<WPARAM>(letter);
  key.lParam = lParam;
  return key;
}

}  // namespace

TEST(Win32Menu, CtrlXQuits) {
  TMainForm form(false);
  BYTE keys[256] = {};
  ASSERT_NO_FATAL_FAILURE(HoldCtrl(keys));
  MSG key = KeyDown(form, 'X', 0x002D0001);
  const bool translated = form.TranslateShortcut(key);
  SetKeyboardState(keys);

  EXPECT_TRUE(translated);
  RunPendingMessages();
  EXPECT_FALSE(form.IsOpen());
}

TEST(Win32Menu, CtrlVIsTheClipboardShortcut) {
  TMainForm form(false);
  OpenClipboard(form.Handle());
  EmptyClipboard();
  CloseClipboard();
  BYTE keys[256] = {};
  ASSERT_NO_FATAL_FAILURE(HoldCtrl(keys));
  MSG key = KeyDown(form, 'V', 0x002F0001);
  const bool translated = form.TranslateShortcut(key);
  // Without Ctrl the letter is the log's own.
  SetKeyboardState(keys);
  MSG plain = key;
  const bool plainTranslated = form.TranslateShortcut(plain);

  EXPECT_TRUE(translated);
  EXPECT_FALSE(plainTranslated);
  EXPECT_TRUE(form.IsOpen());
}

}  // namespace korvane::win::test
