// The main menu as the user meets it on every start: each item's place,
// caption, kind, first state and shortcut, and how choosing items changes
// the settings the conversions read. The items and the group rule's cases
// are the table both windows share (window_cases.h).
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <utility>
#include <vector>

#include "main_form.h"
#include "test_support.h"
#include "window_cases.h"

namespace korvane::test {

namespace {

// The actions of a menu or of the bar, in the order the user sees them.
QList<QAction*> ActionsOf(const TMainForm& form, const char* parent) {
  // The bar is a QMenuBar and not a QMenu, so the lookup below would find nothing under its name.
  // QByteArray makes == compare the characters; two plain const char pointers would be compared by
  // address.
  if (QByteArray(parent) == "MainMenu") {
    return form.findChild<QMenuBar*>("MainMenu")->actions();
  }
  return form.findChild<QMenu*>(parent)->actions();
}

// A Submenu row names the QMenu, while its entry in the parent menu is that menu's menuAction(),
// which carries the caption the user sees.
QAction* ActionOf(const TMainForm& form, const TMenuItemCase& row) {
  if (row.Kind == TMenuItemKind::Submenu) return form.findChild<QMenu*>(row.Name)->menuAction();
  return MenuItem(form, row.Name);
}

// A Submenu row is answered from the row, since ActionOf has to find a QMenu of that name. The
// separator test comes before the checkable test because a separator is not checkable either and
// would pass for a Command.
TMenuItemKind KindOf(const TMainForm& form, const TMenuItemCase& row) {
  if (row.Kind == TMenuItemKind::Submenu) return TMenuItemKind::Submenu;
  const QAction* item = MenuItem(form, row.Name);
  if (item->isSeparator()) return TMenuItemKind::Separator;
  if (!item->isCheckable()) return TMenuItemKind::Command;
  const QActionGroup* group = item->actionGroup();
  // A checkable item outside a group toggles on its own. This also has to be settled before the
  // group's policy is read through the pointer.
  if (group == nullptr) return TMenuItemKind::Check;
  // Only an optional exclusion lets the checked item be cleared.
  return group->exclusionPolicy() == QActionGroup::ExclusionPolicy::ExclusiveOptional
             ? TMenuItemKind::Radio
             : TMenuItemKind::Check;
}

// Only the menu's own actions are looked at, in menu order, so a check inside a submenu is not
// reported here.
QStringList CheckedIn(const TMainForm& form, const char* menu) {
  QStringList names;
  for (const QAction* item : ActionsOf(form, menu)) {
    if (item->isChecked()) names.append(item->objectName());
  }
  return names;
}

// What CheckedIn answers for a radio group with that item checked.
QStringList RadioChecked(const char* item) {
  // No checked item must give an empty list: a list holding one empty name has size 1 and would
  // not equal what CheckedIn answers.
  return *item == '\0' ? QStringList() : QStringList{QString::fromUtf8(item)};
}

}  // namespace

TEST(QtMenu, EveryItemHasItsPlaceCaptionKindStateAndShortcut) {
  TMainForm form;
  for (const TMenuItemCase& row : kMenuItemCases) {
    SCOPED_TRACE(row.Name);
    const QAction* item = ActionOf(form, row);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(ActionsOf(form, row.Parent).contains(item));
    if (row.Kind != TMenuItemKind::Separator) {
      EXPECT_EQ(item->text(), QString::fromUtf8(row.Caption));
    }
    EXPECT_TRUE(KindOf(form, row) == row.Kind);
    EXPECT_EQ(item->isChecked(), row.Checked);
    // The table's text is parsed first, so the keys are compared and not their spelling.
    EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromUtf8(row.Shortcut)))
        << item->shortcut().toString().toStdString();
  }
}

// The test above asks only whether a parent contains each item; comparing whole lists here also
// catches a wrong order, an item the table does not know and one added twice.
TEST(QtMenu, MenusHoldTheirItemsInTableOrder) {
  TMainForm form;
  for (const char* parent : kMenuNames) {
    QStringList expected;
    for (const TMenuItemCase& row : kMenuItemCases) {
      if (QByteArray(row.Parent) == parent) expected.append(row.Name);
    }
    QStringList actual;
    for (const QAction* item : ActionsOf(form, parent)) {
      // A submenu's entry is compared by the name of its QMenu, the name its table row uses.
      actual.append(item->menu() != nullptr ? item->menu()->objectName() : item->objectName());
    }
    EXPECT_EQ(actual, expected) << parent;
  }
}

