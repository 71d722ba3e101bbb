/*
 * Names the setting items for the event list and sorts them into radio groups. Choose and
 * ClearGroupOf uncheck whatever the group lists, so an item missing from its group would stay
 * checked beside its rival.
 */
#include "fake_host.h"

namespace korvane::test {

std::string TFakeHost::ItemName(TSettingItem item) {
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
  }
  return "?";
}

std::vector<TSettingItem> TFakeHost::GroupOf(TSettingItem item) {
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
    case KMeans:
    // Each of these is a group of one, so choosing it leaves the other settings as they are.
    case Grayscale: return {item};
  }
  return {item};
}

}  // namespace korvane::test
