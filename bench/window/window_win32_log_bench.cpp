// The Windows window's log alone: lines of a drop's blocks appended to the
// real window's log with no conversion between them, to tell what the edit
// control costs per line as the log grows from what a conversion costs.
// The log paints once per file's block. Prints, per 200 files' blocks (1,200
// lines), the CPU time per block, split into appending and painting, and
// the working set. --default-breaks gives the log back the edit control's own
// word-break rule, for comparison with the window's.
//   bench_window_win32_log.exe [--blocks N] [--default-breaks]
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "main_form.h"
#include "process_cpu_windows.h"

namespace korvane::bench {
namespace {

constexpr int kLinesPerBlock = 6;
constexpr int kBlocksPerReport = 200;

// Line number `line` of a log of 64 x 48 images: the six lines of each
// file's block, with the numbers a real drop shows.
std::string BlockLine(int line) {
  const int file = line / 6;
  char text[256];
  switch (line % 6) {
    case 0:
      std::snprintf(text, sizeof text, "Input: C:\\users\\root\\Temp\\photos\\img%05d.bmp", file);
      break;
    case 1: std::snprintf(text, sizeof text, "3072 Pixels / %d Colors", 300 + file % 200); break;
    case 2:
      std::snprintf(text, sizeof text, "Average Error: %d.%03d", 1 + file % 7, file % 1000);
      break;
    case 3:
      std::snprintf(text, sizeof text,
                    "0.0%02ds (MakeHistgram: 0.001s, MakePalette: 0.002s, OptimizePalette: "
                    "0.0%02ds, MapColor: 0.004s)",
                    file % 100, file % 50);
      break;
    case 4:
      std::snprintf(text, sizeof text, "Output: C:\\users\\root\\Temp\\photos\\img%05d.gif", file);
      break;
    default: text[0] = '\0'; break;
  }
  return text;
}

int Run(int blocks, bool defaultBreaks) {
  korvane::win::TMainForm form(false);
  if (defaultBreaks) SendMessageW(form.MemoHandle(), EM_SETWORDBREAKPROC, 0, 0);
  form.Show(SW_SHOWNOACTIVATE);
  form.ProcessMessages();
  std::printf("%d blocks of %d lines appended to the log (%s word breaks)\n", blocks,
              kLinesPerBlock, defaultBreaks ? "the edit control's own" : "the window's");
  // CPU time is read around each step: the system's clock ticks coarsely,
  // but over hundreds of blocks the sums come out right.
  double appending = 0;
  double painting = 0;
  double all = 0;
  for (int block = 0; block < blocks; ++block) {
    const double t0 = ProcessSeconds();
    for (int line = 0; line < kLinesPerBlock; ++line)
      form.Log(BlockLine(block * kLinesPerBlock + line));
    const double t1 = ProcessSeconds();
    form.ProcessMessages();
    const double t2 = ProcessSeconds();
    appending += t1 - t0;
    painting += t2 - t1;
    const int done = (block % kBlocksPerReport) + 1;
    if (done != kBlocksPerReport && block + 1 != blocks) continue;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    std::printf("after %5d lines: per block over the last %d, %.2f ms CPU appending and %.2f ms "
                "painting; working set %.1f MiB, peak %.1f MiB\n",
                (block + 1) * kLinesPerBlock, done, 1000.0 * appending / done,
                1000.0 * painting / done, counters.WorkingSetSize / 1048576.0,
                counters.PeakWorkingSetSize / 1048576.0);
    std::fflush(stdout);
    all += appending + painting;
    appending = painting = 0;
  }
  std::printf("CPU in all: %.2f s, %.2f ms per block\n", all, 1000.0 * all / blocks);
  return 0;
}

}  // namespace
}  // namespace korvane::bench

int wmain(int argc, wchar_t* argv[]) {
  int blocks = 2000;
  bool defaultBreaks = false;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--blocks") == 0 && i + 1 < argc) {
      blocks = std::wcstol(argv[++i], nullptr, 10);
    } else if (std::wcscmp(argv[i], L"--default-breaks") == 0) {
      defaultBreaks = true;
    }
  }
  return korvane::bench::Run(blocks, defaultBreaks);
}
