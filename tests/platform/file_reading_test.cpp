// Reading a whole file, the same contract on every system: any name reads,
// a file beyond the limit gives nothing, a large file comes in pieces with
// the caller's events between them, and a missing file or a folder is
// refused naming the file.
#include "file_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors.h"
#include "folders.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

std::string ErrorOf(const std::string& name) {
  try {
    ReadWholeFile(name, 1 << 20);
  } catch (const TFileError& e) {
    return e.what();
  }
  return "read";
}

TEST(FileReading, ReadsAFileWhateverItsName) {
  TTempDir dir;
  const std::string name = dir.File("Ärger 写真 😀.png");
  WriteFileBytes(name, Bytes("bytes"));
  EXPECT_EQ(ReadWholeFile(name, 1 << 20), Bytes("bytes"));
  EXPECT_EQ(ReadWholeFile(name, 5), Bytes("bytes"));
  EXPECT_FALSE(ReadWholeFile(name, 4).has_value());
}

TEST(FileReading, ALargeFileComesInPiecesWithEventsBetween) {
  TTempDir dir;
  std::string content(2 * kFileReadPiece + 3, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = char(i * 7 + i / 4099);
  WriteFileBytes(dir.File("large.png"), content);
  int events = 0;
  const auto bytes = ReadWholeFile(dir.File("large.png"), content.size(), [&] { ++events; });
  EXPECT_EQ(bytes, Bytes(content));
  EXPECT_EQ(events, 2);
  EXPECT_FALSE(ReadWholeFile(dir.File("large.png"), content.size() - 1).has_value());
}

TEST(FileReading, RefusalsNameTheFile) {
  TTempDir dir;
  MakeFolder(dir.File("folder.png"));
  const std::string missing = dir.File("missing.png");
  EXPECT_TRUE(ErrorOf(missing).starts_with(missing + ": cannot open: ")) << ErrorOf(missing);
  EXPECT_EQ(ErrorOf(dir.File("folder.png")),
            dir.File("folder.png") + ": not a regular file (a folder)");
}

// A header's look: the first bytes and the whole size, fewer bytes from a
// shorter file, the same refusals.
TEST(FileReading, TheStartOfAFileComesWithItsSize) {
  TTempDir dir;
  const std::string name = dir.File("Ärger 写真.jpg");
  WriteFileBytes(name, Bytes("0123456789"));
  const TFileStart start = ReadFileStart(name, 4);
  EXPECT_EQ(start.Bytes, Bytes("0123"));
  EXPECT_EQ(start.Size, 10u);
  EXPECT_EQ(ReadFileStart(name, 100).Bytes, Bytes("0123456789"));
  EXPECT_TRUE(ReadFileStart(name, 0).Bytes.empty());
  EXPECT_EQ(ReadFileStart(name, 0).Size, 10u);
  MakeFolder(dir.File("folder.png"));
  EXPECT_THROW(ReadFileStart(dir.File("folder.png"), 4), TFileError);
  EXPECT_THROW(ReadFileStart(dir.File("missing.png"), 4), TFileError);
}

}  // namespace
}  // namespace korvane::test
