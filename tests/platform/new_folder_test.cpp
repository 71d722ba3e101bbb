// Making an output folder, the same contract on every system: made when
// missing, kept when there, refused with the folder's name when a file has
// the name or its parent is missing.
#include "new_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "errors.h"
#include "name_lookup.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

std::string ErrorOf(const std::string& name) {
  try {
    korvane::MakeFolder(name);
  } catch (const TFileError& e) {
    return e.what();
  }
  return "made";
}

TEST(NewFolder, MakesAMissingFolderAndKeepsAnExistingOne) {
  TTempDir dir;
  const std::string folder = dir.File("Ausgabe 写真");
  korvane::MakeFolder(folder);
  EXPECT_TRUE(IsDirectory(folder));
  WriteFileBytes(folder + dir.File("x").substr(dir.Path().size(), 1) + "kept.gif", "kept");
  korvane::MakeFolder(folder);
  EXPECT_EQ(TTempDir::EntriesOf(folder), std::vector<std::string>{"kept.gif"});
}

TEST(NewFolder, RefusalsNameTheFolder) {
  TTempDir dir;
  WriteFileBytes(dir.File("taken"), "a file");
  EXPECT_EQ(ErrorOf(dir.File("taken")),
            dir.File("taken") + ": cannot create the folder: a file of that name exists");
  const std::string deep = dir.File("missing") + dir.File("x").substr(dir.Path().size(), 1) + "out";
  EXPECT_TRUE(ErrorOf(deep).starts_with(deep + ": cannot create the folder: ")) << ErrorOf(deep);
  EXPECT_FALSE(IsDirectory(dir.File("missing")));
}

}  // namespace
}  // namespace korvane::test
