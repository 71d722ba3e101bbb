// The main menu and its accelerators as Windows menus, built from the
// shared menu table. A row's command identifier is its place in the table.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "menu_table.h"
#include "win_owners.h"

namespace korvane::win {

UINT MenuCommandId(std::size_t row);
// The table row of a command identifier, if it is one of the menu's.
std::optional<std::size_t> MenuRowOfCommand(UINT id);
// The row of the named item; throws std::out_of_range for an unknown name.
std::size_t MenuRowNamed(std::string_view name);

// The menu bar with every submenu and item, radio items drawn with a radio
// mark, the initial checks, and the shortcut shown after a tab.
TMenuHandle BuildMainMenu();
// Ctrl+<letter> for every row that has a shortcut.
TAcceleratorTable BuildAccelerators();

// The menu's rule for a chosen settings item: a check item toggles; a radio
// item that is not checked becomes checked and clears the others of its
// group; a checked radio item is cleared. Commands are left alone.
void ApplyMenuChoice(HMENU bar, std::size_t row);
bool IsMenuItemChecked(HMENU bar, std::size_t row);

}  // namespace korvane::win
