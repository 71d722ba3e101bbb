// The reduction with alpha measured: for each image, at 256 colors with the
// window's defaults (Sierra, K-means), the alpha channel's RMSE against the
// source in percent of full scale, how many clear source pixels came out
// other than fully clear, the PSNR of the premultiplied result (the four
// channels as a viewer composites them), and the time against the opaque
// path on the same image composited over black, both on one thread.
//   bench_alpha_quality --write-icons DIR     the made icons as RGBA PNG files
//   bench_alpha_quality [--other SUFFIX] [--repeat R] [--dither none|fs|sierra] FILE.png...
// --other: beside each FILE.png, FILE<SUFFIX> holds another program's
// result for the same pixels, measured the same way and printed beside ours.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "NColorReduction.h"
#include "alpha_channels.h"
#include "alpha_reduction.h"
#include "icon_images.h"
#include "png_reader.h"
#include "rgba_png_file.h"
#include "system_pages.h"

namespace korvane::bench {
namespace {

class TQuietHost : public TReductionHost {
 public:
  void Log(const std::string&) override {}
  bool KMeansEnabled() override { return true; }
};

TBitmap ReadPngFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error(name + ": cannot open the file");
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  return ReadPng(bytes, name, nullptr, true);
}

// A pixel as straight color and alpha, whatever form the image has: its
// own alpha, its table's, a transparency mark's entry, or opaque.
uint32_t StraightAt(const TBitmap& image, int x, int y) {
  const uint8_t* row = image.ScanLine(y);
  if (!IsIndexed(image.PixelFormat())) {
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), 4);
    return image.HasAlpha() ? pixel : (pixel | 0xFF000000u);
  }
  const unsigned index = IndexAt(row, x, BitsPerPixel(image.PixelFormat()));
  const TRGBQuad e = index < image.ColorTable().size() ? image.ColorTable()[index] : TRGBQuad{};
  int alpha = image.HasAlpha() ? e.Reserved : 255;
  const TRGBQuad mark = image.TransparentColor();
  if (image.Transparent() && e.Blue == mark.Blue && e.Green == mark.Green && e.Red == mark.Red) {
    alpha = 0;
  }
  return MakeAlphaColor(e.Blue, e.Green, e.Red, alpha);
}

struct TQuality {
  double AlphaRmsePercent = 0;
  long ClearLeaks = 0;  // clear in the source, not clear in the result
  double Psnr = 0;      // of the premultiplied four channels
};

TQuality Measure(const TBitmap& source, const TBitmap& result) {
  if (result.Width() != source.Width() || result.Height() != source.Height()) {
    throw std::runtime_error("the result has another size than the source");
  }
  double alphaSquares = 0, squares = 0;
  TQuality q;
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) {
      const uint32_t s = StraightAt(source, x, y), r = StraightAt(result, x, y);
      const double da = ByteOf(s, 3) - ByteOf(r, 3);
      alphaSquares += da * da;
      if (ByteOf(s, 3) == 0 && ByteOf(r, 3) != 0) ++q.ClearLeaks;
      const uint32_t ps = Premultiplied(s), pr = Premultiplied(r);
      for (int c = 0; c < 4; ++c) {
        const double d = ByteOf(ps, c) - ByteOf(pr, c);
        squares += d * d;
      }
    }
  }
  const double pixels = static_cast<double>(source.Width()) * source.Height();
  q.AlphaRmsePercent = 100 * std::sqrt(alphaSquares / pixels) / 255;
  const double mse = squares / (4 * pixels);
  q.Psnr = mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
  return q;
}

// The median time in seconds of `repeat` runs of `run` on fresh copies.
template <typename F>
double MedianSeconds(int repeat, const TBitmap& image, F run) {
  std::vector<double> times;
  for (int i = 0; i < repeat; ++i) {
    TBitmap copy = image.Clone();
    const auto start = std::chrono::steady_clock::now();
    run(copy);
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

TBitmap CompositedOverBlack(const TBitmap& image) {
  TBitmap out = image.Clone();
  for (int y = 0; y < out.Height(); ++y) {
    uint8_t* row = out.ScanLine(y);
    for (int x = 0; x < out.Width(); ++x) {
      uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[3] * p[c] + 127) / 255);
    }
  }
  out.SetHasAlpha(false);
  return out;
}

TDitherMode gMode = TDitherMode::dmSierra;

void Report(const std::string& name, const TBitmap& source, const std::string& other, int repeat) {
  TQuietHost host;
  TBitmap ours = source.Clone();
  ReduceColorsWithAlpha(ours, 256, gMode, host);
  const TQuality q = Measure(source, ours);
  const double alphaTime = MedianSeconds(
      repeat, source, [&](TBitmap& b) { ReduceColorsWithAlpha(b, 256, gMode, host); });
  const TBitmap opaque = CompositedOverBlack(source);
  const double opaqueTime =
      MedianSeconds(repeat, opaque, [&](TBitmap& b) { ReduceColors(b, 256, gMode, host, 1); });
  std::printf("%-24s %5dx%-5d alpha RMSE %5.2f %%  clear leaks %ld  PSNR %6.2f dB", name.c_str(),
              source.Width(), source.Height(), q.AlphaRmsePercent, q.ClearLeaks, q.Psnr);
  if (!other.empty()) {
    const TQuality o = Measure(source, ReadPngFile(other));
    std::printf("  | other: alpha RMSE %5.2f %%  clear leaks %ld  PSNR %6.2f dB  (ours %+5.2f dB)",
                o.AlphaRmsePercent, o.ClearLeaks, o.Psnr, q.Psnr - o.Psnr);
  }
  std::printf("  | %.4f s against opaque %.4f s: %.2f x\n", alphaTime, opaqueTime,
              alphaTime / opaqueTime);
}

int Run(int argc, char** argv) {
  std::string suffix;
  int repeat = 5;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--write-icons" && i + 1 < argc) {
      const std::string folder = argv[++i];
      for (const TNamedImage& icon : MakeIconImages()) {
        WriteRgbaPng(folder + "/" + icon.Name + ".png", icon.Image);
      }
      return 0;
    }
    if (arg == "--other" && i + 1 < argc) {
      suffix = argv[++i];
    } else if (arg == "--dither" && i + 1 < argc) {
      const std::string mode = argv[++i];
      gMode = mode == "none" ? TDitherMode::dmNone
              : mode == "fs" ? TDitherMode::dmFloydSteinberg
                             : TDitherMode::dmSierra;
    } else if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::stoi(argv[++i]));
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    for (const TNamedImage& icon : MakeIconImages()) Report(icon.Name, icon.Image, "", repeat);
    return 0;
  }
  for (const std::string& file : files) {
    const TBitmap source = ReadPngFile(file);
    if (!source.HasAlpha()) {
      std::printf("%-24s no alpha: not measured\n", file.c_str());
      continue;
    }
    const std::string other = suffix.empty() ? "" : file.substr(0, file.size() - 4) + suffix;
    const std::string name = file.substr(file.find_last_of('/') + 1);
    Report(name, source, other, repeat);
  }
  return 0;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  korvane::UseSystemPages();
  try {
    return korvane::bench::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_alpha_quality: %s\n", e.what());
    return 1;
  }
}
