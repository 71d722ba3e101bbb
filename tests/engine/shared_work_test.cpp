// A reduction shared between threads must look to its host exactly like one
// done on the calling thread alone: the same calls in the same order, all on
// the calling thread, a nested run allowed at every call, and an exception
// from the host or a failure on any thread reaching the caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "NColorReduction.h"
#include "engine_test_support.h"

namespace korvane {
namespace {

using test::IndicesOf;
using test::TableAsPalette;

// Records every call as one letter, and the thread it came from.
class TTracingHost : public TReductionHost {
 public:
  void Log(const std::string& line) override {
    Note('L');
    Lines.push_back(line);
  }
  bool KMeansEnabled() override {
    Note('K');
    return true;
  }
  void ProcessMessages() override {
    Note('P');
    ++ProcessMessagesCalls;
    if (OnProcess) OnProcess();
  }
  uint32_t Milliseconds() override {
    Note('M');
    return 0;
  }

  std::string Calls;
  std::vector<std::string> Lines;
  int ProcessMessagesCalls = 0;
  bool ForeignThread = false;
  std::function<void()> OnProcess;

 private:
  void Note(char call) {
    Calls += call;
    if (std::this_thread::get_id() != caller_) ForeignThread = true;
  }
  std::thread::id caller_ = std::this_thread::get_id();
};

const TDitherMode kModes[] = {TDitherMode::dmNone, TDitherMode::dmFloydSteinberg,
                              TDitherMode::dmSierra};

TEST(SharedWork, HostSeesTheSameCallsFromTheCallingThreadOnly) {
  const TBitmap source = test::PhotoLikeImage(150, 13, 41);
  for (TDitherMode mode : kModes) {
    TTracingHost alone;
    TBitmap single = source.Clone();
    ReduceColors(single, 256, mode, alone, 1);
    for (int threads = 2; threads <= 4; ++threads) {
      TTracingHost host;
      TBitmap image = source.Clone();
      ReduceColors(image, 256, mode, host, threads);
      EXPECT_EQ(host.Calls, alone.Calls) << threads << " threads";
      EXPECT_FALSE(host.ForeignThread) << threads << " threads";
      EXPECT_EQ(host.Lines, alone.Lines);
      EXPECT_EQ(IndicesOf(image), IndicesOf(single));
    }
  }
}

// A nested run at every call of the mapping while the other threads of the
// outer run are busy or waiting, itself on several threads.
TEST(SharedWork, NestedRunsDuringTheMappingDisturbNothing) {
  const TBitmap outerSource = test::PhotoLikeImage(300, 24, 42);
  const TBitmap innerSource = test::NoiseImage(70, 9, 43);
  TTracingHost outerAloneHost, innerAloneHost;
  TBitmap outerAlone = outerSource.Clone(), innerAlone = innerSource.Clone();
  ReduceColors(outerAlone, 64, TDitherMode::dmSierra, outerAloneHost, 1);
  ReduceColors(innerAlone, 16, TDitherMode::dmFloydSteinberg, innerAloneHost, 1);
  const int splits = outerAloneHost.ProcessMessagesCalls - outerSource.Height();

  for (int threads = 2; threads <= 3; ++threads) {
    TBitmap outer = outerSource.Clone();
    TTracingHost host;
    int nested = 0;
    host.OnProcess = [&] {
      if (host.ProcessMessagesCalls <= splits) return;
      TBitmap inner = innerSource.Clone();
      TTracingHost innerHost;
      ReduceColors(inner, 16, TDitherMode::dmFloydSteinberg, innerHost, threads);
      EXPECT_EQ(IndicesOf(inner), IndicesOf(innerAlone));
      EXPECT_EQ(TableAsPalette(inner), TableAsPalette(innerAlone));
      EXPECT_EQ(innerHost.Lines, innerAloneHost.Lines);
      ++nested;
    };
    ReduceColors(outer, 64, TDitherMode::dmSierra, host, threads);
    EXPECT_EQ(nested, outerSource.Height());
    EXPECT_EQ(IndicesOf(outer), IndicesOf(outerAlone)) << threads << " threads";
    EXPECT_EQ(host.Lines, outerAloneHost.Lines);
  }
}

// The host fails at its first, a middle and its last call of the mapping.
TEST(SharedWork, HostExceptionDuringTheMappingReachesTheCaller) {
  const TBitmap source = test::PhotoLikeImage(200, 20, 44);
  for (TDitherMode mode : kModes) {
    TTracingHost probe;
    TBitmap probeImage = source.Clone();
    ReduceColors(probeImage, 16, mode, probe, 1);
    const int splits = probe.ProcessMessagesCalls - source.Height();
    for (int failAt : {splits + 1, splits + 9, splits + source.Height()}) {
      for (int threads = 1; threads <= 4; ++threads) {
        TBitmap image = source.Clone();
        TTracingHost host;
        host.OnProcess = [&] {
          if (host.ProcessMessagesCalls == failAt) throw std::runtime_error("stop");
        };
        EXPECT_THROW(ReduceColors(image, 16, mode, host, threads), std::runtime_error)
            << threads << " threads, failing at call " << failAt;
        EXPECT_EQ(host.ProcessMessagesCalls, failAt);
      }
    }
  }
}

TEST(SharedWork, ImagesWithoutPixelsOnAnyNumberOfThreads) {
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{9, 0}}) {
    for (TDitherMode mode : kModes) {
      for (int threads = 1; threads <= 4; ++threads) {
        TBitmap image(width, height, TPixelFormat::pf24bit);
        TTracingHost host;
        ReduceColors(image, 256, mode, host, threads);
        EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf8bit);
        EXPECT_EQ(host.Lines[0], "0 Pixels / 0 Colors");
        EXPECT_EQ(host.ProcessMessagesCalls, height);
      }
    }
  }
}

