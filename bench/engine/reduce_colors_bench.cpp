// Runs ReduceColors on a 12-megapixel photo-like image for every dither mode
// with K-means on and off, and prints each stage's time, the throughput and
// the peak memory of the run.
//   bench_engine [--width W] [--height H] [--colors N] [--input 24|32]
//                [--dither none|fs|sierra] [--kmeans on|off] [--repeat R] [--log on]
//                [--threads T[,T...]]
// --threads runs each setting with each of the given thread counts (default:
// the program's choice from the processors this process may use, shown as
// 0). Peak memory is the resident peak of
// the run, input image included.
#include <sys/resource.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "NColorReduction.h"
#include "photo_image.h"
#include "system_pages.h"
#include "usable_cores.h"

namespace korvane::bench {
namespace {

// CPU time of the whole process, every thread of the engine included: on a
// machine shared with other work it shows what the engine itself costs,
// where the wall clock also counts waiting.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// CPU time of the calling thread alone: the part of the work that no helper
// thread shares, a floor under the engine's wall time on a quiet machine.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point a, TClock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Records the engine's five clock readings at full resolution, on the wall
// clock and in CPU time.
class TTimingHost : public TReductionHost {
 public:
  explicit TTimingHost(bool kmeans) : kmeans_(kmeans) {}
  void Log(const std::string& line) override { lines.push_back(line); }
  bool KMeansEnabled() override { return kmeans_; }
  void ProcessMessages() override { ++processed; }
  uint32_t Milliseconds() override {
    cpu.push_back(CpuSeconds());
    own.push_back(ThreadSeconds());
    wall.push_back(TClock::now());
    return TReductionHost::Milliseconds();
  }
  std::vector<std::string> lines;
  std::vector<double> cpu;  // process CPU seconds at each clock reading
  std::vector<double> own;  // the calling thread's CPU seconds there
  std::vector<TClock::time_point> wall;
  long processed = 0;

 private:
  bool kmeans_;
};

// The peak resident size since the last reset, in MiB; the reset makes the
// figure one run's own instead of the whole process's.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

struct TOptions {
  int width = 4000, height = 3000, colors = 256, input = 24, repeat = 1;
  bool log = false;  // also print the engine's own three log lines
  std::vector<TDitherMode> modes = {TDitherMode::dmNone, TDitherMode::dmFloydSteinberg,
                                    TDitherMode::dmSierra};
  std::vector<bool> kmeans = {false, true};
  std::vector<int> threads = {0};  // 0: as the program chooses
};

std::vector<int> ParseList(const std::string& text) {
  std::vector<int> values;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    values.push_back(std::stoi(text.substr(at, comma - at)));
    at = comma + 1;
  }
  return values;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--width") o.width = std::stoi(value);
    else if (key == "--height") o.height = std::stoi(value);
    else if (key == "--colors") o.colors = std::stoi(value);
    else if (key == "--input") o.input = std::stoi(value);
    else if (key == "--repeat") o.repeat = std::stoi(value);
    else if (key == "--log") o.log = value == "on";
    else if (key == "--threads") o.threads = ParseList(value);
    else if (key == "--dither") {
      o.modes = {value == "none" ? TDitherMode::dmNone
                 : value == "fs" ? TDitherMode::dmFloydSteinberg
                                 : TDitherMode::dmSierra};
    } else if (key == "--kmeans") o.kmeans = {value == "on"};
    else throw std::invalid_argument("unknown option " + key);
  }
  return o;
}

const char* ModeName(TDitherMode mode) {
  switch (mode) {
    case TDitherMode::dmNone: return "none";
    case TDitherMode::dmFloydSteinberg: return "floyd-steinberg";
    case TDitherMode::dmSierra: return "sierra";
  }
  return "?";
}

