// Exclusive creation, the same contract on every system: an existing name is
// never written through, a folder of the name or a missing folder is an
// error naming the file, nothing is left behind after a failure, and a name
// taken meanwhile moves the output to the next counter.
#include "new_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors.h"
#include "folders.h"
#include "free_name_writer.h"
#include "new_file_cases.h"
#include "path_syntax.h"
#include "temp_dir.h"
#include "whole_files.h"

#ifdef _WIN32
#include "wide_text.h"
#else
#include <cerrno>
#include <cstring>
#endif

namespace korvane::test {
namespace {

const std::vector<uint8_t>& kData = kNewFileData;

// The system's reason when the folder of a new file does not exist.
std::string MissingFolderReason() {
#ifdef _WIN32
  return SystemErrorText(ERROR_PATH_NOT_FOUND);
#else
  return std::strerror(ENOENT);
#endif
}

// A name inside a folder, with the system's own delimiter.
std::string Inside(const std::string& folder, const std::string& name) {
  return folder + PathDelimiters().front() + name;
}

class NewFile : public testing::TestWithParam<TCreateMethod> {
 protected:
  TTempDir dir_;
};

TEST_P(NewFile, WritesAFreeName) {
  EXPECT_EQ(WriteNewFile(dir_.File("photo.gif"), kData, GetParam()), TCreateResult::Written);
  EXPECT_EQ(ReadFileBytes(dir_.File("photo.gif")), kData);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

TEST_P(NewFile, LeavesAnExistingFileAlone) {
  WriteFileBytes(dir_.File("photo.gif"), "old");
  EXPECT_EQ(WriteNewFile(dir_.File("photo.gif"), kData, GetParam()), TCreateResult::NameTaken);
  EXPECT_EQ(ReadFileText(dir_.File("photo.gif")), "old");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

TEST_P(NewFile, DirectoryOfTheNameIsACreationError) {
  MakeFolder(dir_.File("photo.gif"));
  EXPECT_EQ(CreationErrorOf(dir_.File("photo.gif"), GetParam()),
            dir_.File("photo.gif") + ": cannot create the file: a directory of that name exists");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
  EXPECT_TRUE(TTempDir::EntriesOf(dir_.File("photo.gif")).empty());
}

TEST_P(NewFile, MissingDirectoryIsACreationError) {
  const std::string name = Inside(dir_.File("gone"), "photo.gif");
  EXPECT_EQ(CreationErrorOf(name, GetParam()),
            name + ": cannot create the file: " + MissingFolderReason());
  EXPECT_TRUE(dir_.Entries().empty());
}

// Each system's ways of creating: where the file system offers a temporary
// file that is named when complete, and the plain exclusive creation.
INSTANTIATE_TEST_SUITE_P(Methods, NewFile,
                         testing::Values(TCreateMethod::Automatic,
#ifndef _WIN32
                                         TCreateMethod::LinkTemporary,
#endif
                                         TCreateMethod::OpenExclusive),
                         CreateMethodName);

// Another program takes the name after it was found free and before the
// file is created (or, for a temporary file, before it is named): the
// output moves on to the next counter, and the other program's file and
// nothing else stays under it.
class FreeNameRace : public testing::TestWithParam<TCreateMethod> {
 protected:
  TTempDir dir_;
};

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
  EXPECT_EQ(dir_.Entries(),
            (std::vector<std::string>{"photo.gif", "photo[1].gif", "photo[2].gif"}));
}

TEST_P(FreeNameRace, DirectoryTakingTheNameMeanwhileIsAnError) {
  TNameSequence names(dir_.File("photo.gif"));
  const auto racer = [&](const std::string& name) { MakeFolder(name); };
  EXPECT_THROW(WriteUnderFreeName(names, kData, racer, GetParam()), TFileError);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"photo.gif"});
}

// On Windows the automatic way is the temporary file renamed when complete,
// whose rename is refused when the name is taken meanwhile.
INSTANTIATE_TEST_SUITE_P(Methods, FreeNameRace,
                         testing::Values(
#ifdef _WIN32
                             TCreateMethod::Automatic,
#else
                             TCreateMethod::LinkTemporary,
#endif
                             TCreateMethod::OpenExclusive),
                         CreateMethodName);

}  // namespace
}  // namespace korvane::test
