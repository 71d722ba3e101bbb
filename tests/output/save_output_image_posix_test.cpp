// A write that fails as on a full disk, made with a POSIX file size cap.
#include <gtest/gtest.h>

#include "errors.h"
#include "file_size_cap.h"
#include "indexed_images.h"
#include "recording_host.h"
#include "save_output_image.h"
#include "temp_dir.h"

namespace korvane::test {
namespace {

TEST(SaveOutputPosix, FailedWriteRemovesThePartialFile) {
  const TBitmap large =
      MakeIndexed(300, 200, TPixelFormat::pf8bit, NoiseIndices(300, 200, 256), DistinctTable(256));
  TRecordingHost host;
  host.Checked = {TSettingItem::Png};
  TTempDir dir;
  {
    const TFileSizeCap cap(10000);
    EXPECT_THROW(SaveOutputImage(dir.File("photo.jpg"), large, host), TFileError);
  }
  EXPECT_TRUE(host.Lines.empty());
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace korvane::test
