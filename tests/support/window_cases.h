// The window cases both windows are held to, the Qt one on Linux and the
// Win32 one on Windows: the main menu as the user meets it on every start,
// the rule by which choosing items moves the checks, and what the log keeps
// of a failed drop. Plain data, so that each suite iterates the same rows
// through its own toolkit.
#pragma once

#include <ostream>

namespace korvane::test {

enum class TMenuItemKind { Submenu, Command, Separator, Radio, Check };

// One item of the main menu: the menu it stands in ("MainMenu" is the bar),
// its name, caption, kind, first state and shortcut ("" for none).
struct TMenuItemCase {
  const char* Parent;
  const char* Name;
  const char* Caption;
  TMenuItemKind Kind;
  bool Checked;
  const char* Shortcut;
};

// Every item, each menu's in the order the user sees them.
inline constexpr TMenuItemCase kMenuItemCases[] = {
    {"MainMenu", "FileMenu", "&File", TMenuItemKind::Submenu, false, ""},
    {"FileMenu", "ClipboardMenu", "&Clipboard", TMenuItemKind::Command, false, "Ctrl+V"},
    {"FileMenu", "N1", "", TMenuItemKind::Separator, false, ""},
    {"FileMenu", "QuitMenu", "&Quit", TMenuItemKind::Command, false, "Ctrl+X"},
    {"MainMenu", "SettingMenu", "&Setting", TMenuItemKind::Submenu, false, ""},
    {"SettingMenu", "ColorsMenu", "&Colors", TMenuItemKind::Submenu, false, ""},
    {"ColorsMenu", "Colors256Menu", "&256 Colors", TMenuItemKind::Radio, true, ""},
    {"ColorsMenu", "Colors64Menu", "&64 Colors", TMenuItemKind::Radio, false, ""},
    {"ColorsMenu", "Colors16Menu", "&16 Colors", TMenuItemKind::Radio, false, ""},
    {"ColorsMenu", "Color4Menu", "&4 Colors", TMenuItemKind::Radio, false, ""},
    {"SettingMenu", "DitherMenu", "&Dither", TMenuItemKind::Submenu, false, ""},
    {"DitherMenu", "WithoutDitherMenu", "Without Dither", TMenuItemKind::Radio, false, ""},
    {"DitherMenu", "FloydSteinbergMenu", "&Floyd-Steinberg", TMenuItemKind::Radio, false, ""},
    {"DitherMenu", "SierraMenu", "&Sierra", TMenuItemKind::Radio, true, ""},
    {"SettingMenu", "KMeansMenu", "K-Means", TMenuItemKind::Check, true, ""},
    {"SettingMenu", "GrayscaleMenu", "&Grayscale", TMenuItemKind::Check, false, ""},
    {"SettingMenu", "KeepTransparencyMenu", "Keep &Transparency", TMenuItemKind::Check, false, ""},
    {"MainMenu", "FormatMenu", "&Format", TMenuItemKind::Submenu, false, ""},
    {"FormatMenu", "GifMenu", "&GIF", TMenuItemKind::Radio, true, ""},
    {"FormatMenu", "PngMenu", "&PNG", TMenuItemKind::Radio, false, ""},
};

// The bar and every menu, in the table's order.
inline constexpr const char* kMenuNames[] = {"MainMenu",   "FileMenu",   "SettingMenu",
                                             "ColorsMenu", "DitherMenu", "FormatMenu"};

// Which items of the setting groups are checked: the radio groups' checked
// item by name ("" when the group has none) and the three check items.
struct TMenuChecks {
  const char* Colors;
  const char* Dither;
  const char* Format;
  bool KMeans;
  bool Grayscale;
  bool KeepTransparency;
};

// The radio groups' items, as each suite asks them.
inline constexpr const char* kColorsItems[] = {"Colors256Menu", "Colors64Menu", "Colors16Menu",
                                               "Color4Menu"};
inline constexpr const char* kDitherItems[] = {"WithoutDitherMenu", "FloydSteinbergMenu",
                                               "SierraMenu"};
inline constexpr const char* kFormatItems[] = {"GifMenu", "PngMenu"};

// One choice of an item and the checks it leaves.
struct TMenuStep {
  const char* Choice;
  TMenuChecks After;
};

constexpr int kMostMenuSteps = 4;

// Items chosen one after the other in a new window, each followed by the
// checks it leaves: a radio item clears the others of its own group only,
// choosing the checked radio item leaves its group with none checked, a
// check item toggles. The steps end at the first without a choice.
struct TGroupRuleCase {
  const char* Name;
  TMenuStep Steps[kMostMenuSteps];
};

inline constexpr TGroupRuleCase kGroupRuleCases[] = {
    {"CheckedColorsItemClearsTheGroup",
     {{"Colors256Menu", {"", "SierraMenu", "GifMenu", true, false, false}}}},
    {"AnotherColorsItemTakesTheCheck",
     {{"Colors64Menu", {"Colors64Menu", "SierraMenu", "GifMenu", true, false, false}},
      {"Color4Menu", {"Color4Menu", "SierraMenu", "GifMenu", true, false, false}}}},
    {"AClearedGroupTakesANewCheck",
     {{"Colors256Menu", {"", "SierraMenu", "GifMenu", true, false, false}},
      {"Colors16Menu", {"Colors16Menu", "SierraMenu", "GifMenu", true, false, false}},
      {"Colors16Menu", {"", "SierraMenu", "GifMenu", true, false, false}}}},
    {"Colors16AloneLeavesTheOtherGroups",
     {{"Colors16Menu", {"Colors16Menu", "SierraMenu", "GifMenu", true, false, false}}}},
    {"ClearedThenAnotherColorsItem",
     {{"Colors256Menu", {"", "SierraMenu", "GifMenu", true, false, false}},
      {"Colors64Menu", {"Colors64Menu", "SierraMenu", "GifMenu", true, false, false}}}},
    {"Dither",
     {{"FloydSteinbergMenu",
       {"Colors256Menu", "FloydSteinbergMenu", "GifMenu", true, false, false}},
      {"SierraMenu", {"Colors256Menu", "SierraMenu", "GifMenu", true, false, false}},
      {"SierraMenu", {"Colors256Menu", "", "GifMenu", true, false, false}}}},
    {"DitherThenColors",
     {{"FloydSteinbergMenu",
       {"Colors256Menu", "FloydSteinbergMenu", "GifMenu", true, false, false}},
      {"Color4Menu", {"Color4Menu", "FloydSteinbergMenu", "GifMenu", true, false, false}}}},
    {"Format",
     {{"PngMenu", {"Colors256Menu", "SierraMenu", "PngMenu", true, false, false}},
      {"PngMenu", {"Colors256Menu", "SierraMenu", "", true, false, false}},
      {"GifMenu", {"Colors256Menu", "SierraMenu", "GifMenu", true, false, false}}}},
    {"PngAloneLeavesTheOtherGroups",
     {{"PngMenu", {"Colors256Menu", "SierraMenu", "PngMenu", true, false, false}}}},
    {"CheckedFormatItemClearsTheGroup",
     {{"GifMenu", {"Colors256Menu", "SierraMenu", "", true, false, false}}}},
    {"CheckItemsToggle",
     {{"KMeansMenu", {"Colors256Menu", "SierraMenu", "GifMenu", false, false, false}},
      {"GrayscaleMenu", {"Colors256Menu", "SierraMenu", "GifMenu", false, true, false}},
      {"KMeansMenu", {"Colors256Menu", "SierraMenu", "GifMenu", true, true, false}}}},
    {"KMeansAlone",
     {{"KMeansMenu", {"Colors256Menu", "SierraMenu", "GifMenu", false, false, false}}}},
    {"KMeansTwiceThenGrayscale",
     {{"KMeansMenu", {"Colors256Menu", "SierraMenu", "GifMenu", false, false, false}},
      {"KMeansMenu", {"Colors256Menu", "SierraMenu", "GifMenu", true, false, false}},
      {"GrayscaleMenu", {"Colors256Menu", "SierraMenu", "GifMenu", true, true, false}}}},
    {"KeepTransparencyTogglesAlone",
     {{"KeepTransparencyMenu", {"Colors256Menu", "SierraMenu", "GifMenu", true, false, true}},
      {"KeepTransparencyMenu", {"Colors256Menu", "SierraMenu", "GifMenu", true, false, false}}}},
    {"GroupsDoNotReachIntoEachOther",
     {{"Color4Menu", {"Color4Menu", "SierraMenu", "GifMenu", true, false, false}},
      {"WithoutDitherMenu", {"Color4Menu", "WithoutDitherMenu", "GifMenu", true, false, false}},
      {"PngMenu", {"Color4Menu", "WithoutDitherMenu", "PngMenu", true, false, false}},
      {"GrayscaleMenu", {"Color4Menu", "WithoutDitherMenu", "PngMenu", true, true, false}}}},
};

// A drop whose one failing file stops it: the log keeps the failure's
// message and the count of the files the drop left ("" when it left none),
// written before the error box shows, so that after a drop of hundreds of
// files the user can still tell what was done.
struct TFailedDropCase {
  const char* Name;
  int Files;
  int Failing;  // from 0
  const char* CountLine;
};

inline constexpr TFailedDropCase kFailedDropCases[] = {
    {"SecondOfThree", 3, 1, "Not converted: 1 more file of this drop"},
    {"FirstOfFour", 4, 0, "Not converted: 3 more files of this drop"},
    {"TheLast", 2, 1, ""},
};

// Each row by its name in a failed case's message.
inline void PrintTo(const TGroupRuleCase& c, std::ostream* os) { *os << c.Name; }
inline void PrintTo(const TFailedDropCase& c, std::ostream* os) { *os << c.Name; }

}  // namespace korvane::test
