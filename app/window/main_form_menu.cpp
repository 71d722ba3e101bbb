// The main menu, built from one table: every item's place, name, caption,
// kind, first state and shortcut, and for settings the item they hold.
#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "main_form.h"

namespace korvane {

namespace {

enum class TMenuKind { Submenu, Command, Separator, Radio, Check };

constexpr char kMainMenu[] = "MainMenu";

}  // namespace

struct TMainForm::TMenuRow {
  const char* parent;  // the menu the row sits in; kMainMenu for the bar
  const char* name;
  const char* caption;
  TMenuKind kind;
  // Radio items of one menu and group exclude each other; the Format items
  // are group 1, all others group 0.
  int group = 0;
  bool checked = false;
  const char* shortcut = "";
  std::optional<TSettingItem> setting = std::nullopt;
  void (TMainForm::*onChoice)() = nullptr;
};

// The rows are in menu order; a submenu comes before its items.
const TMainForm::TMenuRow TMainForm::kMenuRows[] = {
    {kMainMenu, "FileMenu", "&File", TMenuKind::Submenu},
    {"FileMenu", "ClipboardMenu", "&Clipboard", TMenuKind::Command, 0, false, "Ctrl+V",
     std::nullopt, &TMainForm::ClipboardMenuClick},
    {"FileMenu", "N1", "-", TMenuKind::Separator},
    {"FileMenu", "QuitMenu", "&Quit", TMenuKind::Command, 0, false, "Ctrl+X", std::nullopt,
     &TMainForm::QuitMenuClick},
    {kMainMenu, "SettingMenu", "&Setting", TMenuKind::Submenu},
    {"SettingMenu", "ColorsMenu", "&Colors", TMenuKind::Submenu},
    {"ColorsMenu", "Colors256Menu", "&256 Colors", TMenuKind::Radio, 0, true, "",
     TSettingItem::Colors256},
    {"ColorsMenu", "Colors64Menu", "&64 Colors", TMenuKind::Radio, 0, false, "",
     TSettingItem::Colors64},
    {"ColorsMenu", "Colors16Menu", "&16 Colors", TMenuKind::Radio, 0, false, "",
     TSettingItem::Colors16},
    {"ColorsMenu", "Color4Menu", "&4 Colors", TMenuKind::Radio, 0, false, "",
     TSettingItem::Colors4},
    {"SettingMenu", "DitherMenu", "&Dither", TMenuKind::Submenu},
    {"DitherMenu", "WithoutDitherMenu", "Without Dither", TMenuKind::Radio, 0, false, "",
     TSettingItem::WithoutDither},
    {"DitherMenu", "FloydSteinbergMenu", "&Floyd-Steinberg", TMenuKind::Radio, 0, false, "",
     TSettingItem::FloydSteinberg},
    {"DitherMenu", "SierraMenu", "&Sierra", TMenuKind::Radio, 0, true, "", TSettingItem::Sierra},
    {"SettingMenu", "KMeansMenu", "K-Means", TMenuKind::Check, 0, true, "", TSettingItem::KMeans},
    {"SettingMenu", "GrayscaleMenu", "&Grayscale", TMenuKind::Check, 0, false, "",
     TSettingItem::Grayscale},
    {kMainMenu, "FormatMenu", "&Format", TMenuKind::Submenu},
    {"FormatMenu", "GifMenu", "&GIF", TMenuKind::Radio, 1, true, "", TSettingItem::Gif},
    {"FormatMenu", "PngMenu", "&PNG", TMenuKind::Radio, 1, false, "", TSettingItem::Png},
};

void TMainForm::BuildMainMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(kMainMenu);
  std::map<std::string, QMenu*> menus;
  std::map<std::pair<std::string, int>, QActionGroup*> radioGroups;
  for (const TMenuRow& row : kMenuRows) {
    const QString caption = QString::fromUtf8(row.caption);
    if (row.kind == TMenuKind::Submenu) {
      QMenu* menu = std::string_view(row.parent) == kMainMenu ? bar->addMenu(caption)
                                            : menus.at(row.parent)->addMenu(caption);
      menu->setObjectName(row.name);
      menus[row.name] = menu;
      continue;
    }
    QAction* item = AddMenuItem(row, menus.at(row.parent));
    if (row.kind == TMenuKind::Radio) {
      QActionGroup*& group = radioGroups[{row.parent, row.group}];
      if (group == nullptr) {
        group = new QActionGroup(this);
        // Choosing the checked item clears it, so a group can end up with
        // nothing checked; the settings' readers then fall back.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
      }
      group->addAction(item);
    }
    if (row.setting) settingItems_[std::size_t(*row.setting)] = item;
  }
  for ([[maybe_unused]] QAction* item : settingItems_) Q_ASSERT(item != nullptr);
}

QAction* TMainForm::AddMenuItem(const TMenuRow& row, QMenu* menu) {
  QAction* item = row.kind == TMenuKind::Separator
                      ? menu->addSeparator()
                      : menu->addAction(QString::fromUtf8(row.caption));
  item->setObjectName(row.name);
  const bool checkable = row.kind == TMenuKind::Radio || row.kind == TMenuKind::Check;
  item->setCheckable(checkable);
  item->setChecked(checkable && row.checked);
  if (*row.shortcut != '\0') item->setShortcut(QKeySequence(QString::fromUtf8(row.shortcut)));
  if (row.onChoice != nullptr) {
    connect(item, &QAction::triggered, this, [this, onChoice = row.onChoice] {
      (this->*onChoice)();
    });
  }
  return item;
}

}  // namespace korvane
