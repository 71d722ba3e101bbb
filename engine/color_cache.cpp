#include "color_cache.h"

#include <algorithm>
#include <cstring>

#include "work_team.h"

namespace korvane {

namespace {

constexpr std::size_t kAlign = 64;
constexpr std::size_t kCellAnswers = 4096;

// A candidate list in the arena: this header, then the block as
// TCandidates::Block lays it out.
struct TListHeader {
  int32_t Count;
  int32_t Padded;
  int32_t Budget;
  int32_t Unused;
};
constexpr int kHeaderValues = sizeof(TListHeader) / sizeof(int32_t);
constexpr std::size_t kMaxListBytes = sizeof(TListHeader) + sizeof(int32_t) * kMaxCandidateValues;

// Room for every cell's list and answers, with a block's alignment each:
// the arena never runs out.
constexpr std::size_t kMostBytes =
    kCellCount * ((kMaxListBytes + kAlign - 1) / kAlign * kAlign + kCellAnswers);
// The first block holds the lists and whole cells of a small image.
constexpr std::size_t kFirstBytes = std::size_t{512} << 10;

std::size_t Aligned(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

const TListHeader& HeaderOf(const int32_t* list) {
  return *reinterpret_cast<const TListHeader*>(list);
}

// Builds the cell's list into the arena and publishes it.
const int32_t* MakeList(TColorCache& cache, const TPalette& palette, int cell) {
  TCandidates candidates;
  BuildCandidates(palette, cell, candidates);
  const std::size_t values = 4 * static_cast<std::size_t>(candidates.Padded);
  auto* list =
      reinterpret_cast<int32_t*>(cache.Arena.Take(sizeof(TListHeader) + sizeof(int32_t) * values));
  const TListHeader header{candidates.Count, candidates.Padded, WholeCellBudget(candidates.Count),
                           0};
  std::memcpy(list, &header, sizeof header);
  std::memcpy(list + kHeaderValues, candidates.Block, sizeof(int32_t) * values);
  cache.Cells[cell].List.store(list, std::memory_order_release);
  return list;
}

// All 4096 answers of a cell from its list, published. Only one thread
// answers a given cell whole: the one that prepares it, or the one whose
// single answer reaches the budget.
const uint8_t* AnswerWhole(TColorCache& cache, int cell, const int32_t* list) {
  const TListHeader& header = HeaderOf(list);
  const int32_t* candidates = list + kHeaderValues;
  uint8_t* answers = cache.Arena.Take(kCellAnswers);
  const int i0 = cell >> 8, i1 = cell >> 4 & 15, i2 = cell & 15;
  // One plane of channel 2 at a time: 256 colors.
  int32_t k0[256], k1[256], k2[256], nearest[256];
  for (int j = 0; j < 256; ++j) {
    k0[j] = 16 * i0 + (j & 15);
    k1[j] = 16 * i1 + (j >> 4);
  }
  for (int l2 = 0; l2 < 16; ++l2) {
    std::fill(k2, k2 + 256, 16 * i2 + l2);
    NearestForColors(candidates, header.Count, k0, k1, k2, 256, nearest);
    for (int j = 0; j < 256; ++j) answers[256 * l2 + j] = static_cast<uint8_t>(nearest[j]);
  }
  cache.Whole[cell].store(answers, std::memory_order_release);
  return answers;
}

}  // namespace

TCacheArena::TCacheArena(std::size_t firstBytes, std::size_t restBytes)
    : first_(firstBytes), firstBytes_(firstBytes), restBytes_(restBytes) {}

uint8_t* TCacheArena::Take(std::size_t bytes) {
  bytes = Aligned(bytes);
  const std::size_t at = firstUsed_.fetch_add(bytes, std::memory_order_relaxed);
  if (at + bytes <= firstBytes_) return first_.get() + at;
  std::call_once(restMade_, [this] { rest_ = TLargeBlock(restBytes_); });
  return rest_.get() + restUsed_.fetch_add(bytes, std::memory_order_relaxed);
}

TColorCache::TColorCache() : Arena(kFirstBytes, kMostBytes) {}

int WholeCellBudget(int count) {
  // The two ways' costs as bench_nearest_costs measured them (in 10 ps; on
  // another machine both change alike): a cell answered whole takes about
  // 0.9 + 0.78 * count us, a single answer 12 + 0.27 * count ns. Their
  // ratio is the number of single answers that cost as much as the whole
  // cell, from about 300 for a few candidates to 2,500 for 256.
  const int64_t whole = 90000 + int64_t{78000} * count;
  const int64_t single = 1200 + int64_t{27} * count;
  return static_cast<int>(std::max<int64_t>(1, whole / single));
}

std::vector<TCellPixels> PixelsByCell(const TDistinctColors& colors) {
  std::vector<TCellPixels> cells;
  for (int cell = 0; cell < kCellCount; ++cell) {
    int64_t pixels = 0;
    for (int k = colors.CellStart[cell]; k < colors.CellStart[cell + 1]; ++k) {
      pixels += colors.Colors[k].Count;
    }
    if (pixels > 0) cells.push_back({cell, pixels});
  }
  return cells;
}

void PrepareColorCache(TColorCache& cache, const TPalette& palette,
                       const std::vector<TCellPixels>& cells, int threads) {
  // Cells differ much in cost, so each thread takes the next one as it
  // finishes; which thread prepares a cell changes nothing in its answers.
  std::atomic<std::size_t> next{0};
  RunParts(threads, [&](int, int) {
    for (std::size_t k = next.fetch_add(1, std::memory_order_relaxed); k < cells.size();
         k = next.fetch_add(1, std::memory_order_relaxed)) {
      const int cell = cells[k].Cell;
      cache.Cells[cell].Listing.store(1, std::memory_order_relaxed);
      const int32_t* list = MakeList(cache, palette, cell);
      if (cells[k].Pixels >= HeaderOf(list).Budget) AnswerWhole(cache, cell, list);
    }
  });
}

int AnswerSingly(TColorCache& cache, uint32_t pixel, const TPalette& palette) {
  const int cell = CellOf(pixel);
  TCellState& state = cache.Cells[cell];
  const int32_t* list = state.List.load(std::memory_order_acquire);
  if (list == nullptr) {
    if (state.Listing.exchange(1, std::memory_order_relaxed) == 0) {
      list = MakeList(cache, palette, cell);
    } else {
      // Another thread is building the list: answer this color from a
      // list of its own rather than wait.
      TCandidates candidates;
      BuildCandidates(palette, cell, candidates);
      return NearestCandidate(candidates.Block, candidates.Padded, pixel);
    }
  }
  const TListHeader& header = HeaderOf(list);
  if (state.Visits.fetch_add(1, std::memory_order_relaxed) + 1 == header.Budget) {
    return AnswerWhole(cache, cell, list)[PlaceInCell(pixel)];
  }
  return NearestCandidate(list + kHeaderValues, header.Padded, pixel);
}

}  // namespace korvane
