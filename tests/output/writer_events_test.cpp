// The writers give their host its pending events while they encode a large
// image, and write the same bytes whether or not anyone asks for events.
#include <gtest/gtest.h>

#include "gif_writer.h"
#include "indexed_images.h"
#include "png_writer.h"
#include "recording_host.h"
#include "row_bands.h"

namespace korvane::test {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 2048;

TBitmap TallImage() {
  return MakeIndexed(kWidth, kHeight, TPixelFormat::pf8bit, NoiseIndices(kWidth, kHeight, 256),
                     DistinctTable(256));
}

TEST(WriterEventsTest, GifGivesEventsPerBandOfRows) {
  const TBitmap image = TallImage();
  TRecordingHost host;
  const std::vector<uint8_t> withEvents = EncodeGif(image, &host);
  EXPECT_GE(host.ProcessMessagesCalls, int(int64_t{kWidth} * kHeight / TRowBands::kBandPixels));
  EXPECT_EQ(withEvents, EncodeGif(image));
}

// The calling thread yields after each slice it compresses; on one thread
// that is every slice.
TEST(WriterEventsTest, PngGivesEventsPerSliceOfTheCallingThread) {
  const TBitmap image = TallImage();
  TRecordingHost host;
  TDeflateOptions options;
  options.Threads = 1;
  options.Events = &host;
  const std::vector<uint8_t> withEvents = EncodePng(image, options);
  const int slices = int(int64_t{kWidth + 1} * kHeight / TDeflateOptions{}.SliceBytes);
  EXPECT_GE(host.ProcessMessagesCalls, slices);
  EXPECT_EQ(withEvents, EncodePng(image));
}

}  // namespace
}  // namespace korvane::test
