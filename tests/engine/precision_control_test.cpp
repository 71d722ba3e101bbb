// The reduction's statistics are formed with 64-bit significands whatever
// precision the calling thread's x87 unit was left at: Windows starts its
// threads at 53 bits, and libraries loaded into a process may change it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "NColorReduction.h"
#include "engine_test_support.h"
#include "x87_precision.h"

namespace korvane::test {
namespace {

// The x87 word Windows gives a new thread: 53-bit significand, round to
// nearest, every exception masked.
constexpr uint16_t kDoublePrecisionWord = 0x027F;

struct TReduced {
  std::vector<uint8_t> Indices;
  TPalette Table;
  std::vector<std::string> Lines;
  uint16_t WordAfter = 0;
};

// Reduces in a thread of its own whose x87 word starts as `word`.
TReduced ReduceInThread(const TBitmap& original, int colors, TDitherMode dither, bool kmeans,
                        uint16_t word) {
  TReduced result;
  std::thread worker([&] {
    SetX87ControlWord(word);
    TBitmap image = original.Clone();
    TScriptedClockHost host;
    host.KMeans = kmeans;
    ReduceColors(image, colors, dither, host);
    result.WordAfter = X87ControlWord();
    result.Indices = IndicesOf(image);
    result.Table = TableAsPalette(image);
    // The timing line aside, whose figures all read 0 here.
    result.Lines = {host.Lines.begin(), host.Lines.end() - 1};
  });
  worker.join();
  return result;
}

// Two clusters of channel 1 whose spreads are equal in exact arithmetic: 39,
// 42 and 49 (225, 161 and 557 pixels) and their mirror image 136, 143 and
// 146 (557, 161 and 225 pixels). The first split parts them; which one the
// second split takes turns on the last bit of their computed spreads, which
// with 64-bit intermediates favours the first and with 53-bit ones the
// second.
TBitmap TwinClusters() {
  std::vector<uint32_t> pixels;
  for (const auto& [value, count] :
       {std::pair{39, 225}, std::pair{42, 161}, std::pair{49, 557}, std::pair{136, 557},
        std::pair{143, 161}, std::pair{146, 225}}) {
    pixels.insert(pixels.end(), count, Px(0, value, 0));
  }
  return MakeImage(46, 41, pixels);
}

TEST(PrecisionControl, ResultsAreTheSameBitsWhenTheCallerLeftDoublePrecision) {
  if (!kX87ControlAvailable) GTEST_SKIP() << "no x87 unit on this processor";
  const uint16_t native = X87ControlWord();
  const TBitmap image = TwinClusters();
  for (bool kmeans : {false, true}) {
    for (TDitherMode dither : {TDitherMode::dmNone, TDitherMode::dmSierra}) {
      const TReduced expected = ReduceInThread(image, 3, dither, kmeans, native | 0x0300);
      const TReduced reduced = ReduceInThread(image, 3, dither, kmeans, kDoublePrecisionWord);
      const std::string where = std::string(kmeans ? "K-means" : "no K-means") + ", dither " +
                                std::to_string(static_cast<int>(dither));
      EXPECT_EQ(reduced.Table, expected.Table) << where;
      EXPECT_EQ(reduced.Indices, expected.Indices) << where;
      EXPECT_EQ(reduced.Lines, expected.Lines) << where;
      // The caller gets its own word back.
      EXPECT_EQ(reduced.WordAfter, kDoublePrecisionWord) << where;
    }
  }
}

}  // namespace
}  // namespace korvane::test