void RunOnce(const TBitmap& master, const TOptions& o, TDitherMode mode, bool kmeans, int threads) {
  TBitmap image = master.Clone();
  TTimingHost host(kmeans);
  ResetPeak();
  const auto start = TClock::now();
  const double cpuStart = CpuSeconds();
  ReduceColors(image, o.colors, mode, host,
               threads > 0 ? threads : ReductionThreads(image, UsableCores()));
  const double cpuEnd = CpuSeconds();
  const auto end = TClock::now();
  const double peak = PeakMiB();
  const auto& c = host.cpu;
  const auto& w = host.wall;
  const double pixels = static_cast<double>(o.width) * o.height;
  long distinct = 0;
  std::sscanf(host.lines.at(0).c_str(), "%*d Pixels / %ld Colors", &distinct);
  const double budget = 64.0 + (12.0 * pixels + 48.0 * distinct) / (1024.0 * 1024.0);
  const double engine = Seconds(w[0], w[4]);
  char stages[5][24];
  for (int k = 0; k < 4; ++k) {
    std::snprintf(stages[k], sizeof stages[k], "%.3f/%.3f", Seconds(w[k], w[k + 1]),
                  c[k + 1] - c[k]);
  }
  std::snprintf(stages[4], sizeof stages[4], "%.3f/%.3f", Seconds(w[4], end), cpuEnd - c[4]);
  const double mainCpu = host.own[4] - host.own[0];
  std::printf("%-15s %-3s %2d %7.3f %7.3f %7.3f %7.3f %7.3f %6.1f %6.1f %12s %12s %12s %12s %12s "
              "%7.1f %7.1f  %s\n",
              ModeName(mode), kmeans ? "on" : "off", threads, Seconds(start, end),
              cpuEnd - cpuStart, engine, c[4] - c[0], mainCpu, pixels / 1e6 / engine,
              pixels / 1e6 / (c[4] - c[0]), stages[0], stages[1], stages[2], stages[3], stages[4],
              peak, budget, host.lines[1].c_str());
  if (o.log) {
    std::printf("    calling thread's CPU per stage: %.3f %.3f %.3f %.3f\n",
                host.own[1] - host.own[0], host.own[2] - host.own[1], host.own[3] - host.own[2],
                host.own[4] - host.own[3]);
    for (const std::string& line : host.lines) std::printf("    %s\n", line.c_str());
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  // Large blocks as the programs get them.
  korvane::UseSystemPages();
  using namespace korvane;
  using namespace korvane::bench;
  try {
    const TOptions o = ParseOptions(argc, argv);
    const TBitmap master = MakePhotoImage(
        o.width, o.height, o.input == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit, 20241);
    TBitmap probe = master.Clone();
    TTimingHost counting(false);
    ReduceColors(probe, 2, TDitherMode::dmNone, counting);
    std::printf("image %d x %d (%.1f MP), %d-bit input, %s, %d colors\n", o.width, o.height,
                o.width * static_cast<double>(o.height) / 1e6, o.input, counting.lines[0].c_str(),
                o.colors);
    std::printf("times in seconds; wall/cpu of the whole call, of the engine's timed span (its "
                "timing line), and wall/cpu of each stage; CPU counts every thread, 'main' the "
                "calling thread's share of the timed span; MP/s on the wall clock, cpuMPs per "
                "CPU second\n");
    std::printf("%-15s %-3s %2s %7s %7s %7s %7s %7s %6s %6s %12s %12s %12s %12s %12s %7s %7s\n",
                "dither", "km", "th", "wall", "cpu", "engine", "eng.cpu", "main", "MP/s", "cpuMPs",
                "histgram", "palette", "optimize", "mapcolor", "err+asgn", "peakMiB", "budget");
    for (int r = 0; r < o.repeat; ++r) {
      for (TDitherMode mode : o.modes) {
        for (bool kmeans : o.kmeans) {
          for (int threads : o.threads) RunOnce(master, o, mode, kmeans, threads);
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_engine: %s\n", e.what());
    return 1;
  }
  return 0;
}
