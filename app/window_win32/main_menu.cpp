#include "main_menu.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "wide_text.h"

namespace korvane::win {

namespace {

// Identifiers below this one are left to Windows' own commands.
constexpr UINT kFirstCommandId = 100;
constexpr std::size_t kRowCount = std::size(kMainMenuRows);

std::wstring ItemText(const TMenuRow& row) {
  std::string text = row.Caption;
  if (*row.Shortcut != '\0') text += std::string("\t") + row.Shortcut;
  return WideFromUtf8(text);
}

void AppendItem(HMENU menu, const TMenuRow& row, UINT id, HMENU submenu) {
  std::wstring text = ItemText(row);
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
  item.wID = id;
  if (row.Kind == TMenuKind::Separator) {
    item.fType = MFT_SEPARATOR;
  } else {
    item.fMask |= MIIM_STRING;
    item.fType = MFT_STRING | (row.Kind == TMenuKind::Radio ? MFT_RADIOCHECK : 0);
    item.dwTypeData = text.data();
  }
  item.fState = row.Checked ? MFS_CHECKED : MFS_UNCHECKED;
  if (submenu != nullptr) {
    item.fMask |= MIIM_SUBMENU;
    item.hSubMenu = submenu;
  }
  if (!InsertMenuItemW(menu, UINT(GetMenuItemCount(menu)), TRUE, &item)) {
    const DWORD error = GetLastError();
    throw std::runtime_error("cannot build the menu item " + std::string(row.Name) + ": " +
                             SystemErrorText(error));
  }
}

}  // namespace

UINT MenuCommandId(std::size_t row) { return kFirstCommandId + UINT(row); }

std::optional<std::size_t> MenuRowOfCommand(UINT id) {
  if (id < kFirstCommandId || id - kFirstCommandId >= kRowCount) return std::nullopt;
  return std::size_t(id - kFirstCommandId);
}

std::size_t MenuRowNamed(std::string_view name) {
  for (std::size_t row = 0; row < kRowCount; ++row) {
    if (name == kMainMenuRows[row].Name) return row;
  }
  throw std::out_of_range("no menu item named " + std::string(name));
}

TMenuHandle BuildMainMenu() {
  TMenuHandle bar(CreateMenu());
  if (!bar)
    throw std::runtime_error("cannot create the menu bar: " + SystemErrorText(GetLastError()));
  std::map<std::string, HMENU> menus{{kMainMenuName, bar.Get()}};
  for (std::size_t row = 0; row < kRowCount; ++row) {
    const TMenuRow& entry = kMainMenuRows[row];
    HMENU parent = menus.at(entry.Parent);
    if (entry.Kind != TMenuKind::Submenu) {
      AppendItem(parent, entry, MenuCommandId(row), nullptr);
      continue;
    }
    TMenuHandle submenu(CreatePopupMenu());
    if (!submenu) {
      const DWORD error = GetLastError();
      throw std::runtime_error("cannot create the menu " + std::string(entry.Name) + ": " +
                               SystemErrorText(error));
    }
    AppendItem(parent, entry, MenuCommandId(row), submenu.Get());
    // The parent menu owns it from here and destroys it with itself.
    menus[entry.Name] = submenu.Release();
  }
  return bar;
}

TAcceleratorTable BuildAccelerators() {
  std::vector<ACCEL> keys;
  for (std::size_t row = 0; row < kRowCount; ++row) {
    if (const char letter = ControlShortcutLetter(kMainMenuRows[row])) {
      keys.push_back({FVIRTKEY | FCONTROL, WORD(letter), WORD(MenuCommandId(row))});
    }
  }
  TAcceleratorTable table(CreateAcceleratorTableW(keys.data(), int(keys.size())));
  if (!table)
    throw std::runtime_error("cannot create the keyboard shortcuts: " +
                             SystemErrorText(GetLastError()));
  return table;
}

bool IsMenuItemChecked(HMENU bar, std::size_t row) {
  // By command, Windows searches the submenus too.
  const UINT state = GetMenuState(bar, MenuCommandId(row), MF_BYCOMMAND);
  return state != UINT(-1) && (state & MF_CHECKED) != 0;
}

void ApplyMenuChoice(HMENU bar, std::size_t row) {
  const TMenuRow& chosen = kMainMenuRows[row];
  const bool wasChecked = IsMenuItemChecked(bar, row);
  if (chosen.Kind == TMenuKind::Radio && !wasChecked) {
    for (std::size_t other = 0; other < kRowCount; ++other) {
      if (other != row && InSameRadioGroup(chosen, kMainMenuRows[other])) {
        CheckMenuItem(bar, MenuCommandId(other), MF_BYCOMMAND | MF_UNCHECKED);
      }
    }
  }
  if (chosen.Kind == TMenuKind::Radio || chosen.Kind == TMenuKind::Check) {
    CheckMenuItem(bar, MenuCommandId(row), MF_BYCOMMAND | (wasChecked ? MF_UNCHECKED : MF_CHECKED));
  }
}

}  // namespace korvane::win
