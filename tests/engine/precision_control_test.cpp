// The reduction's statistics are formed with 64-bit significands whatever
// precision the calling thread's x87 unit was left at: Windows starts its
// threads at 53 bits, and libraries loaded into a process may change it,
// also while the engine hands events to the window in the middle of a run.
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

// What a host does to the x87 word when the engine calls it, as a DLL that
// a window's event handling loads can do.
enum class TMeddling {
  None,
  FirstEvent,  // sets 53 bits in its first ProcessMessages call
  EveryCall,   // sets 53 bits in every call, whatever the call is
};

// A host that records the log and the x87 word it finds at every call, and
// meddles with the word as told.
class TMeddlingHost : public TScriptedClockHost {
 public:
  explicit TMeddlingHost(TMeddling meddling) : meddling_(meddling) {}

  void Log(const std::string& line) override {
    Enter(false);
    TScriptedClockHost::Log(line);
  }
  bool KMeansEnabled() override {
    Enter(false);
    return TScriptedClockHost::KMeansEnabled();
  }
  void ProcessMessages() override {
    Enter(true);
    TScriptedClockHost::ProcessMessages();
  }
  uint32_t Milliseconds() override {
    Enter(false);
    return TScriptedClockHost::Milliseconds();
  }

  // The word the host found at each call.
  std::vector<uint16_t> WordsSeen;

 private:
  void Enter(bool event) {
    WordsSeen.push_back(X87ControlWord());
    const bool first = event && !eventSeen_;
    if (event) eventSeen_ = true;
    if (meddling_ == TMeddling::EveryCall || (meddling_ == TMeddling::FirstEvent && first)) {
      SetX87ControlWord(kDoublePrecisionWord);
    }
  }

  TMeddling meddling_;
  bool eventSeen_ = false;
};

struct TReduced {
  std::vector<uint8_t> Indices;
  TPalette Table;
  std::vector<std::string> Lines;
  std::vector<uint16_t> WordsSeen;
  uint16_t WordAfter = 0;
};

// Reduces in a thread of its own whose x87 word starts as `word`.
TReduced ReduceInThread(const TBitmap& original, int colors, TDitherMode dither, bool kmeans,
                        uint16_t word, TMeddling meddling = TMeddling::None) {
  TReduced result;
  std::thread worker([&] {
    SetX87ControlWord(word);
    TBitmap image = original.Clone();
    TMeddlingHost host(meddling);
    host.KMeans = kmeans;
    ReduceColors(image, colors, dither, host);
    result.WordAfter = X87ControlWord();
    result.Indices = IndicesOf(image);
    result.Table = TableAsPalette(image);
    // The timing line aside, whose figures all read 0 here.
    result.Lines = {host.Lines.begin(), host.Lines.end() - 1};
    result.WordsSeen = host.WordsSeen;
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
std::vector<uint32_t> TwinClusterPixels() {
  std::vector<uint32_t> pixels;
  for (const auto& [value, count] :
       {std::pair{39, 225}, std::pair{42, 161}, std::pair{49, 557}, std::pair{136, 557},
        std::pair{143, 161}, std::pair{146, 225}}) {
    pixels.insert(pixels.end(), count, Px(0, value, 0));
  }
  return pixels;
}

TBitmap TwinClusters() { return MakeImage(46, 41, TwinClusterPixels()); }

// The twin clusters beside a block of one far color whose channel-0 spread
// outweighs them: the first split cuts that color off, so the twins are
// measured only after the first split has handed events to the host, and
// which twin the third split takes decides the fourth color.
TBitmap TwinClustersAfterAnEvent() {
  std::vector<uint32_t> pixels = TwinClusterPixels();
  pixels.insert(pixels.end(), 46 * 33, Px(255, 92, 0));
  return MakeImage(46, 74, pixels);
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
      // The caller gets its own word back, and so does the host at every
      // call: the engine's precision is never left set across one.
      EXPECT_EQ(reduced.WordAfter, kDoublePrecisionWord) << where;
      for (uint16_t seen : reduced.WordsSeen) EXPECT_EQ(seen, kDoublePrecisionWord) << where;
    }
  }
}

// A host that changes the word while the engine runs changes nothing in the
// result: each stretch of extended work sets its own precision.
TEST(PrecisionControl, AHostThatChangesThePrecisionChangesNoResult) {
  if (!kX87ControlAvailable) GTEST_SKIP() << "no x87 unit on this processor";
  const uint16_t extended = X87ControlWord() | 0x0300;
  struct TCase {
    const char* Name;
    TMeddling Meddling;
  };
  const TCase cases[] = {{"53 bits from the first event on", TMeddling::FirstEvent},
                         {"53 bits at every call", TMeddling::EveryCall}};
  const TBitmap image = TwinClustersAfterAnEvent();
  for (const TCase& c : cases) {
    for (bool kmeans : {false, true}) {
      for (TDitherMode dither : {TDitherMode::dmNone, TDitherMode::dmSierra}) {
        const std::string where = std::string(c.Name) + (kmeans ? ", K-means" : ", no K-means") +
                                  ", dither " + std::to_string(static_cast<int>(dither));
        const TReduced expected = ReduceInThread(image, 4, dither, kmeans, extended);
        const TReduced reduced = ReduceInThread(image, 4, dither, kmeans, extended, c.Meddling);
        EXPECT_EQ(reduced.Table, expected.Table) << where;
        EXPECT_EQ(reduced.Indices, expected.Indices) << where;
        EXPECT_EQ(reduced.Lines, expected.Lines) << where;
        // Whatever the host left is the caller's word now, and the engine
        // hands it back as it found it.
        EXPECT_EQ(reduced.WordAfter, kDoublePrecisionWord) << where;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::test
