// The main menu as data: every item's place, name, caption, kind, group,
// first state and shortcut, and for settings the item they hold. Each front
// end turns these rows into its own toolkit's menus and keeps no copy of
// them; the rules below are the same for all of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "conversion_host.h"

namespace korvane {

enum class TMenuKind { Submenu, Command, Separator, Radio, Check };

// What a command item does; settings items only change their own marks.
enum class TMenuCommand { None, Clipboard, Quit };

// The parent of the menu bar's own submenus.
inline constexpr char kMainMenuName[] = "MainMenu";

struct TMenuRow {
  const char* Parent;  // the menu the row sits in; kMainMenuName for the bar
  const char* Name;
  const char* Caption;  // with "&" before the mnemonic letter
  TMenuKind Kind;
  // Radio items of one menu and group exclude each other; the Format items
  // are group 1, all others group 0.
  int Group = 0;
  bool Checked = false;
  // "Ctrl+" and one capital letter, or empty.
  const char* Shortcut = "";
  std::optional<TSettingItem> Setting = std::nullopt;
  TMenuCommand Command = TMenuCommand::None;
};

// The rows are in menu order; a submenu comes before its items.
inline constexpr TMenuRow kMainMenuRows[] = {
    {kMainMenuName, "FileMenu", "&File", TMenuKind::Submenu},
    {"FileMenu", "ClipboardMenu", "&Clipboard", TMenuKind::Command, 0, false, "Ctrl+V",
     std::nullopt, TMenuCommand::Clipboard},
    {"FileMenu", "N1", "-", TMenuKind::Separator},
    {"FileMenu", "QuitMenu", "&Quit", TMenuKind::Command, 0, false, "Ctrl+X", std::nullopt,
     TMenuCommand::Quit},
    {kMainMenuName, "SettingMenu", "&Setting", TMenuKind::Submenu},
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
    {"SettingMenu", "KeepTransparencyMenu", "Keep &Transparency", TMenuKind::Check, 0, false, "",
     TSettingItem::KeepTransparency},
    {kMainMenuName, "FormatMenu", "&Format", TMenuKind::Submenu},
    {"FormatMenu", "GifMenu", "&GIF", TMenuKind::Radio, 1, true, "", TSettingItem::Gif},
    {"FormatMenu", "PngMenu", "&PNG", TMenuKind::Radio, 1, false, "", TSettingItem::Png},
};

inline constexpr std::size_t kSettingItemCount = std::size_t(TSettingItem::KeepTransparency) + 1;

// Whether checking radio item a clears radio item b: both radio items of the
// same menu and group. Choosing a radio item that is already checked clears
// it, so a group can end up with nothing checked; the settings' readers then
// fall back.
constexpr bool InSameRadioGroup(const TMenuRow& a, const TMenuRow& b) {
  return a.Kind == TMenuKind::Radio && b.Kind == TMenuKind::Radio && a.Group == b.Group &&
         std::string_view(a.Parent) == std::string_view(b.Parent);
}

// The letter of a "Ctrl+<letter>" shortcut, or 0 when the row has none.
constexpr char ControlShortcutLetter(const TMenuRow& row) {
  const std::string_view shortcut = row.Shortcut;
  constexpr std::string_view prefix = "Ctrl+";
  if (shortcut.size() != prefix.size() + 1 || !shortcut.starts_with(prefix)) return 0;
  const char letter = shortcut.back();
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

}  // namespace korvane
