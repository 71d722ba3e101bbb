/*
 * Takes an image through the whole reduction in one straight run: count the colors, split them
 * into boxes for a palette, refine that by K-means if asked, map the pixels and average the error.
 * The histogram feeds both palette stages, and its ascending key order fixes the order in which
 * K-means sums the colors. Its key holds channel 0 in the high byte, while pixels and palette
 * entries hold it in the low byte, so each step that crosses over has to reorder the channels.
 */
#include "reference_reduction.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace korvane::test {

namespace {

// Channel weights for the spread. Nearest writes the same three numbers out, so a change here has
// to be made there too.
const int W[3] = {107, 720, 195};

int Ch(uint32_t v, int c) { return (v >> (8 * c)) & 255; }
uint32_t Color(int c0, int c1, int c2) { return c0 | c1 << 8 | c2 << 16; }

using Histogram = std::map<uint32_t, int>;  // histogram index -> count

struct Box {
  int lo[3], hi[3];
  double mean[3], spread[3], score;
};

// Shrinks b to the values that occur in it, then derives mean, spread and score from the pixel
// counts per channel value. The box must hold at least one color, as the means divide by its pixel
// total.
void Measure(Box& b, const Histogram& h) {
  long long m[3][256] = {};
  for (const auto& [index, n] : h) {
    const int c[3] = {int(index >> 16), int(index >> 8 & 255), int(index & 255)};
    bool inside = true;
    for (int k = 0; k < 3; ++k) inside = inside && c[k] >= b.lo[k] && c[k] <= b.hi[k];
    if (!inside) continue;
    for (int k = 0; k < 3; ++k) m[k][c[k]] += n;
  }
  for (int k = 0; k < 3; ++k) {
    for (int v = b.lo[k]; v <= b.hi[k]; ++v) {
      if (m[k][v] != 0) {
        b.lo[k] = v;
        break;
      }
    }
    for (int v = b.hi[k]; v >= b.lo[k]; --v) {
      if (m[k][v] != 0) {
        b.hi[k] = v;
        break;
      }
    }
  }
  for (int k = 0; k < 3; ++k) {
    long long t = 0, s = 0;
    for (int v = b.lo[k]; v <= b.hi[k]; ++v) {
      t += m[k][v];
      s += v * m[k][v];
    }
    b.mean[k] = (double)(TExtended(s) / TExtended(t));
    double d = 0;
    for (int v = b.lo[k]; v <= b.hi[k]; ++v) {
      TExtended term = (TExtended(v) - TExtended(b.mean[k])) *
                       (TExtended(v) - TExtended(b.mean[k])) * TExtended(m[k][v]);
      // The sum is cut back to double after each term, so the ascending order of v is part of the
      // result.
      d = (double)(TExtended(d) + term);
    }
    b.spread[k] = (double)(TExtended(W[k]) * TExtended(d));
  }
  b.score = b.spread[0];
  if (b.spread[1] > b.score) b.score = b.spread[1];
  if (b.spread[2] > b.score) b.score = b.spread[2];
}

// Keeps the list in descending score. A box goes behind those of equal score, so the older one is
// split first.
void Insert(std::vector<Box>& list, const Box& b) {
  std::size_t i = 0;
  while (i < list.size() && list[i].score >= b.score) ++i;
  list.insert(list.begin() + i, b);
}

int Nearest(uint32_t key, const std::vector<uint32_t>& pal) {
  int best = INT_MAX, bestIndex = 0;
  for (int i = 0; i < (int)pal.size(); ++i) {
    int d0 = Ch(key, 0) - Ch(pal[i], 0), d1 = Ch(key, 1) - Ch(pal[i], 1),
        d2 = Ch(key, 2) - Ch(pal[i], 2);
    // At most 255 * 255 * 1022 = 66455550, which fits an int.
    int d = 107 * d0 * d0 + 720 * d1 * d1 + 195 * d2 * d2;
    // Strictly less, so the lowest index wins among equally near entries.
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return bestIndex;
}

std::vector<uint32_t> SplitPalette(const Histogram& h, int n) {
  std::vector<uint32_t> pal(n <= 16 ? 16 : 256, 0);
  std::vector<Box> list;
  Box first{{0, 0, 0}, {255, 255, 255}, {}, {}, 0};
  Measure(first, h);
  list.push_back(first);
  while ((int)list.size() < n) {
    // The first box has the highest score, so a zero here means that no box has two different
    // colors left to part.
    if (list[0].score == 0) break;
    Box head = list[0];
    list.erase(list.begin());
    int ch = 0;
    if (head.spread[1] > head.spread[ch]) ch = 1;
    if (head.spread[2] > head.spread[ch]) ch = 2;
    Box lower = head;
    // A spread above zero puts the mean between two values that occur, so neither half is empty.
    // With equal counts at 10 and 13 the mean is 11.5: lower ends at 11 and shrinks to 10, head
    // starts at 12 and shrinks to 13. A whole mean puts its value in both halves.
    lower.hi[ch] = (int)std::floor(head.mean[ch]);
    Measure(lower, h);
    Insert(list, lower);
    head.lo[ch] = (int)std::ceil(head.mean[ch]);
    Measure(head, h);
    Insert(list, head);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    int c[3];
    for (int k = 0; k < 3; ++k) c[k] = (int)((long double)list[i].mean[k] + 0.5L);
    pal[i] = Color(c[0], c[1], c[2]);
  }
  // Only the first n entries are sorted. With n = 4 and two boxes, the two unused zeros move to
  // the front, and the padding from n on stays where it is.
  std::sort(pal.begin(), pal.begin() + n);
  return pal;
}

void KMeans(const Histogram& h, std::vector<uint32_t>& pal, int n) {
  struct Distinct {
    uint32_t color;
    int count;
    double sum[3];
  };
  std::vector<Distinct> table;
  for (const auto& [index, count] : h) {
    int c0 = index >> 16, c1 = index >> 8 & 255, c2 = index & 255;
    table.push_back(
        {Color(c0, c1, c2), count, {(double)c0 * count, (double)c1 * count, (double)c2 * count}});
  }
  for (int pass = 0; pass < 5; ++pass) {
    std::vector<double> sum(3 * n, 0.0);
    std::vector<uint32_t> count(n, 0);
    for (const Distinct& d : table) {
      int a = Nearest(d.color, pal);
      // Nearest also scans the zero padding behind the first n entries; a color that lands there
      // moves no entry in this pass.
      if (a >= n) continue;
      for (int k = 0; k < 3; ++k) sum[3 * a + k] += d.sum[k];
      count[a] += d.count;
    }
    for (int a = 0; a < n; ++a) {
      // An entry that drew no color keeps its value; there is no total to divide by.
      if (count[a] == 0) continue;
      int c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = (int)(TExtended(sum[3 * a + k]) / TExtended(count[a]) + TExtended(0.5));
      pal[a] = Color(c[0], c[1], c[2]);
    }
  }
}

// Stored error of a pixel; width + 4 slots, pixel x at x + 2, so that both
// kernels can read two slots either side without a bounds test.
struct ErrorRow {  // NOLINT(bugprone-reserved-identifier): the implicit copy's array index
  std::vector<int> e[3];
  explicit ErrorRow(int width) {
    for (auto& v : e) v.assign(width + 4, 0);
  }
};

std::vector<uint8_t> Map(const std::vector<uint32_t>& px, int w, int h,
                         const std::vector<uint32_t>& pal, int dither) {
  std::vector<uint8_t> out(px.size());
  ErrorRow two(w), above(w), cur(w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t p = px[(std::size_t)y * w + x];
      uint32_t work = p;
      if (dither != 0) {
        work = p & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
          int i = x + 2, s, e;
          if (dither == 1) {
            s = 1 * above.e[c][i - 1] + 5 * above.e[c][i] + 3 * above.e[c][i + 1] +
                7 * cur.e[c][i - 1];
            // Division rounds toward zero: s = -17 gives -1, where a shift by 4 would give -2.
            e = s / 16;
          } else {
            s = 2 * two.e[c][i - 1] + 3 * two.e[c][i] + 2 * two.e[c][i + 1] +
                2 * above.e[c][i - 2] + 4 * above.e[c][i - 1] + 5 * above.e[c][i] +
                4 * above.e[c][i + 1] + 2 * above.e[c][i + 2] + 3 * cur.e[c][i - 2] +
                5 * cur.e[c][i - 1];
            e = s / 32;
          }
          int v = Ch(p, c) + e;
          if (v < 0) v = 0;
          if (v > 255) v = 255;
          work |= (uint32_t)v << (8 * c);
        }
      }
      int idx = Nearest(work, pal);
      out[(std::size_t)y * w + x] = (uint8_t)idx;
      // Measured from the source pixel, not from work, so error received from neighbours is not
      // handed on again.
      for (int c = 0; c < 3; ++c) cur.e[c][x + 2] = Ch(p, c) - Ch(pal[idx], c);
    }
    // Floyd-Steinberg never reads the row two above, so one rotation serves
    // both kernels.
    std::swap(two, above);
    // The row that becomes cur still holds old errors and needs no clearing: the kernels read it
    // only left of x, where the new row has already written, or in the margin slots, which stay 0.
    std::swap(above, cur);
  }
  return out;
}

}  // namespace

TReferenceResult ReferenceReduce(const std::vector<uint32_t>& pixels, int width, int height,
                                 int colorCount, int dither, bool kmeans) {
  Histogram h;
  // Drops the fourth byte and reverses the channels: pixel 0x00030201 is counted under 0x010203.
  for (uint32_t p : pixels) h[(uint32_t)Ch(p, 0) << 16 | Ch(p, 1) << 8 | Ch(p, 2)] += 1;
  TReferenceResult r;
  r.distinct = (int)h.size();
  r.palette = SplitPalette(h, colorCount);
  if (kmeans) KMeans(h, r.palette, colorCount);
  r.indices = Map(pixels, width, height, r.palette, dither);
  TExtended sum(0);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    int sq = 0;
    for (int c = 0; c < 3; ++c) {
      int d = Ch(pixels[i], c) - Ch(r.palette[r.indices[i]], c);
      // Plain squared distance, without the weights that chose the entry.
      sq += d * d;
    }
    sum += Sqrt(TExtended(sq));
  }
  r.averageError = sum / TExtended(width * height);
  return r;
}

}  // namespace korvane::test