class QtMenuGroupRule : public testing::TestWithParam<TGroupRuleCase> {};

TEST_P(QtMenuGroupRule, ChoosingItemsMovesOrClearsTheCheck) {
  TMainForm form;
  for (const TMenuStep& step : GetParam().Steps) {
    // The first step without a Choice ends the case, so a case may use fewer steps than its array
    // holds.
    if (step.Choice == nullptr) break;
    SCOPED_TRACE(step.Choice);
    // trigger() acts as the user's choice does, toggling the item under its group's policy. The
    // form lives through all steps, so each one starts from the checks the last one left.
    MenuItem(form, step.Choice)->trigger();
    EXPECT_EQ(CheckedIn(form, "ColorsMenu"), RadioChecked(step.After.Colors));
    EXPECT_EQ(CheckedIn(form, "DitherMenu"), RadioChecked(step.After.Dither));
    EXPECT_EQ(CheckedIn(form, "FormatMenu"), RadioChecked(step.After.Format));
    // The names are appended in the order CheckedIn meets them in the menu, because list equality
    // counts order: K-Means and Keep Transparency together give KMeansMenu, then
    // KeepTransparencyMenu.
    QStringList checks;
    if (step.After.KMeans) checks.append("KMeansMenu");
    if (step.After.Grayscale) checks.append("GrayscaleMenu");
    if (step.After.KeepTransparency) checks.append("KeepTransparencyMenu");
    EXPECT_EQ(CheckedIn(form, "SettingMenu"), checks);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QtMenuGroupRule, testing::ValuesIn(kGroupRuleCases),
                         [](const testing::TestParamInfo<TGroupRuleCase>& info) {
                           // The name becomes part of the test's name, so it has to be unique
                           // among the cases and hold only letters, digits and underscores.
                           return std::string(info.param.Name);
                         });

struct TSettingCase {
  TSettingItem Setting;
  const char* Item;
};

class QtMenuSetting : public testing::TestWithParam<TSettingCase> {};

TEST_P(QtMenuSetting, IsReadFromItsOwnItemAtTheMomentOfAsking) {
  const TSettingCase& c = GetParam();
  TMainForm form;
  QAction* action = MenuItem(form, c.Item);
  // An item may be checked from the start, so the first true alone proves little; the changes to
  // false and back show that the answer is not remembered.
  for (bool state : {true, false, true}) {
    action->setChecked(state);
    EXPECT_EQ(form.IsChecked(c.Setting), state);
  }
  // The engine reads K-Means through its own question.
  if (c.Setting == TSettingItem::KMeans) {
    // The loop leaves the item checked, so clearing it here makes the question follow a real
    // change.
    action->setChecked(false);
    EXPECT_FALSE(form.KMeansEnabled());
  }
}

// The item for Colors4 is named Color4Menu, without the s its three neighbours have; MenuItem
// throws on any other spelling.
INSTANTIATE_TEST_SUITE_P(
    Items, QtMenuSetting,
    testing::Values(TSettingCase{TSettingItem::Colors256, "Colors256Menu"},
                    TSettingCase{TSettingItem::Colors64, "Colors64Menu"},
                    TSettingCase{TSettingItem::Colors16, "Colors16Menu"},
                    TSettingCase{TSettingItem::Colors4, "Color4Menu"},
                    TSettingCase{TSettingItem::WithoutDither, "WithoutDitherMenu"},
                    TSettingCase{TSettingItem::FloydSteinberg, "FloydSteinbergMenu"},
                    TSettingCase{TSettingItem::Sierra, "SierraMenu"},
                    TSettingCase{TSettingItem::KMeans, "KMeansMenu"},
                    TSettingCase{TSettingItem::Grayscale, "GrayscaleMenu"},
                    TSettingCase{TSettingItem::Gif, "GifMenu"},
                    TSettingCase{TSettingItem::Png, "PngMenu"},
                    TSettingCase{TSettingItem::KeepTransparency, "KeepTransparencyMenu"}),
    [](const testing::TestParamInfo<TSettingCase>& info) { return std::string(info.param.Item); });

}  // namespace korvane::test
