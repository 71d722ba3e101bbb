// How long a whole conversion keeps the window from its pending events. A
// 96-megapixel photo-like picture (12000 x 8000) is written as a truecolor
// PNG and as a JPEG, each is converted by ConvertImage with the window's
// default settings, and the longest stretches between two chances to handle
// events (the start, every ProcessMessages call, the end) are printed with
// the log lines around them, which name the stage. Each stretch is measured
// on the wall clock and in the converting thread's CPU time: on a machine
// shared with other work the wall clock also counts waiting for a core, the
// CPU time shows what the conversion itself holds the window up for.
//
// --input converts a given file instead (the 20-megapixel photograph, say).
// --abandon gives up, during the mapping, the PNG the writers are making
// meanwhile, as a user does who changes the format then: at the given
// chance to handle events after the color count (the mapping gives one per
// row) the host switches the format to GIF or to none, or fails the
// conversion as a mapping that runs out of memory does; the stretch that
// follows shows how long the given-up work holds the window.
//   bench_events [--width W] [--height H] [--format gif|png] [--progressive]
//                [--top N] [--dir FOLDER] [--input FILE]
//                [--abandon gif|none|fail [--after N]]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "conversion_host.h"
#include "convert_image.h"
#include "file_size_signal.h"
#include "photo_image.h"
#include "system_pages.h"
#include "test_inputs.h"

namespace korvane::bench {
namespace {

using TClock = std::chrono::steady_clock;

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct TOptions {
  int Width = 12000;
  int Height = 8000;
  bool Png = false;
  bool Progressive = false;
  int Top = 3;
  std::string Folder;
  std::string Input;
  std::string Abandon;  // empty, "gif", "none" or "fail"
  int After = 2000;
};

// A host with the window's default settings that notes the time of every
// chance to handle events and of every log line.
class TStretchHost : public TConversionHost {
 public:
  TStretchHost(bool png, std::string abandon, int after)
      : png_(png), abandon_(std::move(abandon)), after_(after) {
    Mark();
  }

  void Log(const std::string& line) override {
    lines_.push_back({TClock::now(), line.empty() ? "(empty line)" : line});
    // The color count's line comes just before the palette and the mapping.
    if (line.find(" Colors") != std::string::npos) counting_ = true;
  }
  bool IsChecked(TSettingItem item) override {
    switch (item) {
      case TSettingItem::Colors256:
      case TSettingItem::Sierra:
      case TSettingItem::KMeans: return true;
      case TSettingItem::Gif: return abandoned_ ? abandon_ == "gif" : !png_;
      case TSettingItem::Png: return abandoned_ ? false : png_;
      default: return false;
    }
  }
  TBitmap ReadClipboardBitmap() override { throw std::runtime_error("no clipboard here"); }
  void ProcessMessages() override {
    Mark();
    ++calls_;
    if (abandon_.empty() || abandoned_ || !counting_ || ++countedCalls_ < after_) return;
    abandoned_ = true;
    abandonedAt_ = std::chrono::duration<double>(marks_.back().When - marks_.front().When).count();
    Log("(the PNG is given up here: " + abandon_ + ")");
    if (abandon_ == "fail") throw std::runtime_error("the mapping failed on purpose");
  }

  void Finish() { Mark(); }

  struct TStretch {
    double Seconds;
    double CpuSeconds;
    double StartsAt;  // seconds since the start
    std::string Before, Within;
  };

  // The stretches between consecutive chances, longest in CPU time first.
  std::vector<TStretch> Stretches() const {
    std::vector<TStretch> stretches;
    const TClock::time_point origin = marks_.front().When;
    for (std::size_t i = 1; i < marks_.size(); ++i) {
      const auto from = marks_[i - 1].When, to = marks_[i].When;
      TStretch s{std::chrono::duration<double>(to - from).count(),
                 marks_[i].Cpu - marks_[i - 1].Cpu,
                 std::chrono::duration<double>(from - origin).count(), "(start)", ""};
      for (const auto& line : lines_) {
        if (line.When <= from) s.Before = line.Text;
        if (line.When > from && line.When <= to)
          s.Within += (s.Within.empty() ? "" : " | ") + line.Text;
      }
      stretches.push_back(s);
    }
    std::sort(stretches.begin(), stretches.end(),
              [](const TStretch& a, const TStretch& b) { return a.CpuSeconds > b.CpuSeconds; });
    return stretches;
  }
  double Total() const {
    return std::chrono::duration<double>(marks_.back().When - marks_.front().When).count();
  }
  long Calls() const { return calls_; }
  // Seconds since the start when the PNG was given up; negative if never.
  double AbandonedAt() const { return abandonedAt_; }

