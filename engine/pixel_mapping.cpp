#include "pixel_mapping.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "lane_pack.h"
#include "work_team.h"

namespace korvane {

namespace {

// Tells the host how many rows from the top are final, each count once and
// only ever more of them.
class TFinalRows {
 public:
  TFinalRows(TReductionHost& host, const TBitmap& destination)
      : host_(host), destination_(destination) {}
  void Reached(int rows) {
    if (rows <= rows_) return;
    rows_ = rows;
    host_.RowsMapped(destination_, rows);
  }

 private:
  TReductionHost& host_;
  const TBitmap& destination_;
  int rows_ = 0;
};

// TLanes (lane_pack.h) holds channels 0, 1, 2 of a pixel error (and a fourth
// lane that stays 0) as one vector, so that each weighted tap is one vector
// operation for all three.

uint32_t PixelAt(const uint8_t* row, int x) {
  uint32_t pixel;
  std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
  return pixel;
}

TLanes Unpack(uint32_t value) {
  return TLanes{Channel(value, 0), Channel(value, 1), Channel(value, 2), 0};
}

// One slot per pixel plus two margin slots on either side (Floyd-Steinberg
// reads only one of them): neighbours outside the image read a margin slot,
// which is never written and stays 0.
class TErrorRow {
 public:
  static constexpr int kMargin = 2;
  explicit TErrorRow(int width) : slots_(static_cast<std::size_t>(width) + 2 * kMargin, TLanes{}) {}
  TLanes* Slots() { return slots_.data() + kMargin; }  // slot of pixel x at Slots()[x]

 private:
  std::vector<TLanes> slots_;
};

// The kernels, with the taps of the rows above separated from those of the
// current row: the sums are exact integers, so grouping them changes
// nothing. Above() is the share of the row above (a) and the row two above
// (b); the current row's taps wait for the errors of the pixels just mapped,
// which are kept in registers (left1 is x - 1, left2 is x - 2; left of the
// first pixel they are the margin's zeros).
struct TFloydSteinberg {
  static constexpr int kReach = 1;  // how far right a row reads the row above
  static constexpr int kDivisor = 16;
  static TLanes Above(const TLanes* a, const TLanes*, int x) {
    return a[x - 1] + 5 * a[x] + 3 * a[x + 1];
  }
  static TLanes Current(TLanes left1, TLanes) { return 7 * left1; }
};

struct TSierra {
  static constexpr int kReach = 2;
  static constexpr int kDivisor = 32;
  static TLanes Above(const TLanes* a, const TLanes* b, int x) {
    return 2 * b[x - 1] + 3 * b[x] + 2 * b[x + 1] + 2 * a[x - 2] + 4 * a[x - 1] + 5 * a[x] +
           4 * a[x + 1] + 2 * a[x + 2];
  }
  static TLanes Current(TLanes left1, TLanes left2) { return 3 * left2 + 5 * left1; }
};

// The weighted sum is divided once per channel; vector division, like C++
// integer division, truncates toward zero (-15 / 16 gives 0, -17 / 16 gives
// -1). The channels are then clamped to 0..255 and packed into the working
// pixel's bytes.
uint32_t Adjusted(TLanes source, TLanes sum, int divisor) {
  return ClampPack(source + sum / divisor);
}

// One row on its way through the diffusion: its own error slots, those of
// the row above (a) and of the row two above (b), and the errors of the two
// pixels just mapped.
struct TRowRun {
  const uint8_t* Source;
  uint8_t* Destination;
  TLanes* Errors;
  const TLanes* Above1;  // the errors of the row above
  const TLanes* Above2;  // and of the row above that
  TLanes Left1{}, Left2{};
};

// Rows are mapped in groups of kGroup, group g being rows kGroup * g on, and
// the groups are dealt round to the threads: group g goes to part g mod
// parts. Each pixel waits for the pixel before it (the nearest-entry answer
// it depends on), so a row is one long chain; the rows of a group are
// chains that one processor works on at once, each a little behind the row
// above it, and the threads work on further groups at the same time, each
// behind the group above it. Every pixel still sees exactly the errors a
// single pass from the top would have given it, so the result is the same
// for any number of threads.
//
// What two processors trade is the last rows of a group, which the first
// rows of the next group read. Eight rows to a group keep that traffic to a
// quarter of the rows; a group starts only a few hundred pixels behind the
// one above it, so that it reads what the other processor finished long
// enough ago to have left its working lines, and fetches those rows ahead
// of use. With four rows to a group, or a group close behind the one above,
// the two processors fought over the same lines and two threads mapped no
// faster than one.
//
// The error rows live in a small ring: row y at place y mod kRing. A row only
// runs behind the row above it, so by the time row y + kRing writes its errors,
// the rows below y (the only ones that read row y) are far past it.
inline constexpr int kGroup = 8;

template <typename TKernel>
class TDiffusion {
 public:
  static constexpr int kRing = 2 * kGroup;
  // How far each row of a group trails the row above it: one pixel more than
  // the kernel reaches to the right in the row above, so that what it reads
  // there was finished in an earlier step.
  static constexpr int kLag = TKernel::kReach + 1;
  // A group tells the next one how far its last row has got every this many
  // pixels (and at its end).
  static constexpr int kPublish = 64;
  // How far behind the row above a group's first row keeps, beyond what the
  // kernel reads there, and how far ahead it fetches the rows above.
  static constexpr int kSlack = 256;
  static constexpr int kFetchAhead = 128;
  // Rows narrower than this are mapped on one thread: a group would wait for
  // most of the group above before it could start, and two threads took
  // twice as long as one on 300-pixel rows.
  static constexpr int kSharedWidth = 2 * (kSlack + kPublish);

