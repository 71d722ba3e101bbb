// Name parts, the extension change and the search for a free name.
#include "output_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "current_dir_guard.h"
#include "save_output_image.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

// One name and the parts it must split into. In each case the three parts joined in order give the
// name back, so the directory keeps its trailing slash and the extension its leading dot.
struct TSplitCase {
  const char* Name;
  const char* Directory;
  const char* Base;
  const char* Extension;
};

class NameSplit : public testing::TestWithParam<TSplitCase> {};

TEST_P(NameSplit, Parts) {
  const TSplitCase& c = GetParam();
  const TNameParts parts = SplitFileName(c.Name);
  EXPECT_EQ(parts.Directory, c.Directory);
  EXPECT_EQ(parts.Base, c.Base);
  EXPECT_EQ(parts.Extension, c.Extension);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameSplit,
    testing::Values(TSplitCase{"/pics/photo.jpg", "/pics/", "photo", ".jpg"},
                    TSplitCase{"/pics.old/photo", "/pics.old/", "photo", ""},
                    TSplitCase{"photo", "", "photo", ""}, TSplitCase{"photo.", "", "photo", "."},
                    TSplitCase{"/a/b.c.d", "/a/", "b.c", ".d"},
                    TSplitCase{"/a/.hidden", "/a/", "", ".hidden"},
                    TSplitCase{"dir/", "dir/", "", ""},
                    TSplitCase{"/photo[1].gif", "/", "photo[1]", ".gif"},
                    // Backslashes are ordinary characters in Linux names.
                    TSplitCase{"C:\\pics\\photo.jpg", "", "C:\\pics\\photo", ".jpg"}));

struct TExtCase {
  const char* Name;
  const char* Extension;
  const char* Changed;
};

class ExtensionChange : public testing::TestWithParam<TExtCase> {};

TEST_P(ExtensionChange, Result) {
  EXPECT_EQ(ChangeFileExt(GetParam().Name, GetParam().Extension), GetParam().Changed);
}

// Only the last extension is replaced, so a.tar.gz becomes a.tar.gif. A lone final dot is
// replaced, not doubled.
INSTANTIATE_TEST_SUITE_P(Names, ExtensionChange,
                         testing::Values(TExtCase{"/pics/photo.jpg", ".gif", "/pics/photo.gif"},
                                         TExtCase{"/pics/photo.png", ".png", "/pics/photo.png"},
                                         TExtCase{"/pics/photo", ".gif", "/pics/photo.gif"},
                                         TExtCase{"/pics.old/photo", ".gif", "/pics.old/photo.gif"},
                                         TExtCase{"screenshot.bmp", ".png", "screenshot.png"},
                                         TExtCase{"photo.", ".gif", "photo.gif"},
                                         TExtCase{"a.tar.gz", ".gif", "a.tar.gif"}));

class UniqueName : public testing::Test {
 protected:
  // googletest builds a new fixture for each test, so a file made in one test cannot make a name
  // taken in another.
  TTempDir dir_;
};

TEST_F(UniqueName, FreeNameStaysAsItIs) {
  EXPECT_EQ(UniqueFileName(dir_.File("photo.gif")), dir_.File("photo.gif"));
}

TEST_F(UniqueName, CounterSkipsEveryTakenName) {
  WriteFileBytes(dir_.File("photo.gif"), "");
  EXPECT_EQ(UniqueFileName(dir_.File("photo.gif")), dir_.File("photo[1].gif"));
  WriteFileBytes(dir_.File("photo[1].gif"), "");
  EXPECT_EQ(UniqueFileName(dir_.File("photo.gif")), dir_.File("photo[2].gif"));
}

// The counter is added to the whole base photo[1]; it is not raised to photo[2].
TEST_F(UniqueName, CounterInTheNameIsNotRecognised) {
  WriteFileBytes(dir_.File("photo[1].gif"), "");
  EXPECT_EQ(UniqueFileName(dir_.File("photo[1].gif")), dir_.File("photo[1][1].gif"));
}

TEST_F(UniqueName, NameWithoutExtensionGetsTheCounterAtTheEnd) {
  WriteFileBytes(dir_.File("photo"), "");
  EXPECT_EQ(UniqueFileName(dir_.File("photo")), dir_.File("photo[1]"));
}

// The name comes back unchanged, which leaves it to the write itself to fail on the directory.
TEST_F(UniqueName, DirectoryIsNotTaken) {
  std::filesystem::create_directory(dir_.File("photo.gif"));
  EXPECT_EQ(UniqueFileName(dir_.File("photo.gif")), dir_.File("photo.gif"));
}

// The link's target is never created, so a lookup that followed the link would report the name as
// free.
TEST_F(UniqueName, LinkIsTakenEvenWhenDangling) {
  std::filesystem::create_symlink(dir_.File("nowhere"), dir_.File("photo.gif"));
  EXPECT_EQ(UniqueFileName(dir_.File("photo.gif")), dir_.File("photo[1].gif"));
}

// One parent is missing and the other is a plain file. Both lookups must end in the unchanged
// name, not in an error.
TEST_F(UniqueName, NamesThatCannotExistAreFree) {
  WriteFileBytes(dir_.File("plain"), "");
  EXPECT_EQ(UniqueFileName(dir_.File("gone/photo.gif")), dir_.File("gone/photo.gif"));
  EXPECT_EQ(UniqueFileName(dir_.File("plain/photo.gif")), dir_.File("plain/photo.gif"));
  EXPECT_EQ(UniqueFileName(""), "");
}

TEST_F(UniqueName, RelativeNamesAreLookedUpInTheCurrentDirectory) {
  // Destroyed at the end of the body, so the old current directory is back before the fixture
  // removes dir_.
  const TCurrentDirGuard inside(dir_.Path());
  WriteFileBytes("screenshot.gif", "");
  EXPECT_EQ(UniqueFileName("screenshot.gif"), "screenshot[1].gif");
}

}  // namespace
}  // namespace korvane::test
