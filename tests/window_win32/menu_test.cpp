// The menus as Windows shows them: built from the shared table, radio items
// with radio marks, the group rule, and the two keyboard shortcuts. The
// items expected and the group rule's cases are the rows both windows are
// held to (tests/support/window_cases.h).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "main_menu.h"
#include "main_form.h"
#include "menu_table.h"
#include "wide_text.h"
#include "win32_test_support.h"
#include "window_cases.h"

namespace korvane::win::test {

using korvane::test::kColorsItems;
using korvane::test::kDitherItems;
using korvane::test::kFormatItems;
using korvane::test::kGroupRuleCases;
using korvane::test::kMenuItemCases;
using korvane::test::TGroupRuleCase;
using korvane::test::TMenuItemCase;
using korvane::test::TMenuItemKind;
using korvane::test::TMenuStep;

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

// The checked items among the names, joined by commas.
template <typename TNames>
std::string CheckedIn(TMainForm& form, const TNames& names) {
  std::string checked;
  for (const char* name : names) {
    if (Checked(form, name)) checked += std::string(checked.empty() ? "" : ",") + name;
  }
  return checked;
}

}  // namespace

// Each menu holds the shared table's items in its order: caption and
// shortcut, separators, submenus, radio items with radio marks and check
// items with plain check marks, each in its first state.
TEST(Win32Menu, BarAndSubmenusFollowTheTable) {
  TMainForm form(false);
  const HMENU bar = GetMenu(form.Handle());
  ASSERT_EQ(bar, form.MenuHandle());
  std::map<std::string, HMENU> menus{{"MainMenu", bar}};
  std::map<std::string, int> counts;
  for (const TMenuItemCase& row : kMenuItemCases) {
    SCOPED_TRACE(row.Name);
    const auto parent = menus.find(row.Parent);
    ASSERT_NE(parent, menus.end());
    const int position = counts[row.Parent]++;
    ASSERT_LT(position, GetMenuItemCount(parent->second));
    const TItemState item = ItemAt(parent->second, position);
    if (row.Kind == TMenuItemKind::Separator) {
      EXPECT_NE(item.Type & MFT_SEPARATOR, 0u);
      continue;
    }
    const std::string shortcut = row.Shortcut;
    EXPECT_EQ(item.Text, shortcut.empty() ? std::string(row.Caption)
                                          : std::string(row.Caption) + "\t" + shortcut);
    EXPECT_EQ(item.HasSubmenu, row.Kind == TMenuItemKind::Submenu);
    EXPECT_EQ((item.State & MFS_CHECKED) != 0, row.Checked);
    if (row.Kind == TMenuItemKind::Submenu) menus[row.Name] = GetSubMenu(parent->second, position);
    // A radio item has a radio mark, a check item a plain check mark.
    if (row.Kind == TMenuItemKind::Radio) {
      EXPECT_NE(item.Type & MFT_RADIOCHECK, 0u);
    } else if (row.Kind == TMenuItemKind::Check) {
      EXPECT_EQ(item.Type & MFT_RADIOCHECK, 0u);
    }
  }
  for (const auto& [name, menu] : menus) {
    EXPECT_EQ(GetMenuItemCount(menu), counts[name]) << name;
  }
}

TEST(Win32Menu, SettingsStartAsInTheTable) {
  TMainForm form(false);
  for (const TMenuRow& row : kMainMenuRows) {
    if (row.Setting) {
      EXPECT_EQ(form.IsChecked(*row.Setting), row.Checked) << row.Name;
    }
  }
  EXPECT_EQ(CheckedIn(form, kColorsItems), "Colors256Menu");
  EXPECT_EQ(CheckedIn(form, kDitherItems), "SierraMenu");
  EXPECT_EQ(CheckedIn(form, kFormatItems), "GifMenu");
}

// The group rule's cases are the ones the Qt window is held to.
class Win32MenuGroupRule : public testing::TestWithParam<TGroupRuleCase> {};

TEST_P(Win32MenuGroupRule, ChoicesFollowTheGroupRule) {
  TMainForm form(false);
  for (const TMenuStep& step : GetParam().Steps) {
    if (step.Choice == nullptr) break;
    SCOPED_TRACE(step.Choice);
    ChooseMenuItem(form, step.Choice);
    EXPECT_EQ(CheckedIn(form, kColorsItems), step.After.Colors);
    EXPECT_EQ(CheckedIn(form, kDitherItems), step.After.Dither);
    EXPECT_EQ(CheckedIn(form, kFormatItems), step.After.Format);
    EXPECT_EQ(form.IsChecked(TSettingItem::KMeans), step.After.KMeans);
    EXPECT_EQ(form.IsChecked(TSettingItem::Grayscale), step.After.Grayscale);
    EXPECT_EQ(form.IsChecked(TSettingItem::KeepTransparency), step.After.KeepTransparency);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32MenuGroupRule, testing::ValuesIn(kGroupRuleCases),
                         [](const testing::TestParamInfo<TGroupRuleCase>& info) {
                           return std::string(info.param.Name);
                         });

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