// Keeps a copy of every row the host is told is final, as it was when told.
class TBandHost : public TTracingHost {
 public:
  void RowsMapped(const TBitmap& indexed, int rows) override {
    if (std::this_thread::get_id() != caller_) ForeignThread = true;
    if (rows <= Rows || rows > indexed.Height()) Disordered = true;
    if (Rows == 0) FirstTable = indexed.ColorTable();
    for (int y = Rows; y < rows; ++y) {
      const uint8_t* row = indexed.ScanLine(y);
      Told.insert(Told.end(), row, row + indexed.Width());
    }
    Rows = std::max(Rows, rows);
    ++Calls;
  }

  std::vector<uint8_t> Told;
  std::vector<TRGBQuad> FirstTable;
  int Rows = 0;
  int Calls = 0;
  bool Disordered = false;

 private:
  std::thread::id caller_ = std::this_thread::get_id();
};

// Every row the host hears of is already final (a later change would show
// in the comparison with the result), the counts only rise, the last names
// every row, and none of it comes from another thread: on any number of
// threads, in every mode, for images of one group of rows and of many.
TEST(SharedWork, HostHearsOfFinalRowsInOrder) {
  // 700 pixels: wide enough for the diffusion to be shared between threads.
  for (const auto& [width, height] :
       {std::pair{700, 37}, std::pair{150, 37}, std::pair{61, 3}, std::pair{1, 70}}) {
    const TBitmap source = test::PhotoLikeImage(width, height, 46);
    for (TDitherMode mode : kModes) {
      for (int threads = 1; threads <= 4; ++threads) {
        TBandHost host;
        TBitmap image = source.Clone();
        ReduceColors(image, 64, mode, host, threads);
        const std::string at = std::to_string(width) + " x " + std::to_string(height) + ", mode " +
                               std::to_string(static_cast<int>(mode)) + ", " +
                               std::to_string(threads) + " threads";
        EXPECT_EQ(host.Rows, height) << at;
        EXPECT_EQ(host.Told, IndicesOf(image)) << at;
        EXPECT_EQ(host.FirstTable, image.ColorTable()) << at;
        EXPECT_FALSE(host.Disordered) << at;
        EXPECT_FALSE(host.ForeignThread) << at;
        // Bands, not one call at the end, once the image has several groups.
        if (height > 8) {
          EXPECT_GT(host.Calls, 1) << at;
        }
      }
    }
  }
}

// More threads than rows, pairs of rows or pixels: the extra ones find no
// work and the result stays the same.
TEST(SharedWork, MoreThreadsThanWork) {
  const TBitmap source = test::PhotoLikeImage(2, 3, 45);
  TTracingHost alone;
  TBitmap single = source.Clone();
  ReduceColors(single, 4, TDitherMode::dmSierra, alone, 1);
  TTracingHost host;
  TBitmap image = source.Clone();
  ReduceColors(image, 4, TDitherMode::dmSierra, host, 16);
  EXPECT_EQ(IndicesOf(image), IndicesOf(single));
  EXPECT_EQ(host.Calls, alone.Calls);
}

}  // namespace
}  // namespace korvane
