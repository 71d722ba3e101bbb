// The main menu as Qt actions, built from the shared menu table.
#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "main_form.h"

namespace korvane {

void TMainForm::BuildMainMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(kMainMenuName);
  std::map<std::string, QMenu*> menus;
  std::map<std::pair<std::string, int>, QActionGroup*> radioGroups;
  for (const TMenuRow& row : kMainMenuRows) {
    const QString caption = QString::fromUtf8(row.Caption);
    if (row.Kind == TMenuKind::Submenu) {
      QMenu* menu = std::string_view(row.Parent) == kMainMenuName
                        ? bar->addMenu(caption)
                        : menus.at(row.Parent)->addMenu(caption);
      menu->setObjectName(row.Name);
      menus[row.Name] = menu;
      continue;
    }
    QAction* item = AddMenuItem(row, menus.at(row.Parent));
    if (row.Kind == TMenuKind::Radio) {
      QActionGroup*& group = radioGroups[{row.Parent, row.Group}];
      if (group == nullptr) {
        group = new QActionGroup(this);
        // Choosing the checked item clears it, so a group can end up with
        // nothing checked; the settings' readers then fall back.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
      }
      group->addAction(item);
    }
    if (row.Setting) settingItems_[std::size_t(*row.Setting)] = item;
  }
  for ([[maybe_unused]] QAction* item : settingItems_) Q_ASSERT(item != nullptr);
}

QAction* TMainForm::AddMenuItem(const TMenuRow& row, QMenu* menu) {
  QAction* item = row.Kind == TMenuKind::Separator
                      ? menu->addSeparator()
                      : menu->addAction(QString::fromUtf8(row.Caption));
  item->setObjectName(row.Name);
  const bool checkable = row.Kind == TMenuKind::Radio || row.Kind == TMenuKind::Check;
  item->setCheckable(checkable);
  item->setChecked(checkable && row.Checked);
  if (*row.Shortcut != '\0') item->setShortcut(QKeySequence(QString::fromUtf8(row.Shortcut)));
  // A held key repeats: one press of Ctrl+V is one conversion, not one per
  // repeat of the key.
  item->setAutoRepeat(false);
  if (row.Command == TMenuCommand::Clipboard) {
    connect(item, &QAction::triggered, this, [this] { ClipboardMenuClick(); });
  } else if (row.Command == TMenuCommand::Quit) {
    connect(item, &QAction::triggered, this, [this] { QuitMenuClick(); });
  }
  return item;
}

}  // namespace korvane
