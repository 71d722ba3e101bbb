// Where the time of one conversion goes. The file given is decoded, reduced
// and written (into a fresh folder, beside a link to it) by the flow's own
// steps, several times; for each step the best wall time and the CPU time
// of all the process's threads in that run are printed, with the engine's
// timing line, which splits the reduction into its stages. "floor" is the
// CPU time divided by the cores the step can use: the wall time it would
// take if its work were spread evenly over them. The last row, "flow", is
// the same conversion as the program runs it (ConvertImage), where the file
// is written while the image is still being mapped: against "all", the
// steps one after another, it shows what that overlap gains.
//   bench_stages FILE [--format gif|png] [--dither none|floyd-steinberg|sierra]
//                [--no-kmeans] [--runs N]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "NColorReduction.h"
#include "conversion_host.h"
#include "convert_image.h"
#include "file_size_signal.h"
#include "load_input_image.h"
#include "save_output_image.h"
#include "system_pages.h"
#include "usable_cores.h"

namespace korvane::bench {
namespace {

using TClock = std::chrono::steady_clock;

// Sums user and system time, which getrusage reports for the threads of the process together. Work
// spread over several threads therefore adds up, and a step's CPU time can exceed its wall time.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The defaults here apply to each option the command line leaves out; File has none, and
// ParseOptions refuses to return without it.
struct TOptions {
  std::string File;
  bool Png = false;
  TDitherMode Dither = TDitherMode::dmSierra;
  bool KMeans = true;
  int Runs = 5;
};

// Stands in for the window: it answers the steps' questions about settings from the options and
// drops each log line but the timing one. A later matching line replaces an earlier one.
class TQuietHost : public TConversionHost {
 public:
  explicit TQuietHost(const TOptions& options) : options_(options) {}
  void Log(const std::string& line) override {
    if (line.find("MakeHistgram") != std::string::npos) TimingLine = line;
  }
  // The three dither items compare against one value, so at most one is checked, and Gif and Png
  // are always opposites. Items not listed count as unchecked.
  bool IsChecked(TSettingItem item) override {
    switch (item) {
      case TSettingItem::Colors256: return true;
      case TSettingItem::FloydSteinberg: return options_.Dither == TDitherMode::dmFloydSteinberg;
      case TSettingItem::Sierra: return options_.Dither == TDitherMode::dmSierra;
      case TSettingItem::WithoutDither: return options_.Dither == TDitherMode::dmNone;
      case TSettingItem::KMeans: return options_.KMeans;
      case TSettingItem::Gif: return !options_.Png;
      case TSettingItem::Png: return options_.Png;
      default: return false;
    }
  }
  TBitmap ReadClipboardBitmap() override { throw std::runtime_error("no clipboard here"); }
  void ProcessMessages() override {}

  std::string TimingLine;

 private:
  // A reference, so the options must outlive the host. They do: main's temporary lasts until Run
  // returns.
  const TOptions& options_;
};

// The best run of one step. Cpu belongs to the run with the shortest wall time and is not a
// minimum of its own; the huge starting Wall lets the first run in.
struct TSpan {
  double Wall = 1e30, Cpu = 0;
  void Keep(double wall, double cpu) {
    if (wall < Wall) Wall = wall, Cpu = cpu;
  }
};

// Runs fn, returns {wall, cpu} seconds.
template <typename TFn>
std::pair<double, double> Timed(TFn fn) {
  // The CPU readings lie outside the wall clock readings, so the CPU interval encloses the wall
  // interval.
  const double cpu0 = ProcessCpuSeconds();
  const auto wall0 = TClock::now();
  fn();
  const double wall = std::chrono::duration<double>(TClock::now() - wall0).count();
  return {wall, ProcessCpuSeconds() - cpu0};
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on to the value, so the loop does not take that value for an option or a file name.
    const auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--format") {
      o.Png = next() == "png";
    } else if (a == "--dither") {
      const std::string d = next();
      o.Dither = d == "none"              ? TDitherMode::dmNone
                 : d == "floyd-steinberg" ? TDitherMode::dmFloydSteinberg
                                          : TDitherMode::dmSierra;
    } else if (a == "--no-kmeans") {
      o.KMeans = false;
    } else if (a == "--runs") {
      // Zero or a negative number becomes 1, so there is at least one run to report. Text that is
      // not a number makes stoi throw, which main prints.
      o.Runs = std::max(1, std::stoi(next()));
    } else if (!a.empty() && a[0] != '-') {
      // With several file names the last one wins.
      o.File = a;
    } else {
      throw std::runtime_error("unknown option " + a);
    }
  }
  if (o.File.empty()) throw std::runtime_error("no input file given");
  return o;
}

int Run(const TOptions& options) {
  namespace fs = std::filesystem;
  const fs::path input = fs::absolute(options.File);
  const fs::path folder = fs::temp_directory_path() / ("bench_stages." + std::to_string(getpid()));
  const fs::path link = folder / input.filename();
  TSpan decode, reduce, write, whole, flow;
  std::string bestTiming;
  for (int run = 0; run < options.Runs; ++run) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_symlink(input, link);
    TQuietHost host(options);
    TBitmap bitmap;
    const auto d = Timed([&] { bitmap = LoadInputImage(link.string(), host); });
    // As the flow reduces: on the threads the processors this process may
    // use are worth.
    const int threads = ReductionThreads(bitmap, UsableCores());
    const auto r = Timed([&] { ReduceColors(bitmap, 256, options.Dither, host, threads); });
    const auto w = Timed([&] { SaveOutputImage(link.string(), bitmap, host); });
    decode.Keep(d.first, d.second);
    if (r.first < reduce.Wall) bestTiming = host.TimingLine;
    reduce.Keep(r.first, r.second);
    write.Keep(w.first, w.second);
    whole.Keep(d.first + r.first + w.first, d.second + r.second + w.second);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_symlink(input, link);
    TQuietHost flowHost(options);
    const auto f = Timed([&] { ConvertImage(link.string(), flowHost); });
    flow.Keep(f.first, f.second);
  }
  fs::remove_all(folder);
  // The cores this process may run on (taskset narrows them), at most the
  // four the engine uses.
  const unsigned cores = std::min(4u, UsableCores());
  std::printf("%s, %s, best of %d runs, %u cores, load %s\n", input.filename().c_str(),
              options.Png ? "PNG" : "GIF", options.Runs, cores, [] {
                static char text[64] = "?";
                if (FILE* f = std::fopen("/proc/loadavg", "r")) {
                  if (!std::fgets(text, sizeof text, f)) text[0] = 0;
                  std::fclose(f);
                  if (char* cut = std::strchr(text, ' ')) {
                    if ((cut = std::strchr(cut + 1, ' '))) *cut = 0;
                  }
                }
                return text;
              }());
  std::printf("%-8s %8s %8s %8s %10s\n", "step", "wall s", "CPU s", "floor s", "wall/floor");
  const auto row = [&](const char* name, const TSpan& s) {
    const double floor = s.Cpu / cores;
    std::printf("%-8s %8.3f %8.3f %8.3f %10.2f\n", name, s.Wall, s.Cpu, floor,
                floor > 0 ? s.Wall / floor : 0.0);
  };
  row("decode", decode);
  row("reduce", reduce);
  row("write", write);
  row("all", whole);
  row("flow", flow);
  std::printf("engine: %s\n", bestTiming.c_str());
  return 0;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  // Large blocks as the programs get them.
  korvane::UseSystemPages();
  korvane::IgnoreFileSizeSignal();
  try {
    return korvane::bench::Run(korvane::bench::ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_stages: %s\n", e.what());
    return 1;
  }
}
