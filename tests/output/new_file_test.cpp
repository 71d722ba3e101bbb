// Exclusive creation: an existing name is never written through, a failed
// write leaves no file, and both ways of creating behave alike.
#include "new_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "errors.h"
#include "free_name_writer.h"
#include "file_size_cap.h"
#include "output_test_support.h"

namespace korvane::test {
namespace {

const std::vector<uint8_t> kData = {'n', 'e', 'w', ' ', 'd', 'a', 't', 'a'};

std::string ErrorOf(const std::string& name, TCreateMethod method,
                    std::span<const uint8_t> data = kData) {
  try {
    WriteNewFile(name, data, method);
  } catch (const TFileError& error) {
    return error.what();
  }
  return "no error";
}

class NewFile : public testing::TestWithParam<TCreateMethod> {
 protected:
  TTempDir dir_;
};

TEST_P(NewFile, WritesAFreeName) {
  EXPECT_EQ(WriteNewFile(dir_ / "photo.gif", kData, GetParam()), TCreateResult::Written);
  EXPECT_EQ(ReadFile(dir_ / "photo.gif"), kData);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

TEST_P(NewFile, LeavesAnExistingFileAlone) {
  WriteFile(dir_ / "photo.gif", "old");
  EXPECT_EQ(WriteNewFile(dir_ / "photo.gif", kData, GetParam()), TCreateResult::NameTaken);
  EXPECT_EQ(ReadText(dir_ / "photo.gif"), "old");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

TEST_P(NewFile, NeverWritesThroughALink) {
  ASSERT_EQ(symlink((dir_ / "target").c_str(), (dir_ / "photo.gif").c_str()), 0);
  EXPECT_EQ(WriteNewFile(dir_ / "photo.gif", kData, GetParam()), TCreateResult::NameTaken);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

TEST_P(NewFile, DirectoryOfTheNameIsACreationError) {
  std::filesystem::create_directory(dir_ / "photo.gif");
  const std::string error = ErrorOf(dir_ / "photo.gif", GetParam());
  EXPECT_NE(error.find(dir_ / "photo.gif"), std::string::npos) << error;
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "photo.gif"));
}

TEST_P(NewFile, MissingDirectoryIsACreationError) {
  const std::string error = ErrorOf(dir_ / "gone/photo.gif", GetParam());
  EXPECT_NE(error.find(dir_ / "gone/photo.gif: cannot create the file: No such file or directory"),
            std::string::npos)
      << error;
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_P(NewFile, PathThroughARegularFileIsACreationError) {
  WriteFile(dir_ / "plain", "x");
  const std::string error = ErrorOf(dir_ / "plain/photo.gif", GetParam());
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"plain"});
}

TEST_P(NewFile, FailedWriteLeavesNoFile) {
  const std::vector<uint8_t> big(100000, 0x5A);
  std::string error;
  {
    const TFileSizeCap cap(4096);
    error = ErrorOf(dir_ / "photo.gif", GetParam(), big);
  }
  EXPECT_NE(error.find(dir_ / "photo.gif: cannot write the file: File too large"),
            std::string::npos)
      << error;
  EXPECT_TRUE(dir_.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, NewFile,
                         testing::Values(TCreateMethod::Automatic, TCreateMethod::LinkTemporary,
                                         TCreateMethod::OpenExclusive),
                         [](const testing::TestParamInfo<TCreateMethod>& info) {
                           switch (info.param) {
                             case TCreateMethod::Automatic:
                               return "Automatic";
                             case TCreateMethod::LinkTemporary:
                               return "LinkTemporary";
                             case TCreateMethod::OpenExclusive:
                               return "OpenExclusive";
                           }
                           return "Unknown";
                         });

// Another program takes the name after it was found free and before the
// file is created: the output moves on to the next counter.
class FreeNameRace : public testing::TestWithParam<TCreateMethod> {
 protected:
  TTempDir dir_;
};

TEST_P(FreeNameRace, NameTakenMeanwhileMovesToTheNextCounter) {
  WriteFile(dir_ / "photo.gif", "first");
  TNameSequence names(dir_ / "photo.gif");
  std::vector<std::string> tried;
  const auto racer = [&](const std::string& name) {
    tried.push_back(name);
    if (tried.size() == 1) WriteFile(name, "racer");
  };
  EXPECT_EQ(WriteUnderFreeName(names, kData, racer, GetParam()), dir_ / "photo[2].gif");
  EXPECT_EQ(tried, (std::vector<std::string>{dir_ / "photo[1].gif", dir_ / "photo[2].gif"}));
  EXPECT_EQ(ReadText(dir_ / "photo.gif"), "first");
  EXPECT_EQ(ReadText(dir_ / "photo[1].gif"), "racer");
  EXPECT_EQ(ReadFile(dir_ / "photo[2].gif"), kData);
}

TEST_P(FreeNameRace, DirectoryTakingTheNameMeanwhileIsAnError) {
  TNameSequence names(dir_ / "photo.gif");
  const auto racer = [&](const std::string& name) { std::filesystem::create_directory(name); };
  EXPECT_THROW(WriteUnderFreeName(names, kData, racer, GetParam()), TFileError);
}

INSTANTIATE_TEST_SUITE_P(Methods, FreeNameRace,
                         testing::Values(TCreateMethod::LinkTemporary,
                                         TCreateMethod::OpenExclusive));

}  // namespace
}  // namespace korvane::test