 private:
  struct TMark {
    TClock::time_point When;
    double Cpu;
  };
  struct TLine {
    TClock::time_point When;
    std::string Text;
  };
  void Mark() { marks_.push_back({TClock::now(), ThreadSeconds()}); }
  bool png_;
  const std::string abandon_;
  const int after_;
  bool counting_ = false;
  int countedCalls_ = 0;
  bool abandoned_ = false;
  double abandonedAt_ = -1;
  std::vector<TMark> marks_;
  std::vector<TLine> lines_;
  long calls_ = 0;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--width") options.Width = std::stoi(value());
    else if (arg == "--height") options.Height = std::stoi(value());
    else if (arg == "--format") options.Png = value() == "png";
    else if (arg == "--progressive") options.Progressive = true;
    else if (arg == "--top") options.Top = std::stoi(value());
    else if (arg == "--dir") options.Folder = value();
    else if (arg == "--input") options.Input = value();
    else if (arg == "--abandon") options.Abandon = value();
    else if (arg == "--after") options.After = std::stoi(value());
    else throw std::runtime_error("unknown option " + arg);
  }
  return options;
}

void Run(const std::string& label, const std::string& input, const TOptions& options) {
  // What is given up is the PNG being made during the mapping.
  TStretchHost host(options.Png || !options.Abandon.empty(), options.Abandon, options.After);
  try {
    ConvertImage(input, host);
  } catch (const std::exception& error) {
    // Where the window would show its error box.
    host.Log(std::string("(failed: ") + error.what() + ")");
  }
  host.Finish();
  const auto stretches = host.Stretches();
  std::printf("%s -> %s: %.2f s in all, %ld chances to handle events\n", label.c_str(),
              options.Png || !options.Abandon.empty() ? "PNG" : "GIF", host.Total(), host.Calls());
  const auto print = [](const char* label, const TStretchHost::TStretch& s) {
    std::printf(
        "  %s stretch without events: %.3f s CPU (%.3f s wall) at %.2f s, after \"%s\"%s%s%s\n",
        label, s.CpuSeconds, s.Seconds, s.StartsAt, s.Before.c_str(),
        s.Within.empty() ? "" : ", logging \"", s.Within.c_str(), s.Within.empty() ? "" : "\"");
  };
  for (int i = 0; i < options.Top && i < static_cast<int>(stretches.size()); ++i) {
    print(i == 0 ? "longest" : "next   ", stretches[i]);
  }
  // Waiting for threads costs the converting thread no CPU time: the wall
  // clock shows it (and, on a busy machine, the waits for a core).
  const auto byWall = [](const auto& a, const auto& b) { return a.Seconds < b.Seconds; };
  if (!stretches.empty()) {
    print("longest (wall)", *std::max_element(stretches.begin(), stretches.end(), byWall));
  }
  // What the given-up work holds: the stretches from the moment it was given up.
  std::vector<TStretchHost::TStretch> after;
  for (const auto& s : stretches) {
    if (host.AbandonedAt() >= 0 && s.StartsAt >= host.AbandonedAt()) after.push_back(s);
  }
  if (!after.empty()) {
    print("longest after giving up (wall)", *std::max_element(after.begin(), after.end(), byWall));
  }
  std::fflush(stdout);
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  // Large blocks as the programs get them.
  korvane::UseSystemPages();
  korvane::IgnoreFileSizeSignal();
  using namespace korvane::bench;
  try {
    const TOptions options = ParseOptions(argc, argv);
    if (!options.Input.empty()) {
      Run(options.Input, options.Input, options);
      return 0;
    }
    const std::filesystem::path folder =
        options.Folder.empty() ? std::filesystem::temp_directory_path() /
                                     ("korvane-bench-events-" + std::to_string(getpid()))
                               : std::filesystem::path(options.Folder);
    std::filesystem::create_directories(folder);
    std::printf("%d x %d (%.1f MP), 256 colors, Sierra, K-means on\n", options.Width,
                options.Height, options.Width * double(options.Height) / 1e6);
    const korvane::TBitmap picture =
        MakePhotoImage(options.Width, options.Height, korvane::TPixelFormat::pf32bit, 12345);
    const std::string png = (folder / "photo-png.png").string();
    const std::string jpeg = (folder / "photo-jpeg.jpg").string();
    WriteRgbPng(png, picture);
    WriteJpeg(jpeg, picture, 90, options.Progressive);
    Run("PNG", png, options);
    Run(options.Progressive ? "JPEG (progressive)" : "JPEG", jpeg, options);
    if (options.Folder.empty()) std::filesystem::remove_all(folder);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_events: %s\n", error.what());
    return 1;
  }
  return 0;
}