  TDiffusion(const TBitmap& source, TBitmap& destination, const TPalette& palette,
             TColorCache& cache, int threads)
      : source_(source),
        destination_(destination),
        palette_(palette),
        cache_(cache),
        width_(source.Width()),
        height_(source.Height()),
        ring_(kRing + 1, TErrorRow(width_)),
        progress_(std::max(threads, 1)) {
    for (uint32_t e : palette) entries_.push_back(Unpack(e));
  }

  // Maps the groups of this part; the calling part (0) lets the host process
  // messages after each of its groups for the rows finished so far.
  void MapPart(int part, int parts, TReductionHost* host, int& reported, TFinalRows& final) {
    const int groups = (height_ + kGroup - 1) / kGroup;
    for (int g = part; g < groups; g += parts) {
      if (!MapGroup(g, parts)) return;  // cancelled: another part failed
      if (host) {
        // A group ends only once the groups above it have ended.
        for (const int done = std::min(height_, kGroup * (g + 1)); reported < done; ++reported) {
          host->ProcessMessages();
        }
        final.Reached(reported);
      }
    }
  }

  TProgressSignal& Signal() { return signal_; }

 private:
  struct alignas(64) TProgress {
    std::atomic<int64_t> value{0};
  };

  // The errors of row y; above the image, a row of zeros never written.
  TLanes* Errors(int y) { return y < 0 ? ring_[kRing].Slots() : ring_[y % kRing].Slots(); }

  // A part's progress as one rising number: group g with n pixels of its
  // last row done reads g * (width + 1) + n.
  int64_t Mark(int group, int done) const {
    return static_cast<int64_t>(group) * (width_ + 1) + done;
  }

  TRowRun Row(int y) {
    return {source_.ScanLine(y), destination_.ScanLine(y), Errors(y), Errors(y - 1), Errors(y - 2)};
  }

  void Step(TRowRun& row, int x) {
    const uint32_t pixel = PixelAt(row.Source, x);
    const TLanes s = Unpack(pixel);
    const TLanes sum =
        TKernel::Above(row.Above1, row.Above2, x) + TKernel::Current(row.Left1, row.Left2);
    // The working pixel carries no fourth byte: no answer depends on it.
    const int index = CachedNearestIndex(cache_, Adjusted(s, sum, TKernel::kDivisor), palette_);
    row.Destination[x] = static_cast<uint8_t>(index);
    // The error is taken from the source as read: what was carried into this
    // pixel only steered its choice and is not passed on.
    row.Left2 = row.Left1;
    row.Left1 = s - entries_[index];
    row.Errors[x] = row.Left1;
  }

  static constexpr int kPixelsPerLine = 64 / sizeof(TLanes);

  // Asks for the lines of the rows above the group (another processor's, as
  // a rule) before they are read, and for the group's own error lines before
  // they are written (the other processor read them two groups ago). The
  // addresses stay inside the rows' slots, margins included.
  void FetchAhead(const TRowRun* run, int rows, int t) const {
    const int read = std::min(width_ + 1, t + kFetchAhead);
    __builtin_prefetch(run[0].Above1 + read);
    __builtin_prefetch(run[0].Above2 + read);
    const int write = std::min(width_ + 1, t + kPublish);
    for (int j = 0; j < rows; ++j) __builtin_prefetch(run[j].Errors + write, 1);
  }

