#include "nearest_search.h"

#include <limits>

namespace korvane {

namespace {

constexpr int32_t kFarthest = std::numeric_limits<int32_t>::max();

// Distance from value v to the farthest and to the nearest value of the
// cell interval lo..lo+15 on one channel.
int FarDistance(int v, int lo) {
  const int hi = lo + 15;
  if (v < lo) return hi - v;
  if (v > hi) return v - lo;
  return hi - v > v - lo ? hi - v : v - lo;
}

int NearDistance(int v, int lo) {
  const int hi = lo + 15;
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0;
}

}  // namespace

void ClearIndexLists(TSearchState& state) {
  for (TPaletteIndexList& list : state.IndexLists) TPaletteIndexList().swap(list);
}

void ClearColorCache(TSearchState& state) { state.ColorCache.fill(TCacheSlot{}); }

void BuildIndexList(TSearchState& state, const TPalette& palette, int i0, int i1, int i2) {
  const int lo0 = 16 * i0, lo1 = 16 * i1, lo2 = 16 * i2;
  const int length = static_cast<int>(palette.size());

  // Every color of the cell lies within bound of at least one entry: the
  // smallest distance from an entry to the cell's farthest corner.
  int32_t bound = kFarthest;
  for (int i = 0; i < length; ++i) {
    const uint32_t e = palette[i];
    const int f0 = FarDistance(Channel(e, 0), lo0);
    int32_t t = ChannelWeights[0] * f0 * f0;
    if (t >= bound) continue;
    const int f1 = FarDistance(Channel(e, 1), lo1);
    const int f2 = FarDistance(Channel(e, 2), lo2);
    t += ChannelWeights[1] * f1 * f1 + ChannelWeights[2] * f2 * f2;
    if (t < bound) bound = t;
  }

  // An entry whose nearest point of the cell lies exactly at bound may still
  // tie for nearest there, so only entries strictly beyond it are dropped.
  TPaletteIndexList& list = state.IndexLists[i0 * 256 + i1 * 16 + i2];
  for (int i = 0; i < length; ++i) {
    const uint32_t e = palette[i];
    const int n0 = NearDistance(Channel(e, 0), lo0);
    int32_t t = ChannelWeights[0] * n0 * n0;
    if (t > bound) continue;
    const int n1 = NearDistance(Channel(e, 1), lo1);
    const int n2 = NearDistance(Channel(e, 2), lo2);
    t += ChannelWeights[1] * n1 * n1 + ChannelWeights[2] * n2 * n2;
    if (t > bound) continue;
    list.push_back(i);
  }
}

int FindNearestIndex(TSearchState& state, uint32_t key, const TPalette& palette) {
  const int k0 = Channel(key, 0), k1 = Channel(key, 1), k2 = Channel(key, 2);
  const int i0 = k0 >> 4, i1 = k1 >> 4, i2 = k2 >> 4;
  TPaletteIndexList& list = state.IndexLists[i0 * 256 + i1 * 16 + i2];
  if (list.empty()) BuildIndexList(state, palette, i0, i1, i2);

  // The list is in ascending index order and only a strictly smaller
  // distance replaces the best, so the lowest index wins among equals.
  int32_t best = kFarthest;
  std::size_t bestPos = 0;
  for (std::size_t p = 0; p < list.size(); ++p) {
    const uint32_t e = palette[list[p]];
    const int d0 = k0 - Channel(e, 0);
    int32_t d = ChannelWeights[0] * d0 * d0;
    if (d > best) continue;
    const int d1 = k1 - Channel(e, 1), d2 = k2 - Channel(e, 2);
    d += ChannelWeights[1] * d1 * d1 + ChannelWeights[2] * d2 * d2;
    if (d < best) {
      best = d;
      bestPos = p;
    }
  }
  return list[bestPos];
}

int CachedNearestIndex(TSearchState& state, uint32_t pixel, const TPalette& palette) {
  const uint32_t slotNumber = (pixel & 0xFu) | (pixel >> 4 & 0xF0u) | (pixel >> 8 & 0xF00u);
  TCacheSlot& slot = state.ColorCache[slotNumber];
  // The whole value is the key, fourth byte included: the mapping hands over
  // the source's fourth byte untouched, and two values that differ there
  // simply take turns in the slot.
  if (slot.Index >= 0 && slot.Key == pixel) return slot.Index;
  const int index = FindNearestIndex(state, pixel, palette);
  slot.Key = pixel;
  slot.Index = index;
  return index;
}

}  // namespace korvane
