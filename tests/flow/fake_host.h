// A conversion host for tests: settings start as in a fresh window, every
// log line and every settings query is recorded in one event list, the clock
// stands still so that timing lines read 0.000s, and a hook runs where the
// window would process pending events.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bitmap.h"
#include "conversion_host.h"
#include "errors.h"

namespace korvane::test {

class TFakeHost : public TConversionHost {
 public:
  std::vector<std::string> Lines;
  // Log lines as they are, settings queries as "?" and the item's name.
  std::vector<std::string> Events;
  std::set<TSettingItem> Checked{TSettingItem::Colors256, TSettingItem::Sierra,
                                 TSettingItem::KMeans, TSettingItem::Gif};
  std::function<void(TFakeHost&)> OnProcessMessages;
  std::optional<TBitmap> Clipboard;

  void Log(const std::string& line) override {
    Lines.push_back(line);
    Events.push_back(line);
  }
  bool IsChecked(TSettingItem item) override {
    Events.push_back(std::string(1, '?').append(ItemName(item)));
    return Checked.count(item) > 0;
  }
  TBitmap ReadClipboardBitmap() override {
    if (!Clipboard) throw TClipboardError("the clipboard holds no image");
    return Clipboard->Clone();
  }
  void ProcessMessages() override {
    if (OnProcessMessages) OnProcessMessages(*this);
  }
  uint32_t Milliseconds() override { return 0; }

  // Checks item and clears the other items of its radio group, as choosing
  // an unchecked menu item does.
  void Choose(TSettingItem item) {
    for (TSettingItem other : GroupOf(item)) Checked.erase(other);
    Checked.insert(item);
  }
  // Leaves no item of the group checked, as choosing the checked one does.
  void ClearGroupOf(TSettingItem item) {
    for (TSettingItem other : GroupOf(item)) Checked.erase(other);
  }

  static std::string ItemName(TSettingItem item);

 private:
  static std::vector<TSettingItem> GroupOf(TSettingItem item);
};

}  // namespace korvane::test
