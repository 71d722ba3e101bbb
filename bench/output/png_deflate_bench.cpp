// Times the compression of a PNG's image data at each of libdeflate's top
// levels, in 1 MiB slices on every core as the writer does it and on one
// core, against zlib's level 9 in one stream (what the writer used before),
// with the sizes; then the GIF and PNG encoders as a whole.
//
//   bench_output [width height]     a dithered 8-bit image, default 4000 x 3000
//   bench_output FILE.png...        the rows of indexed PNG files (e.g. the
//                                   converter's own outputs)
//
// The generated image is a smooth synthetic scene error-diffused onto a
// fixed 252-color cube, so its indices carry the fine noise of a dithered
// photo.
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "conversion_host.h"
#include "gif_writer.h"
#include "load_input_image.h"
#include "png_deflate.h"
#include "png_writer.h"

namespace korvane {
namespace {

constexpr int kRuns = 3;

std::vector<TRGBQuad> CubePalette() {
  std::vector<TRGBQuad> table(256);
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 7; ++g) {
      for (int b = 0; b < 6; ++b) {
        TRGBQuad& q = table[(r * 7 + g) * 6 + b];
        q.Red = static_cast<uint8_t>(r * 51);
        q.Green = static_cast<uint8_t>(g * 255 / 6);
        q.Blue = static_cast<uint8_t>(b * 51);
      }
    }
  }
  return table;
}

// Channel value of the synthetic scene at (x, y).
double Scene(int channel, int x, int y, int width, int height) {
  const double u = double(x) / width, v = double(y) / height;
  const double waves = std::sin(9 * u + 3 * channel) * std::cos(7 * v - channel) +
                       0.5 * std::sin(40 * u * v + channel);
  return std::clamp(127.5 + 90 * waves + 40 * (u - v), 0.0, 255.0);
}

// Floyd-Steinberg onto the cube, one error row per channel.
TBitmap DitheredImage(int width, int height) {
  TBitmap image(width, height, TPixelFormat::pf8bit);
  image.SetColorTable(CubePalette());
  const int levels[3] = {6, 7, 6};
  std::vector<double> error[3], next[3];
  for (int c = 0; c < 3; ++c) error[c].assign(width + 2, 0), next[c].assign(width + 2, 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      int level[3];
      for (int c = 0; c < 3; ++c) {
        const double step = 255.0 / (levels[c] - 1);
        const double wanted = Scene(c, x, y, width, height) + error[c][x + 1];
        level[c] = std::clamp(int(std::lround(wanted / step)), 0, levels[c] - 1);
        const double e = wanted - level[c] * step;
        error[c][x + 2] += e * 7 / 16;
        next[c][x] += e * 3 / 16;
        next[c][x + 1] += e * 5 / 16;
        next[c][x + 2] += e / 16;
      }
      row[x] = static_cast<uint8_t>((level[0] * 7 + level[1]) * 6 + level[2]);
    }
    for (int c = 0; c < 3; ++c) {
      std::swap(error[c], next[c]);
      std::fill(next[c].begin(), next[c].end(), 0.0);
    }
  }
  return image;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

struct TTiming {
  double wall = 0;  // median, seconds
  double cpu = 0;   // processor time of that run, all threads
};

// The run of median wall time among kRuns. The processor time shows the
// work a run costs even when other programs hold the cores.
TTiming Median(const std::function<void()>& run) {
  std::vector<TTiming> timings;
  for (int i = 0; i < kRuns; ++i) {
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timings.push_back({wall, CpuSeconds() - cpuStart});
  }
  std::sort(timings.begin(), timings.end(),
            [](const TTiming& a, const TTiming& b) { return a.wall < b.wall; });
  return timings[kRuns / 2];
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& stream, std::size_t size) {
  std::vector<uint8_t> out(size + 1);
  uLongf length = out.size();
  if (uncompress(out.data(), &length, stream.data(), stream.size()) != Z_OK) {
    throw std::runtime_error("stream does not inflate");
  }
  out.resize(length);
  return out;
}

// The rows as PNG stores them: filter byte 0, the packed row, its unused
// low bits cleared.
std::vector<uint8_t> FilteredRows(const TBitmap& image) {
  const std::size_t rowBytes = PngRowBytes(image);
  const unsigned usedBits =
      static_cast<unsigned>(image.Width()) * BitsPerPixel(image.PixelFormat()) % 8;
  std::vector<uint8_t> rows;
  rows.reserve((rowBytes + 1) * image.Height());
  for (int y = 0; y < image.Height(); ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), image.ScanLine(y), image.ScanLine(y) + rowBytes);
    if (usedBits != 0) rows.back() &= static_cast<uint8_t>(0xFF00u >> usedBits);
  }
  return rows;
}

std::vector<uint8_t> ZlibLevel9(const std::vector<uint8_t>& rows) {
  uLongf size = compressBound(rows.size());
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, rows.data(), rows.size(), 9) != Z_OK) {
    throw std::runtime_error("zlib's compress2 failed");
  }
  out.resize(size);
  return out;
}

