// What the system says a name is, the same on every system: a name is taken
// only by something other than a folder, the listing lookup reads the
// name's own folder however the name is written (the current folder for a
// bare name), and a folder is told by asking the system, with any
// characters in its name and beyond the classic path limit.
#include "name_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "current_dir_guard.h"
#include "folders.h"
#include "path_syntax.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

// A name inside a folder, with the system's own delimiter.
std::string Inside(const std::string& folder, const std::string& name) {
  return folder + PathDelimiters().front() + name;
}

// The same path written with slashes, as a user may type it on Windows
// too; on POSIX systems it is already so.
std::string WithSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

class NameLookup : public testing::Test {
 protected:
  NameLookup() {
    MakeFolder(dir_.File("x.y"));
    WriteFileBytes(Inside(dir_.File("x.y"), "photo.gif"), "taken");
    MakeFolder(Inside(dir_.File("x.y"), "dir.gif"));
  }

  TTempDir dir_;
};

TEST_F(NameLookup, OnlySomethingOtherThanAFolderTakesAName) {
  const std::string folder = dir_.File("x.y");
  const struct {
    std::string Name;
    bool Taken;
  } cases[] = {
      {Inside(folder, "photo.gif"), true},
      {WithSlashes(Inside(folder, "photo.gif")), true},
      {Inside(folder, "dir.gif"), false},
      {Inside(folder, "other.gif"), false},
      // A name whose path cannot exist is free.
      {Inside(Inside(folder, "gone"), "photo.gif"), false},
      {Inside(Inside(folder, "photo.gif"), "inside.gif"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNameTaken(c.Name), c.Taken) << c.Name;
    EXPECT_EQ(IsTakenInListing(c.Name), c.Taken) << c.Name;
  }
}

// A bare name is looked up in the current folder.
TEST_F(NameLookup, ABareNameIsLookedUpInTheCurrentFolder) {
  const TCurrentDirGuard inside(dir_.File("x.y"));
  EXPECT_TRUE(IsTakenInListing("photo.gif"));
  EXPECT_FALSE(IsTakenInListing("dir.gif"));
  EXPECT_FALSE(IsTakenInListing("other.gif"));
  EXPECT_TRUE(IsNameTaken("photo.gif"));
  EXPECT_FALSE(IsNameTaken("other.gif"));
}

TEST_F(NameLookup, IsDirectoryAsksTheSystem) {
  MakeFolder(dir_.File("Photos été 写真"));
  MakeFolder(dir_.File("x.png"));
  WriteFileBytes(dir_.File("photo.png"), "file");
  std::string deep = dir_.Path();
  while (deep.size() < 300) {
    deep = Inside(deep, "フォルダ-été-0123456789");
    MakeFolder(deep);
  }
  const struct {
    std::string Name;
    bool Folder;
  } cases[] = {
      {dir_.File("Photos été 写真"), true},
      {WithSlashes(dir_.File("Photos été 写真")), true},
      {dir_.File("x.png"), true},
      {deep, true},
      {dir_.File("photo.png"), false},
      {dir_.File("missing"), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDirectory(c.Name), c.Folder) << c.Name;
}

}  // namespace
}  // namespace korvane::test
