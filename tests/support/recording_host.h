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

namespace korvane::test {

class TRecordingHost : public TConversionHost {
 public:
  std::vector<std::string> Lines;
  // Log lines as they are, settings queries as "?" and the item's name.
  std::vector<std::string> Events;
  std::set<TSettingItem> Checked{TSettingItem::Colors256, TSettingItem::Sierra,
                                 TSettingItem::KMeans, TSettingItem::Gif};
  std::function<void(TRecordingHost&)> OnProcessMessages;
  int ProcessMessagesCalls = 0;
  // No image: reading the clipboard fails as an empty clipboard does.
  std::optional<TBitmap> Clipboard;
  int ClipboardReads = 0;

  void Log(const std::string& line) override;
  bool IsChecked(TSettingItem item) override;
  TBitmap ReadClipboardBitmap() override;
  void ProcessMessages() override;
  uint32_t Milliseconds() override { return 0; }

  // Checks item and clears the other items of its radio group, as choosing
  // an unchecked menu item does.
  void Choose(TSettingItem item);
  // Leaves no item of the group checked, as choosing the checked one does.
  void ClearGroupOf(TSettingItem item);

  static std::string ItemName(TSettingItem item);

 private:
  static std::vector<TSettingItem> GroupOf(TSettingItem item);
};

}  // namespace korvane::test