void Report(const std::string& what, TTiming time, std::size_t bytes, std::size_t reference) {
  std::printf("%-40s %7.3f s wall %7.3f s cpu %10zu bytes %+7.2f%%\n", what.c_str(), time.wall,
              time.cpu, bytes, 100.0 * (double(bytes) - double(reference)) / double(reference));
}

// Returns whether every stream decoded to the rows.
bool CompareLevels(const TBitmap& image) {
  const std::vector<uint8_t> rows = FilteredRows(image);
  std::vector<uint8_t> zlib;
  const TTiming zlibTime = Median([&] { zlib = ZlibLevel9(rows); });
  std::printf("%zu bytes of rows; sizes against zlib level 9 in one stream\n", rows.size());
  Report("zlib level 9, one stream, one core", zlibTime, zlib.size(), zlib.size());
  bool same = Inflate(zlib, rows.size()) == rows;
  for (const int level : {10, 11, 12}) {
    TDeflateOptions allCores;
    allCores.Level = level;
    TDeflateOptions oneCore = allCores;
    oneCore.Threads = 1;
    TZlibStream sliced;
    const TTiming slicedTime = Median([&] { sliced = DeflateFilteredRows(image, allCores); });
    const TTiming oneCoreTime = Median([&] { DeflateFilteredRows(image, oneCore); });
    const std::vector<uint8_t> joined = sliced.Joined();
    const bool decoded = Inflate(joined, rows.size()) == rows;
    same = same && decoded;
    const std::string name = "libdeflate " + std::to_string(level) + ", 1 MiB slices, ";
    Report(name + "all cores", slicedTime, joined.size(), zlib.size());
    Report(name + "one core", oneCoreTime, joined.size(), zlib.size());
  }
  TDeflateOptions whole;
  whole.SliceBytes = std::size_t{1} << 40;
  whole.Threads = 1;
  TZlibStream one;
  const TTiming wholeTime = Median([&] { one = DeflateFilteredRows(image, whole); });
  const std::vector<uint8_t> joined = one.Joined();
  same = same && Inflate(joined, rows.size()) == rows;
  Report("libdeflate " + std::to_string(kPngDeflateLevel) + ", one stream, one core", wholeTime,
         joined.size(), zlib.size());
  std::printf("decoded rows identical: %s\n", same ? "yes" : "NO");
  return same;
}

void PrintPeak(const TBitmap& image) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory %.1f MiB (the image itself %.1f MiB)\n",
              usage.ru_maxrss / 1024.0, image.Stride() * double(image.Height()) / (1 << 20));
}

int RunGenerated(int width, int height) {
  const TBitmap image = DitheredImage(width, height);
  std::printf("%d x %d 8-bit dithered, %u hardware threads, median of %d runs\n", width, height,
              std::thread::hardware_concurrency(), kRuns);
  const bool same = CompareLevels(image);

  std::vector<uint8_t> png, gif;
  const TTiming pngTime = Median([&] { png = EncodePng(image); });
  const TTiming gifTime = Median([&] { gif = EncodeGif(image); });
  const std::size_t raw = (PngRowBytes(image) + 1) * height;
  Report("EncodePng (whole file; against the rows)", pngTime, png.size(), raw);
  Report("EncodeGif (whole file; against the rows)", gifTime, gif.size(), raw);
  PrintPeak(image);
  return same ? 0 : 1;
}

// Reads files without a window: no settings, no events.
class TFileHost : public TConversionHost {
 public:
  void Log(const std::string&) override {}
  bool IsChecked(TSettingItem) override { return false; }
  TBitmap ReadClipboardBitmap() override { throw std::runtime_error("no clipboard here"); }
  void ProcessMessages() override {}
};

int RunFiles(int count, char** files) {
  std::printf("%u hardware threads, median of %d runs\n", std::thread::hardware_concurrency(),
              kRuns);
  bool same = true;
  for (int i = 0; i < count; ++i) {
    TFileHost host;
    const TBitmap image = LoadInputImage(files[i], host);
    if (image.PixelFormat() == TPixelFormat::pf24bit ||
        image.PixelFormat() == TPixelFormat::pf32bit) {
      std::fprintf(stderr, "bench_output: %s: not an indexed image\n", files[i]);
      return 2;
    }
    std::printf("\n%s: %d x %d, %d bits a pixel\n", files[i], image.Width(), image.Height(),
                BitsPerPixel(image.PixelFormat()));
    same = CompareLevels(image) && same;
  }
  return same ? 0 : 1;
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  try {
    if (argc >= 2 && std::string(argv[1]).find(".png") != std::string::npos) {
      return korvane::RunFiles(argc - 1, argv + 1);
    }
    int width = 4000, height = 3000;
    if (argc == 3) {
      width = std::atoi(argv[1]);
      height = std::atoi(argv[2]);
    }
    if ((argc != 1 && argc != 3) || width <= 0 || height <= 0) {
      std::fprintf(stderr, "usage: bench_output [width height | FILE.png...]\n");
      return 2;
    }
    return korvane::RunGenerated(width, height);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_output: %s\n", e.what());
    return 1;
  }
}
