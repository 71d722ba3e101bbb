// One drop of a folder of many small images onto the Windows window, as the
// shell delivers it: a WM_DROPFILES message naming the folder, which the
// window lists and converts image by image with the default settings.
// Prints the process's peak memory (working set) after the first 100 files
// and after the last, the time per file early and late in the drop
// (whether it grows with the log), and how many log lines the window kept.
//   bench_window_win32_drop.exe [--files N]
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "folders.h"
#include "main_form.h"
#include "process_cpu_windows.h"
#include "small_bmp.h"
#include "system_pages.h"
#include "win32_test_support.h"

namespace korvane::bench {
namespace {

using TClock = std::chrono::steady_clock;
using korvane::win::test::LogLines;
using korvane::win::test::MakeDrop;
using korvane::win::test::TTempDir;
using korvane::win::test::WriteFileBytes;

// Also the length of the late span and the interval between progress lines. Run asks for at least
// twice as many files, so the early and late spans never overlap.
constexpr int kEarlyFiles = 100;

struct TSample {
  double PeakMiB = 0;
  double WorkingMiB = 0;
};

// The peak is the process's high-water mark and never falls, so it also covers the writing of the
// images before the drop. A failed query gives zeros.
TSample MemoryNow() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return {};
  return {counters.PeakWorkingSetSize / 1048576.0, counters.WorkingSetSize / 1048576.0};
}

// `at` holds running totals, not durations, and both bounds are zero-based and inclusive. The
// total before `first` is taken off: with at[99] = 2.0 and at[199] = 5.0, indexes 100 to 199 took
// 3.0 s, or 30 ms each. `last` must be below at.size().
double MillisecondsPerFile(const std::vector<double>& at, std::size_t first, std::size_t last) {
  const double start = first == 0 ? 0.0 : at[first - 1];
  return 1000.0 * (at[last] - start) / double(last - first + 1);
}

class TTimedForm : public korvane::win::TMainForm {
 public:
  TTimedForm() : TMainForm(false) {}
  // Seconds since Start at each output line; OutputCpu grows in step, so one index means the same
  // file in both.
  std::vector<double> OutputSeconds;
  std::vector<double> OutputCpu;
  TClock::time_point Start = TClock::now();
  double StartCpu = ProcessSeconds();
  TSample AfterEarly;
  TSample AfterAll;
  // Set before the drop. The count of outputs starts at 1, so 0 never matches.
  int Expected = 0;

  void Log(const std::string& line) override {
    // Passed on first, so that the window's own work for the line is inside the time taken below.
    TMainForm::Log(line);
    if (line.rfind("Output: ", 0) != 0) return;
    OutputSeconds.push_back(std::chrono::duration<double>(TClock::now() - Start).count());
    OutputCpu.push_back(ProcessSeconds() - StartCpu);
    const int done = int(OutputSeconds.size());
    if (done == kEarlyFiles) AfterEarly = MemoryNow();
    // A line per hundred files, so that a run cut short still shows its
    // trend.
    if (done % kEarlyFiles == 0) {
      // Here n is a multiple of 100 and not 0, so the subtractions below cannot wrap.
      const std::size_t n = OutputSeconds.size();
      std::printf("after %d files: %.1f s; over the last %d %.2f ms wall, %.2f ms CPU per file; "
                  "peak %.1f MiB\n",
                  done, OutputSeconds.back(), kEarlyFiles,
                  MillisecondsPerFile(OutputSeconds, n - kEarlyFiles, n - 1),
                  MillisecondsPerFile(OutputCpu, n - kEarlyFiles, n - 1), MemoryNow().PeakMiB);
      std::fflush(stdout);
    }
    if (done == Expected) AfterAll = MemoryNow();
  }
};

int Run(int files) {
  TTempDir scratch;
  const std::string folder = scratch.File("photos");
  korvane::test::MakeFolder(folder);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "\\img%05d.bmp", i);
    const std::vector<uint8_t> bytes = SmallBmp(i);
    // Built from the two iterators, the string keeps the zero bytes of the image.
    WriteFileBytes(folder + name, std::string(bytes.begin(), bytes.end()));
  }
  std::printf("%d images of %d x %d pixels in %s\n", files, kSmallImageWidth, kSmallImageHeight,
              folder.c_str());

  TTimedForm form;
  form.Expected = files;
  std::vector<std::string> errors;
  form.SetErrorReporter([&](const std::string& text) { errors.push_back(text); });
  form.Show(SW_SHOWNOACTIVATE);
  // Both clocks restart here, leaving out the making of the images and the window.
  form.Start = TClock::now();
  form.StartCpu = ProcessSeconds();
  // The window belongs to this thread, so SendMessageW returns only once the handler has. No
  // message loop follows, so only files converted within the call are counted.
  SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({folder})), 0);
  const double seconds = std::chrono::duration<double>(TClock::now() - form.Start).count();

  const std::vector<std::string> lines = LogLines(form);
  int inputs = 0;
  int outputs = 0;
  for (const std::string& line : lines) {
    inputs += line.rfind("Input: ", 0) == 0;
    outputs += line.rfind("Output: ", 0) == 0;
  }
  for (const std::string& error : errors) std::printf("error: %s\n", error.c_str());
  std::printf("converted %d of %d in %.1f s, %d errors\n", int(form.OutputSeconds.size()), files,
              seconds, int(errors.size()));
  std::printf("log: %d lines kept (%d Input, %d Output)\n", int(lines.size()), inputs, outputs);
  // A run short of an output, or of fewer than 200 files, ends here as failed. Past this point
  // both samples were taken and n - kEarlyFiles is at least 100.
  if (int(form.OutputSeconds.size()) != files || files < 2 * kEarlyFiles) return 1;
  const std::vector<double>& at = form.OutputSeconds;
  const std::size_t n = at.size();
  std::printf("wall time per file: files 1-%d %.2f ms, files %zu-%zu %.2f ms\n", kEarlyFiles,
              MillisecondsPerFile(at, 0, kEarlyFiles - 1), n - kEarlyFiles + 1, n,
              MillisecondsPerFile(at, n - kEarlyFiles, n - 1));
  std::printf("CPU per file: files 1-%d %.2f ms, files %zu-%zu %.2f ms\n", kEarlyFiles,
              MillisecondsPerFile(form.OutputCpu, 0, kEarlyFiles - 1), n - kEarlyFiles + 1, n,
              MillisecondsPerFile(form.OutputCpu, n - kEarlyFiles, n - 1));
  std::printf("peak working set: after %d files %.1f MiB, after %zu files %.1f MiB (%+.1f %%)\n",
              kEarlyFiles, form.AfterEarly.PeakMiB, n, form.AfterAll.PeakMiB,
              100.0 * (form.AfterAll.PeakMiB / form.AfterEarly.PeakMiB - 1.0));
  std::printf("working set: after %d files %.1f MiB, after %zu files %.1f MiB\n", kEarlyFiles,
              form.AfterEarly.WorkingMiB, n, form.AfterAll.WorkingMiB);
  return errors.empty() ? 0 : 1;
}

}  // namespace
}  // namespace korvane::bench

int wmain(int argc, wchar_t* argv[]) {
  // Large blocks as the programs get them.
  korvane::UseSystemPages();
  int files = 2000;
  // Options come in name and value pairs. A last name without a value is ignored, and a value that
  // is not a number gives 0 files, for which Run returns 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::wcscmp(argv[i], L"--files") == 0) files = std::wcstol(argv[i + 1], nullptr, 10);
  }
  return korvane::bench::Run(files);
}
