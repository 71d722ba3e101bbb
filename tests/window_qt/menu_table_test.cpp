// The main menu as the user meets it on every start: each item's place,
// caption, kind, first state and shortcut, and how choosing items changes
// the settings the conversions read.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <vector>

#include "main_form.h"
#include "test_support.h"

namespace korvane::test {

namespace {

enum class TKind { Submenu, Command, Separator, Radio, Check };

struct TExpectedItem {
  const char* parent;
  const char* name;
  const char* caption;
  TKind kind;
  bool checked;
  const char* shortcut;
};

const TExpectedItem kExpectedMenu[] = {
    {"MainMenu", "FileMenu", "&File", TKind::Submenu, false, ""},
    {"FileMenu", "ClipboardMenu", "&Clipboard", TKind::Command, false, "Ctrl+V"},
    {"FileMenu", "N1", "", TKind::Separator, false, ""},
    {"FileMenu", "QuitMenu", "&Quit", TKind::Command, false, "Ctrl+X"},
    {"MainMenu", "SettingMenu", "&Setting", TKind::Submenu, false, ""},
    {"SettingMenu", "ColorsMenu", "&Colors", TKind::Submenu, false, ""},
    {"ColorsMenu", "Colors256Menu", "&256 Colors", TKind::Radio, true, ""},
    {"ColorsMenu", "Colors64Menu", "&64 Colors", TKind::Radio, false, ""},
    {"ColorsMenu", "Colors16Menu", "&16 Colors", TKind::Radio, false, ""},
    {"ColorsMenu", "Color4Menu", "&4 Colors", TKind::Radio, false, ""},
    {"SettingMenu", "DitherMenu", "&Dither", TKind::Submenu, false, ""},
    {"DitherMenu", "WithoutDitherMenu", "Without Dither", TKind::Radio, false, ""},
    {"DitherMenu", "FloydSteinbergMenu", "&Floyd-Steinberg", TKind::Radio, false, ""},
    {"DitherMenu", "SierraMenu", "&Sierra", TKind::Radio, true, ""},
    {"SettingMenu", "KMeansMenu", "K-Means", TKind::Check, true, ""},
    {"SettingMenu", "GrayscaleMenu", "&Grayscale", TKind::Check, false, ""},
    {"SettingMenu", "KeepTransparencyMenu", "Keep &Transparency", TKind::Check, false, ""},
    {"MainMenu", "FormatMenu", "&Format", TKind::Submenu, false, ""},
    {"FormatMenu", "GifMenu", "&GIF", TKind::Radio, true, ""},
    {"FormatMenu", "PngMenu", "&PNG", TKind::Radio, false, ""},
};

// The actions of a menu or of the bar, in the order the user sees them.
QList<QAction*> ActionsOf(const TMainForm& form, const char* parent) {
  if (QByteArray(parent) == "MainMenu") {
    return form.findChild<QMenuBar*>("MainMenu")->actions();
  }
  return form.findChild<QMenu*>(parent)->actions();
}

QAction* ActionOf(const TMainForm& form, const TExpectedItem& row) {
  if (row.kind == TKind::Submenu) return form.findChild<QMenu*>(row.name)->menuAction();
  return MenuItem(form, row.name);
}

TKind KindOf(const TMainForm& form, const TExpectedItem& row) {
  if (row.kind == TKind::Submenu) return TKind::Submenu;
  const QAction* item = MenuItem(form, row.name);
  if (item->isSeparator()) return TKind::Separator;
  if (!item->isCheckable()) return TKind::Command;
  const QActionGroup* group = item->actionGroup();
  if (group == nullptr) return TKind::Check;
  // Only an optional exclusion lets the checked item be cleared.
  return group->exclusionPolicy() == QActionGroup::ExclusionPolicy::ExclusiveOptional
             ? TKind::Radio
             : TKind::Check;
}

QStringList CheckedIn(const TMainForm& form, const char* menu) {
  QStringList names;
  for (const QAction* item : ActionsOf(form, menu)) {
    if (item->isChecked()) names.append(item->objectName());
  }
  return names;
}

}  // namespace

class TMenuTableTests : public QObject {
  Q_OBJECT

