// Runs ReduceColors on a 12-megapixel photo-like image for every dither mode
// with K-means on and off, and prints each stage's time, the throughput and
// the peak memory of the run.
//   bench_engine [--width W] [--height H] [--colors N] [--input 24|32]
//                [--dither none|fs|sierra] [--kmeans on|off] [--repeat R] [--log on]
// Peak memory is the resident peak of the run, input image included.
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

namespace korvane::bench {
namespace {

using TClock = std::chrono::steady_clock;

// CPU time of this thread: on a machine shared with other work it shows what
// the engine itself costs, where the wall clock also counts waiting.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Records the engine's five clock readings at full resolution.
class TTimingHost : public TReductionHost {
 public:
  explicit TTimingHost(bool kmeans) : kmeans_(kmeans) {}
  void Log(const std::string& line) override { lines.push_back(line); }
  bool KMeansEnabled() override { return kmeans_; }
  void ProcessMessages() override { ++processed; }
  uint32_t Milliseconds() override {
    readings.push_back(ThreadSeconds());
    return TReductionHost::Milliseconds();
  }
  std::vector<std::string> lines;
  std::vector<double> readings;  // thread CPU seconds at each clock reading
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

double Seconds(TClock::time_point a, TClock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

struct TOptions {
  int width = 4000, height = 3000, colors = 256, input = 24, repeat = 1;
  bool log = false;  // also print the engine's own three log lines
  std::vector<TDitherMode> modes = {TDitherMode::dmNone, TDitherMode::dmFloydSteinberg,
                                    TDitherMode::dmSierra};
  std::vector<bool> kmeans = {false, true};
};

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

void RunOnce(const TBitmap& master, const TOptions& o, TDitherMode mode, bool kmeans) {
  TBitmap image = master.Clone();
  TTimingHost host(kmeans);
  ResetPeak();
  const auto start = TClock::now();
  const double cpuStart = ThreadSeconds();
  ReduceColors(image, o.colors, mode, host);
  const double cpuEnd = ThreadSeconds();
  const auto end = TClock::now();
  const double peak = PeakMiB();
  const auto& t = host.readings;
  const double pixels = static_cast<double>(o.width) * o.height;
  long distinct = 0;
  std::sscanf(host.lines.at(0).c_str(), "%*d Pixels / %ld Colors", &distinct);
  const double budget = 64.0 + (12.0 * pixels + 48.0 * distinct) / (1024.0 * 1024.0);
  std::printf("%-15s %-4s %7.3f %7.3f %9.3f %9.3f %9.3f %9.3f %9.3f %7.1f %8.1f %8.1f  %s\n",
              ModeName(mode), kmeans ? "on" : "off", Seconds(start, end), cpuEnd - cpuStart,
              t[1] - t[0], t[2] - t[1], t[3] - t[2], t[4] - t[3], cpuEnd - t[4],
              pixels / 1e6 / (cpuEnd - cpuStart), peak, budget, host.lines[1].c_str());
  if (o.log) {
    for (const std::string& line : host.lines) std::printf("    %s\n", line.c_str());
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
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
                o.width * static_cast<double>(o.height) / 1e6, o.input,
                counting.lines[0].c_str(), o.colors);
    std::printf("times in seconds: wall = whole call on the wall clock; the rest are thread CPU\n");
    std::printf("%-15s %-4s %7s %7s %9s %9s %9s %9s %9s %7s %8s %8s\n", "dither", "km", "wall",
                "cpu", "histgram", "palette", "optimize", "mapcolor", "err+asgn", "MP/s",
                "peakMiB", "budget");
    for (int r = 0; r < o.repeat; ++r) {
      for (TDitherMode mode : o.modes) {
        for (bool kmeans : o.kmeans) RunOnce(master, o, mode, kmeans);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_engine: %s\n", e.what());
    return 1;
  }
  return 0;
}