  bool MapGroup(int g, int parts) {
    const int first = kGroup * g;
    const int rows = std::min(kGroup, height_ - first);
    TRowRun run[kGroup];
    for (int j = 0; j < rows; ++j) run[j] = Row(first + j);
    // The group above belongs to the part before this one.
    std::atomic<int64_t>& above = progress_[(g + parts - 1) % parts].value;
    std::atomic<int64_t>& mine = progress_[g % parts].value;
    const int64_t base = Mark(g - 1, 0);
    int64_t ready = g == 0 ? Mark(0, width_) : 0;  // what the group above has published
    const int lastLag = (rows - 1) * kLag;
    for (int t = 0; t < width_ + lastLag; ++t) {
      if (t < width_) {
        const int64_t need = base + std::min(width_, t + TKernel::kReach + 1 + kSlack);
        if (g > 0 && ready < need) {
          ready = signal_.WaitFor(above, need);
          if (ready < need) return false;
        }
      }
      if (t % kPixelsPerLine == 0) FetchAhead(run, rows, t);
      for (int j = 0; j < rows; ++j) {
        const int x = t - j * kLag;
        if (x >= 0 && x < width_) Step(run[j], x);
      }
      const int lastDone = t - lastLag + 1;
      if (lastDone > 0 && lastDone % kPublish == 0) signal_.Raise(mine, Mark(g, lastDone));
    }
    signal_.Raise(mine, Mark(g, width_));
    return true;
  }

  const TBitmap& source_;
  TBitmap& destination_;
  const TPalette& palette_;
  TColorCache& cache_;
  const int width_, height_;
  std::vector<TErrorRow> ring_;  // kRing rows, then the row of zeros
  std::vector<TLanes> entries_;  // the palette's channels as vectors
  std::vector<TProgress> progress_;
  TProgressSignal signal_;
};

template <typename TKernel>
void MapDiffused(const TBitmap& source, TBitmap& destination, const TPalette& palette,
                 TColorCache& cache, TReductionHost& host, int threads) {
  if (source.Width() < TDiffusion<TKernel>::kSharedWidth) threads = 1;
  TDiffusion<TKernel> diffusion(source, destination, palette, cache, threads);
  TFinalRows final(host, destination);
  int reported = 0;
  RunParts(
      threads,
      [&](int part, int parts) {
        diffusion.MapPart(part, parts, part == 0 ? &host : nullptr, reported, final);
      },
      &diffusion.Signal());
  for (; reported < source.Height(); ++reported) host.ProcessMessages();
  final.Reached(source.Height());
}

struct alignas(64) TOpenRow {
  std::atomic<int> row{0};
};

}  // namespace

void MapPlain(const TBitmap& source, TBitmap& destination, const TPalette& palette,
              TColorCache& cache, TReductionHost& host, int threads) {
  const int width = source.Width(), height = source.Height();
  int reported = 0;
  TFinalRows final(host, destination);
  // The first row of each part's first unfinished group: every row above
  // the least of them is final, whichever part mapped it.
  std::vector<TOpenRow> open(static_cast<std::size_t>(std::max(threads, 1)));
  for (std::size_t p = 0; p < open.size(); ++p) open[p].row = kGroup * static_cast<int>(p);
  // Groups of rows dealt round to the threads as in the diffusion; here no
  // pixel depends on another.
  RunParts(threads, [&](int part, int parts) {
    for (int y0 = kGroup * part; y0 < height; y0 += kGroup * parts) {
      for (int y = y0; y < std::min(height, y0 + kGroup); ++y) {
        const uint8_t* src = source.ScanLine(y);
        uint8_t* dst = destination.ScanLine(y);
        for (int x = 0; x < width; ++x) {
          dst[x] = static_cast<uint8_t>(CachedNearestIndex(cache, PixelAt(src, x), palette));
        }
      }
      open[part].row.store(y0 + kGroup * parts, std::memory_order_release);
      if (part == 0) {
        for (const int done = std::min(height, y0 + kGroup); reported < done; ++reported) {
          host.ProcessMessages();
        }
        int finished = height;
        for (int p = 0; p < parts; ++p) {
          finished = std::min(finished, open[p].row.load(std::memory_order_acquire));
        }
        final.Reached(finished);
      }
    }
  });
  for (; reported < height; ++reported) host.ProcessMessages();
  final.Reached(height);
}

void MapFloydSteinberg(const TBitmap& source, TBitmap& destination, const TPalette& palette,
                       TColorCache& cache, TReductionHost& host, int threads) {
  MapDiffused<TFloydSteinberg>(source, destination, palette, cache, host, threads);
}

void MapSierra(const TBitmap& source, TBitmap& destination, const TPalette& palette,
               TColorCache& cache, TReductionHost& host, int threads) {
  MapDiffused<TSierra>(source, destination, palette, cache, host, threads);
}

}  // namespace korvane