 private slots:
  void everyItemHasItsPlaceCaptionKindStateAndShortcut() {
    TMainForm form;
    for (const TExpectedItem& row : kExpectedMenu) {
      const QAction* item = ActionOf(form, row);
      QVERIFY2(item != nullptr, row.name);
      QVERIFY2(ActionsOf(form, row.parent).contains(item), row.name);
      if (row.kind != TKind::Separator) QCOMPARE(item->text(), QString::fromUtf8(row.caption));
      QVERIFY2(KindOf(form, row) == row.kind, row.name);
      QVERIFY2(item->isChecked() == row.checked, row.name);
      QCOMPARE(item->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut)));
    }
  }

  void menusHoldTheirItemsInTableOrder() {
    TMainForm form;
    for (const char* parent :
         {"MainMenu", "FileMenu", "SettingMenu", "ColorsMenu", "DitherMenu", "FormatMenu"}) {
      QStringList expected;
      for (const TExpectedItem& row : kExpectedMenu) {
        if (QByteArray(row.parent) == parent) expected.append(row.name);
      }
      QStringList actual;
      for (const QAction* item : ActionsOf(form, parent)) {
        actual.append(item->menu() != nullptr ? item->menu()->objectName() : item->objectName());
      }
      QCOMPARE(actual, expected);
    }
  }

  void choosingRadioItemsMovesOrClearsTheCheck_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QList<QStringList>>("checkedAfterEach");
    QTest::newRow("checked colors item clears the group")
        << "ColorsMenu" << QStringList{"Colors256Menu"} << QList<QStringList>{{}};
    QTest::newRow("another colors item takes the check")
        << "ColorsMenu" << QStringList{"Colors64Menu", "Color4Menu"}
        << QList<QStringList>{{"Colors64Menu"}, {"Color4Menu"}};
    QTest::newRow("a cleared group takes a new check")
        << "ColorsMenu" << QStringList{"Colors256Menu", "Colors16Menu", "Colors16Menu"}
        << QList<QStringList>{{}, {"Colors16Menu"}, {}};
    QTest::newRow("dither") << "DitherMenu"
                            << QStringList{"FloydSteinbergMenu", "SierraMenu", "SierraMenu"}
                            << QList<QStringList>{{"FloydSteinbergMenu"}, {"SierraMenu"}, {}};
    QTest::newRow("format") << "FormatMenu" << QStringList{"PngMenu", "PngMenu", "GifMenu"}
                            << QList<QStringList>{{"PngMenu"}, {}, {"GifMenu"}};
    QTest::newRow("check items toggle")
        << "SettingMenu" << QStringList{"KMeansMenu", "GrayscaleMenu", "KMeansMenu"}
        << QList<QStringList>{{}, {"GrayscaleMenu"}, {"KMeansMenu", "GrayscaleMenu"}};
    QTest::newRow("keep transparency toggles alone")
        << "SettingMenu" << QStringList{"KeepTransparencyMenu", "KeepTransparencyMenu"}
        << QList<QStringList>{{"KMeansMenu", "KeepTransparencyMenu"}, {"KMeansMenu"}};
  }

  void choosingRadioItemsMovesOrClearsTheCheck() {
    QFETCH(QString, menu);
    QFETCH(QStringList, choices);
    QFETCH(QList<QStringList>, checkedAfterEach);
    TMainForm form;
    for (qsizetype i = 0; i < choices.size(); ++i) {
      MenuItem(form, qPrintable(choices[i]))->trigger();
      QCOMPARE(CheckedIn(form, qPrintable(menu)), checkedAfterEach[i]);
    }
  }

  void groupsDoNotReachIntoEachOther() {
    TMainForm form;
    for (const char* choice : {"Color4Menu", "WithoutDitherMenu", "PngMenu", "GrayscaleMenu"}) {
      MenuItem(form, choice)->trigger();
    }
    QCOMPARE(CheckedIn(form, "ColorsMenu"), QStringList{"Color4Menu"});
    QCOMPARE(CheckedIn(form, "DitherMenu"), QStringList{"WithoutDitherMenu"});
    QCOMPARE(CheckedIn(form, "FormatMenu"), QStringList{"PngMenu"});
    QCOMPARE(CheckedIn(form, "SettingMenu"), (QStringList{"KMeansMenu", "GrayscaleMenu"}));
  }

  void settingsAreReadFromTheirOwnItemAtTheMomentOfAsking_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("item");
    const std::vector<std::pair<TSettingItem, const char*>> items = {
        {TSettingItem::Colors256, "Colors256Menu"},
        {TSettingItem::Colors64, "Colors64Menu"},
        {TSettingItem::Colors16, "Colors16Menu"},
        {TSettingItem::Colors4, "Color4Menu"},
        {TSettingItem::WithoutDither, "WithoutDitherMenu"},
        {TSettingItem::FloydSteinberg, "FloydSteinbergMenu"},
        {TSettingItem::Sierra, "SierraMenu"},
        {TSettingItem::KMeans, "KMeansMenu"},
        {TSettingItem::Grayscale, "GrayscaleMenu"},
        {TSettingItem::Gif, "GifMenu"},
        {TSettingItem::Png, "PngMenu"},
        {TSettingItem::KeepTransparency, "KeepTransparencyMenu"},
    };
    for (const auto& [setting, item] : items) {
      QTest::newRow(item) << int(setting) << QString::fromUtf8(item);
    }
  }

  void settingsAreReadFromTheirOwnItemAtTheMomentOfAsking() {
    QFETCH(int, setting);
    QFETCH(QString, item);
    TMainForm form;
    QAction* action = MenuItem(form, qPrintable(item));
    for (bool state : {true, false, true}) {
      action->setChecked(state);
      QCOMPARE(form.IsChecked(TSettingItem(setting)), state);
    }
    // The engine reads K-Means through its own question.
    if (TSettingItem(setting) == TSettingItem::KMeans) {
      action->setChecked(false);
      QVERIFY(!form.KMeansEnabled());
    }
  }
};

std::unique_ptr<QObject> MakeMenuTableTests() { return std::make_unique<TMenuTableTests>(); }

}  // namespace korvane::test

#include "menu_table_test.moc"
