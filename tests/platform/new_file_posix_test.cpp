// Exclusive creation where only a POSIX system can set the scene: a link
// under the name, a regular file on the way, a cap on the file size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "file_size_cap.h"
#include "new_file.h"
#include "new_file_cases.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

const std::vector<uint8_t>& kData = kNewFileData;

class NewFilePosix : public testing::TestWithParam<TCreateMethod> {
 protected:
  // GoogleTest builds a new fixture for each case and method, so the exact listings below start
  // from an empty folder.
  TTempDir dir_;
};

TEST_P(NewFilePosix, NeverWritesThroughALink) {
  // The link dangles, since "target" is never made: a check that follows links would find the name
  // free, and a write through it would add "target" to the listing.
  ASSERT_EQ(symlink((dir_.File("target")).c_str(), (dir_.File("photo.gif")).c_str()), 0);
  EXPECT_EQ(WriteNewFile(dir_.File("photo.gif"), kData, GetParam()), TCreateResult::NameTaken);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

TEST_P(NewFilePosix, PathThroughARegularFileIsACreationError) {
  WriteFileBytes(dir_.File("plain"), "x");
  const std::string error = CreationErrorOf(dir_.File("plain/photo.gif"), GetParam());
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"plain"});
}

TEST_P(NewFilePosix, FailedWriteLeavesNoFile) {
  const std::vector<uint8_t> big(100000, 0x5A);
  std::string error;
  {
    // The data is 100000 bytes against a cap of 4096, so creation can succeed and the failure
    // comes while writing. The block ends the cap's lifetime before the results are checked.
    const TFileSizeCap cap(4096);
    error = CreationErrorOf(dir_.File("photo.gif"), GetParam(), big);
  }
  EXPECT_NE(error.find(dir_.File("photo.gif: cannot write the file: File too large")),
            std::string::npos)
      << error;
  // An empty listing rules out a partial photo.gif and any leftover temporary name alike.
  EXPECT_TRUE(dir_.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, NewFilePosix,
                         testing::Values(TCreateMethod::Automatic, TCreateMethod::LinkTemporary,
                                         TCreateMethod::OpenExclusive),
                         CreateMethodName);

}  // namespace
}  // namespace korvane::test
