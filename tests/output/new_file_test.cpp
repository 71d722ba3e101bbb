// Exclusive creation: an existing name is never written through, a failed
// write leaves no file, and both ways of creating behave alike.
#include "new_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "errors.h"
#include "file_size_cap.h"
#include "free_name_writer.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

const std::vector<uint8_t> kData = {'n', 'e', 'w', ' ', 'd', 'a', 't', 'a'};

// Turns a TFileError into its text so that a test can search the message. A call that returns
// normally, even with NameTaken, gives "no error", which fails those searches; an exception of
// another type passes through and fails the test.
std::string ErrorOf(const std::string& name, TCreateMethod method,
                    std::span<const uint8_t> data = kData) {
  try {
    WriteNewFile(name, data, method);
  } catch (const TFileError& error) {
    return error.what();
  }
  return "no error";
}

// Each test runs once per creation method, with a fresh directory each time, so a listing shows
// just what that one test left behind.
class NewFile : public testing::TestWithParam<TCreateMethod> {
 protected:
  TTempDir dir_;
};

TEST_P(NewFile, WritesAFreeName) {
  EXPECT_EQ(WriteNewFile(dir_.File("photo.gif"), kData, GetParam()), TCreateResult::Written);
  EXPECT_EQ(ReadFileBytes(dir_.File("photo.gif")), kData);
  // The full listing is compared, not just the one name, so a temporary file left behind would
  // fail here too.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

TEST_P(NewFile, LeavesAnExistingFileAlone) {
  WriteFileBytes(dir_.File("photo.gif"), "old");
  EXPECT_EQ(WriteNewFile(dir_.File("photo.gif"), kData, GetParam()), TCreateResult::NameTaken);
  EXPECT_EQ(ReadFileText(dir_.File("photo.gif")), "old");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

TEST_P(NewFile, NeverWritesThroughALink) {
  // The link dangles: "target" does not exist. A creation that followed the link would make it,
  // and the listing below would then hold two names instead of the link alone.
  ASSERT_EQ(symlink((dir_.File("target")).c_str(), (dir_.File("photo.gif")).c_str()), 0);
  EXPECT_EQ(WriteNewFile(dir_.File("photo.gif"), kData, GetParam()), TCreateResult::NameTaken);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

// A directory is told apart from a taken name: a file there gives NameTaken, which lets a caller
// try another name, while a directory raises TFileError. The message has to name the path, and
// nothing may be put inside the directory.
TEST_P(NewFile, DirectoryOfTheNameIsACreationError) {
  std::filesystem::create_directory(dir_.File("photo.gif"));
  const std::string error = ErrorOf(dir_.File("photo.gif"), GetParam());
  EXPECT_NE(error.find(dir_.File("photo.gif")), std::string::npos) << error;
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(dir_.File("photo.gif")));
}

TEST_P(NewFile, MissingDirectoryIsACreationError) {
  const std::string error = ErrorOf(dir_.File("gone/photo.gif"), GetParam());
  EXPECT_NE(
      error.find(dir_.File("gone/photo.gif: cannot create the file: No such file or directory")),
      std::string::npos)
      << error;
  EXPECT_TRUE(dir_.Entries().empty());
}

// Here the parent exists but is a file, so the system reports "Not a directory" rather than the
// missing entry of the test above.
TEST_P(NewFile, PathThroughARegularFileIsACreationError) {
  WriteFileBytes(dir_.File("plain"), "x");
  const std::string error = ErrorOf(dir_.File("plain/photo.gif"), GetParam());
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"plain"});
}

TEST_P(NewFile, FailedWriteLeavesNoFile) {
  // 100000 bytes against a cap of 4096, so the file can be created but not written in full. The
  // failure therefore comes after creation, where a partial file has to be removed again.
  const std::vector<uint8_t> big(100000, 0x5A);
  std::string error;
  {
    // The cap lives only inside this block, so it has ended before the checks run.
    const TFileSizeCap cap(4096);
    error = ErrorOf(dir_.File("photo.gif"), GetParam(), big);
  }
  EXPECT_NE(error.find(dir_.File("photo.gif: cannot write the file: File too large")),
            std::string::npos)
      << error;
  EXPECT_TRUE(dir_.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, NewFile,
                         testing::Values(TCreateMethod::Automatic, TCreateMethod::LinkTemporary,
                                         TCreateMethod::OpenExclusive),
                         [](const testing::TestParamInfo<TCreateMethod>& info) {
                           switch (info.param) {
                             case TCreateMethod::Automatic: return "Automatic";
                             case TCreateMethod::LinkTemporary: return "LinkTemporary";
                             case TCreateMethod::OpenExclusive: return "OpenExclusive";
                           }
                           return "Unknown";
                         });

// Another program takes the name after it was found free and before the
// file is created: the output moves on to the next counter.
class FreeNameRace : public testing::TestWithParam<TCreateMethod> {
 protected:
  TTempDir dir_;
};

// The sequence finds photo.gif taken and offers photo[1].gif. The callback gets each name just
// before its creation and takes the first one, so that attempt must end as NameTaken and the next
// must use photo[2].gif. The racer's content has to survive, which shows that the lost name was
// not overwritten.
TEST_P(FreeNameRace, NameTakenMeanwhileMovesToTheNextCounter) {
  WriteFileBytes(dir_.File("photo.gif"), "first");
  TNameSequence names(dir_.File("photo.gif"));
  std::vector<std::string> tried;
  const auto racer = [&](const std::string& name) {
    tried.push_back(name);
    if (tried.size() == 1) WriteFileBytes(name, "racer");
  };
  EXPECT_EQ(WriteUnderFreeName(names, kData, racer, GetParam()), dir_.File("photo[2].gif"));
  EXPECT_EQ(tried,
            (std::vector<std::string>{dir_.File("photo[1].gif"), dir_.File("photo[2].gif")}));
  EXPECT_EQ(ReadFileText(dir_.File("photo.gif")), "first");
  EXPECT_EQ(ReadFileText(dir_.File("photo[1].gif")), "racer");
  EXPECT_EQ(ReadFileBytes(dir_.File("photo[2].gif")), kData);
}

// Nothing exists at first, so photo.gif itself is offered and the callback turns it into a
// directory. That must end the search with an error instead of moving on to photo[1].gif as for a
// file.
TEST_P(FreeNameRace, DirectoryTakingTheNameMeanwhileIsAnError) {
  TNameSequence names(dir_.File("photo.gif"));
  const auto racer = [&](const std::string& name) { std::filesystem::create_directory(name); };
  EXPECT_THROW(WriteUnderFreeName(names, kData, racer, GetParam()), TFileError);
}

// Both ways of creating are named explicitly, so the race is run against each of them whatever
// Automatic would choose.
INSTANTIATE_TEST_SUITE_P(Methods, FreeNameRace,
                         testing::Values(TCreateMethod::LinkTemporary,
                                         TCreateMethod::OpenExclusive));

}  // namespace
}  // namespace korvane::test
