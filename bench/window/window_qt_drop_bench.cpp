// One drop of a folder of many small images onto the Linux window, as a
// person makes it: the folder's URL dropped on the real window, which
// lists it and converts every image with the default settings. Prints the
// process's peak memory after the first 100 files and after the last, the
// time per file early and late in the drop (whether it grows with the log),
// and how many log lines the window kept.
//   bench_window_qt_drop [--files N] [--dir FOLDER]
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "file_size_signal.h"
#include "main_form.h"
#include "small_bmp.h"
#include "system_pages.h"

namespace korvane::bench {
namespace {

using TClock = std::chrono::steady_clock;

constexpr int kEarlyFiles = 100;

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS").
long StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

// CPU time of the whole process (all threads): on a machine shared with
// other work the wall clock also counts waiting for a core.
double ProcessSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct TSample {
  long PeakKib = 0;
  long ResidentKib = 0;
};

// The window, timing each output line: one per converted file.
class TTimedForm : public TMainForm {
 public:
  std::vector<double> OutputSeconds;  // since the drop, at each output
  std::vector<double> OutputCpu;      // process CPU seconds since the drop
  TClock::time_point Start = TClock::now();
  double StartCpu = ProcessSeconds();
  TSample AfterEarly;
  TSample AfterAll;
  int Expected = 0;

  void Log(const std::string& line) override {
    TMainForm::Log(line);
    if (line.rfind("Output: ", 0) != 0) return;
    OutputSeconds.push_back(std::chrono::duration<double>(TClock::now() - Start).count());
    OutputCpu.push_back(ProcessSeconds() - StartCpu);
    const int done = int(OutputSeconds.size());
    if (done == kEarlyFiles) AfterEarly = {StatusKib("VmHWM"), StatusKib("VmRSS")};
    if (done == Expected) AfterAll = {StatusKib("VmHWM"), StatusKib("VmRSS")};
  }
};

void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path.toStdString(), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

double MillisecondsPerFile(const std::vector<double>& at, std::size_t first, std::size_t last) {
  const double start = first == 0 ? 0.0 : at[first - 1];
  return 1000.0 * (at[last] - start) / double(last - first + 1);
}

int Run(int files, const QString& parent) {
  QTemporaryDir scratch(parent.isEmpty() ? QDir::tempPath() + "/korvane-drop-XXXXXX"
                                         : parent + "/korvane-drop-XXXXXX");
  const QString folder = scratch.filePath("photos");
  QDir().mkpath(folder);
  for (int i = 0; i < files; ++i) {
    WriteFile(folder + QString::asprintf("/img%05d.bmp", i), SmallBmp(i));
  }
  std::printf("%d images of %d x %d pixels in %s\n", files, kSmallImageWidth, kSmallImageHeight,
              qPrintable(folder));

  TTimedForm form;
  form.Expected = files;
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });
  form.show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(folder)});
  const QPoint centre = form.rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  form.Start = TClock::now();
  form.StartCpu = ProcessSeconds();
  QCoreApplication::sendEvent(&form, &drop);
  // The drop's conversions run from the event loop.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  const double seconds = std::chrono::duration<double>(TClock::now() - form.Start).count();

  const QStringList lines =
      form.findChild<QPlainTextEdit*>("Memo")->toPlainText().split(QLatin1Char('\n'));
  const int inputs = int(lines.filter(QRegularExpression("^Input: ")).size());
  const int outputs = int(lines.filter(QRegularExpression("^Output: ")).size());
  const int written = int(QDir(folder).entryList({"*.gif"}, QDir::Files).size());
  for (const QString& error : errors) std::printf("error: %s\n", qPrintable(error));
  std::printf("converted %d of %d (%d GIF files written) in %.1f s, %d errors\n",
              int(form.OutputSeconds.size()), files, written, seconds, int(errors.size()));
  std::printf("log: %d lines kept (%d Input, %d Output)\n", int(lines.size()), inputs, outputs);
  if (int(form.OutputSeconds.size()) != files || files < 2 * kEarlyFiles) return 1;
  const std::vector<double>& at = form.OutputSeconds;
  const std::size_t n = at.size();
  std::printf("wall time per file: files 1-%d %.2f ms, files %zu-%zu %.2f ms\n", kEarlyFiles,
              MillisecondsPerFile(at, 0, kEarlyFiles - 1), n - kEarlyFiles + 1, n,
              MillisecondsPerFile(at, n - kEarlyFiles, n - 1));
  std::printf("CPU per file: files 1-%d %.2f ms, files %zu-%zu %.2f ms\n", kEarlyFiles,
              MillisecondsPerFile(form.OutputCpu, 0, kEarlyFiles - 1), n - kEarlyFiles + 1, n,
              MillisecondsPerFile(form.OutputCpu, n - kEarlyFiles, n - 1));
  std::printf("peak memory: after %d files %.1f MiB, after %zu files %.1f MiB (%+.1f %%)\n",
              kEarlyFiles, form.AfterEarly.PeakKib / 1024.0, n, form.AfterAll.PeakKib / 1024.0,
              100.0 * (double(form.AfterAll.PeakKib) / double(form.AfterEarly.PeakKib) - 1.0));
  std::printf("resident memory: after %d files %.1f MiB, after %zu files %.1f MiB\n", kEarlyFiles,
              form.AfterEarly.ResidentKib / 1024.0, n, form.AfterAll.ResidentKib / 1024.0);
  return errors.isEmpty() ? 0 : 1;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char* argv[]) {
  // Large blocks as the programs get them.
  korvane::UseSystemPages();
  korvane::IgnoreFileSizeSignal();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int files = 2000;
  QString parent;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--files") == 0) files = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--dir") == 0) parent = QString::fromLocal8Bit(argv[i + 1]);
  }
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  return korvane::bench::Run(files, parent);
}
