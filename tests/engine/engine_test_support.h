// Small helpers shared by the engine tests: images built from pixel lists,
// a host with a scripted clock, and a palette reader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bitmap.h"
#include "color_types.h"
#include "reduction_host.h"

namespace korvane::test {

// Bytes (c0, c1, c2) and a fourth byte, as a 32-bit pixel value.
inline uint32_t Px(int c0, int c1, int c2, int fourth = 0) {
  return MakeColor(c0, c1, c2) | static_cast<uint32_t>(fourth) << 24;
}

// A 32-bit image of the given size from pixel values in row order.
TBitmap MakeImage(int width, int height, const std::vector<uint32_t>& pixels);

// Pixel values of a 32-bit image, or indices of an 8-bit one, in row order.
std::vector<uint32_t> PixelsOf(const TBitmap& image);
std::vector<uint8_t> IndicesOf(const TBitmap& image);

// The color table of a reduced image read back as palette values.
TPalette TableAsPalette(const TBitmap& image);

// Deterministic test images: uniform noise, and a smooth picture with a
// gradient, a disc and a little noise (few enough colors to repeat).
TBitmap NoiseImage(int width, int height, uint32_t seed);
TBitmap PhotoLikeImage(int width, int height, uint32_t seed);

// A reduction host whose clock gives scripted readings, and which records
// the log and counts what the engine asks of it.
class TScriptedClockHost : public TReductionHost {
 public:
  void Log(const std::string& line) override { Lines.push_back(line); }
  bool KMeansEnabled() override {
    ++KMeansReads;
    return KMeans;
  }
  void ProcessMessages() override {
    ++ProcessMessagesCalls;
    if (OnProcess) OnProcess();
  }
  // Returns the scripted readings in turn, then keeps returning the last.
  uint32_t Milliseconds() override {
    if (Clock.empty()) return 0;
    const uint32_t t = Clock[std::min(ClockReads, Clock.size() - 1)];
    ++ClockReads;
    return t;
  }

  bool KMeans = true;
  std::vector<std::string> Lines;
  int ProcessMessagesCalls = 0;
  int KMeansReads = 0;
  std::vector<uint32_t> Clock;
  std::size_t ClockReads = 0;
  std::function<void()> OnProcess;
};

}  // namespace korvane::test
