#include "alpha_nearest.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <stdexcept>

namespace korvane {

TAlphaNearest::TAlphaNearest(const TAlphaPalette& palette) {
  if (palette.empty()) throw std::invalid_argument("a nearest-entry search needs an entry");
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const uint32_t e = palette[i];
    sorted_.push_back(
        {{ByteOf(e, 0), ByteOf(e, 1), ByteOf(e, 2), ByteOf(e, 3)}, static_cast<int32_t>(i)});
  }
  std::sort(sorted_.begin(), sorted_.end(), [](const TEntry& a, const TEntry& b) {
    return a.C[1] != b.C[1] ? a.C[1] < b.C[1] : a.Index < b.Index;
  });
}

int TAlphaNearest::Find(int c0, int c1, int c2, int alpha) const {
  const auto n = static_cast<std::ptrdiff_t>(sorted_.size());
  std::ptrdiff_t up = std::lower_bound(sorted_.begin(), sorted_.end(), c1,
                                       [](const TEntry& e, int v) { return e.C[1] < v; }) -
                      sorted_.begin();
  std::ptrdiff_t down = up - 1;
  int32_t best = INT32_MAX;
  int32_t bestIndex = INT32_MAX;
  const auto consider = [&](const TEntry& e) {
    const int32_t d = AlphaDistance(e.C[0] - c0, e.C[1] - c1, e.C[2] - c2, e.C[3] - alpha);
    if (d < best || (d == best && e.Index < bestIndex)) {
      best = d;
      bestIndex = e.Index;
    }
  };
  // An entry whose channel-1 term alone equals the best may still tie it
  // with a lower index, so only a greater term ends a direction.
  const auto bound = [&](const TEntry& e) {
    const int32_t d1 = e.C[1] - c1;
    return kAlphaWeights[1] * d1 * d1 > best;
  };
  while (up < n || down >= 0) {
    if (up < n) {
      if (bound(sorted_[up])) {
        up = n;
      } else {
        consider(sorted_[up++]);
      }
    }
    if (down >= 0) {
      if (bound(sorted_[down])) {
        down = -1;
      } else {
        consider(sorted_[down--]);
      }
    }
  }
  return bestIndex;
}

}  // namespace korvane
