/*
 * Stands in for the window in conversion tests: it answers settings from a set of checked items
 * and hands out a preset clipboard image. Log lines go to both lists and settings queries to
 * Events alone, so Events shows how the two interleave. Choose and ClearGroupOf change the set
 * through GroupOf, which holds the rule of which items exclude each other.
 */
#include "recording_host.h"

#include "errors.h"

namespace korvane::test {

void TRecordingHost::Log(const std::string& line) {
  Lines.push_back(line);
  Events.push_back(line);
}

bool TRecordingHost::IsChecked(TSettingItem item) {
  Events.push_back(std::string(1, '?').append(ItemName(item)));
  return Checked.count(item) > 0;
}

TBitmap TRecordingHost::ReadClipboardBitmap() {
  // Counted before the check, so a failed read counts too.
  ++ClipboardReads;
  if (!Clipboard) throw TClipboardError("the clipboard holds no image");
  return Clipboard->Clone();
}

void TRecordingHost::ProcessMessages() {
  ++ProcessMessagesCalls;
  // The hook gets the host itself, so a test can change settings in the middle of a conversion.
  if (OnProcessMessages) OnProcessMessages(*this);
}

void TRecordingHost::Choose(TSettingItem item) {
  // Choosing an item that is already checked leaves it checked, since it is inserted again after
  // the group is cleared.
  for (TSettingItem other : GroupOf(item)) Checked.erase(other);
  Checked.insert(item);
}

void TRecordingHost::ClearGroupOf(TSettingItem item) {
  for (TSettingItem other : GroupOf(item)) Checked.erase(other);
}

std::string TRecordingHost::ItemName(TSettingItem item) {
  switch (item) {
    case TSettingItem::Colors256: return "Colors256";
    case TSettingItem::Colors64: return "Colors64";
    case TSettingItem::Colors16: return "Colors16";
    case TSettingItem::Colors4: return "Colors4";
    case TSettingItem::WithoutDither: return "WithoutDither";
    case TSettingItem::FloydSteinberg: return "FloydSteinberg";
    case TSettingItem::Sierra: return "Sierra";
    case TSettingItem::KMeans: return "KMeans";
    case TSettingItem::Grayscale: return "Grayscale";
    case TSettingItem::Gif: return "Gif";
    case TSettingItem::Png: return "Png";
    case TSettingItem::KeepTransparency: return "KeepTransparency";
  }
  return "?";
}

std::vector<TSettingItem> TRecordingHost::GroupOf(TSettingItem item) {
  using enum TSettingItem;
  switch (item) {
    case Colors256:
    case Colors64:
    case Colors16:
    case Colors4: return {Colors256, Colors64, Colors16, Colors4};
    case WithoutDither:
    case FloydSteinberg:
    case Sierra: return {WithoutDither, FloydSteinberg, Sierra};
    case Gif:
    case Png: return {Gif, Png};
    // Check items form a group of one, so choosing one leaves the others alone.
    case KMeans:
    case Grayscale:
    case KeepTransparency: return {item};
  }
  return {item};
}

}  // namespace korvane::test
