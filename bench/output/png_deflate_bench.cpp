// Times level-9 compression of a PNG's image data as one stream on one
// core (what zlib alone gives) against the sliced stream on every core, and
// the GIF and PNG encoders as a whole, on a dithered 8-bit image.
//
//   bench_output [width height]     default 4000 x 3000 (12 MP)
//
// The image is a smooth synthetic scene error-diffused onto a fixed
// 252-color cube, so its indices carry the fine noise of a dithered photo.
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gif_writer.h"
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

void Report(const char* what, TTiming time, std::size_t bytes, std::size_t raw) {
  std::printf("%-36s %7.3f s wall %7.3f s cpu %10zu bytes (%.2f%% of %zu)\n", what, time.wall,
              time.cpu, bytes, 100.0 * bytes / raw, raw);
}

int Run(int width, int height) {
  const TBitmap image = DitheredImage(width, height);
  const std::size_t raw = (PngRowBytes(image) + 1) * height;
  std::printf("%d x %d 8-bit dithered, %u hardware threads, median of %d runs\n", width, height,
              std::thread::hardware_concurrency(), kRuns);

  const TDeflateOptions oneStream{std::size_t{1} << 40, 1};
  const TDeflateOptions slicedOneCore{TDeflateOptions{}.SliceBytes, 1};
  const TDeflateOptions slicedAllCores{};
  TZlibStream single, sliced;
  const TTiming singleTime = Median([&] { single = DeflateFilteredRows(image, oneStream); });
  const TTiming slicedOneTime = Median([&] { DeflateFilteredRows(image, slicedOneCore); });
  const TTiming slicedTime = Median([&] { sliced = DeflateFilteredRows(image, slicedAllCores); });

  const std::vector<uint8_t> a = single.Joined(), b = sliced.Joined();
  const bool same = Inflate(a, raw) == Inflate(b, raw);
  Report("deflate, one stream, one core", singleTime, a.size(), raw);
  Report("deflate, 1 MiB slices, one core", slicedOneTime, b.size(), raw);
  Report("deflate, 1 MiB slices, all cores", slicedTime, b.size(), raw);
  std::printf("speed-up %.2fx, size change %+.3f%%, decoded rows identical: %s\n",
              singleTime.wall / slicedTime.wall,
              100.0 * (double(b.size()) - double(a.size())) / a.size(), same ? "yes" : "NO");

  std::vector<uint8_t> png, gif;
  const TTiming pngTime = Median([&] { png = EncodePng(image); });
  const TTiming gifTime = Median([&] { gif = EncodeGif(image); });
  Report("EncodePng (whole file)", pngTime, png.size(), raw);
  Report("EncodeGif (whole file)", gifTime, gif.size(), raw);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory %.1f MiB (the image itself %.1f MiB)\n",
              usage.ru_maxrss / 1024.0, image.Stride() * double(height) / (1 << 20));
  return same ? 0 : 1;
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  int width = 4000, height = 3000;
  if (argc == 3) {
    width = std::atoi(argv[1]);
    height = std::atoi(argv[2]);
  }
  if ((argc != 1 && argc != 3) || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: bench_output [width height]\n");
    return 2;
  }
  return korvane::Run(width, height);
}
