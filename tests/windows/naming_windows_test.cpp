// Names as Windows reads them: a backslash, a slash or a drive colon ends a
// folder part, so a dot before any of them is not an extension's.
#include <gtest/gtest.h>

#include <algorithm>

#include "extension_key.h"
#include "folders.h"
#include "name_lookup.h"
#include "output_name.h"
#include "path_syntax.h"
#include "save_output_image.h"
#include "temp_dir.h"
#include "whole_files.h"
#include "wide_text.h"

namespace korvane::test {
namespace {

// The same path written with slashes, as a user may type it.
std::string WithSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

TEST(WindowsNames, PathPartsSplitAtBackslashSlashAndDriveColon) {
  const struct {
    const char* Name;
    const char* Directory;
    const char* File;
  } cases[] = {
      {"C:\\pics\\photo.png", "C:\\pics\\", "photo.png"},
      {"C:/pics/photo.png", "C:/pics/", "photo.png"},
      {"/pics/photo.png", "/pics/", "photo.png"},
      {"C:\\a/b\\photo", "C:\\a/b\\", "photo"},
      {"C:photo.png", "C:", "photo.png"},
      {"\\\\server\\share/photo.png", "\\\\server\\share/", "photo.png"},
      {"photo.png", "", "photo.png"},
      {"pics/", "pics/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryPart(c.Name), c.Directory) << c.Name;
    EXPECT_EQ(FilePart(c.Name), c.File) << c.Name;
  }
}

TEST(WindowsNames, ExtensionChangeStopsAtEveryDelimiter) {
  const struct {
    const char* Name;
    const char* Changed;
  } cases[] = {
      {"C:\\pics\\photo.png", "C:\\pics\\photo.gif"},
      {"C:\\pics.old\\photo", "C:\\pics.old\\photo.gif"},
      {"C:photo.BMP", "C:photo.gif"},
      {"C:photo", "C:photo.gif"},
      {"D:\\a.b\\c.d\\photo.jpeg", "D:\\a.b\\c.d\\photo.gif"},
      {"\\\\server\\share.x\\photo", "\\\\server\\share.x\\photo.gif"},
      // A slash ends a folder as a backslash does.
      {"C:/pics.old/photo", "C:/pics.old/photo.gif"},
      {"/pics.old/photo", "/pics.old/photo.gif"},
      {"C:/pics/photo.jpg", "C:/pics/photo.gif"},
      {"C:\\x.y/photo", "C:\\x.y/photo.gif"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.Name, ".gif"), c.Changed) << c.Name;
}

TEST(WindowsNames, NamePartsSplitAtTheLastDelimiter) {
  const TNameParts parts = SplitFileName("C:\\pics.old\\photo.tar.png");
  EXPECT_EQ(parts.Directory, "C:\\pics.old\\");
  EXPECT_EQ(parts.Base, "photo.tar");
  EXPECT_EQ(parts.Extension, ".png");
  const TNameParts drive = SplitFileName("C:photo.png");
  EXPECT_EQ(drive.Directory, "C:");
  EXPECT_EQ(drive.Base, "photo");
  const TNameParts slashes = SplitFileName("C:/x.y/photo");
  EXPECT_EQ(slashes.Directory, "C:/x.y/");
  EXPECT_EQ(slashes.Base, "photo");
  EXPECT_EQ(slashes.Extension, "");
}

TEST(WindowsNames, CounterGoesBeforeTheExtensionOfTheFilePart) {
  TTempDir dir;
  MakeFolder(dir.File("a.b"));
  WriteFileBytes(dir.File("a.b\\photo.gif"), Bytes("taken"));
  EXPECT_EQ(UniqueFileName(dir.File("a.b\\photo.gif")), dir.File("a.b\\photo[1].gif"));
  // Names differ from existing ones only in letter case: the same file here.
  EXPECT_EQ(UniqueFileName(dir.File("a.b\\PHOTO.GIF")), dir.File("a.b\\PHOTO[1].GIF"));
  // The same folder named with slashes: the counter still follows the file
  // part's base, and the taken name is found where it is.
  const std::string slashes = WithSlashes(dir.File("a.b/photo.gif"));
  EXPECT_EQ(UniqueFileName(slashes), WithSlashes(dir.File("a.b/photo[1].gif")));
  WriteFileBytes(dir.File("a.b\\photo"), Bytes("taken"));
  EXPECT_EQ(UniqueFileName(WithSlashes(dir.File("a.b/photo"))),
            WithSlashes(dir.File("a.b/photo[1]")));
}

// The listing is that of the name's own folder, however the name is written.
TEST(WindowsNames, ListingLookupFindsTheFileInItsOwnFolder) {
  TTempDir dir;
  MakeFolder(dir.File("x.y"));
  WriteFileBytes(dir.File("x.y\\photo.gif"), Bytes("taken"));
  MakeFolder(dir.File("x.y\\dir.gif"));
  EXPECT_TRUE(IsTakenInListing(dir.File("x.y\\photo.gif")));
  EXPECT_TRUE(IsTakenInListing(WithSlashes(dir.File("x.y/photo.gif"))));
  EXPECT_FALSE(IsTakenInListing(WithSlashes(dir.File("x.y/dir.gif"))));
  EXPECT_FALSE(IsTakenInListing(WithSlashes(dir.File("x.y/other.gif"))));
}

// A bare name is looked up in the current folder.
TEST(WindowsNames, ListingLookupOfABareNameReadsTheCurrentFolder) {
  TTempDir dir;
  WriteFileBytes(dir.File("photo.gif"), Bytes("taken"));
  wchar_t previous[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, previous);
  ASSERT_TRUE(length > 0 && length <= MAX_PATH);
  ASSERT_TRUE(SetCurrentDirectoryW(SystemPath(dir.Path()).c_str()));
  const bool found = IsTakenInListing("photo.gif");
  const bool other = IsTakenInListing("other.gif");
  SetCurrentDirectoryW(previous);
  EXPECT_TRUE(found);
  EXPECT_FALSE(other);
}

TEST(WindowsNames, DecoderKeyIgnoresDotsInFolderNames) {
  EXPECT_EQ(ExtensionKey("C:\\pics.png\\photo"), "");
  EXPECT_EQ(ExtensionKey("C:photo.JPG"), "jpg");
  EXPECT_EQ(ExtensionKey("C:\\pics\\photo.Bmp"), "bmp");
  EXPECT_EQ(ExtensionKey("C:/pics.png/photo"), "");
  EXPECT_EQ(ExtensionKey("/x.y/photo.JPG"), "jpg");
}

// Folders are told by the system, with any characters in their names and
// beyond the classic path limit.
TEST(WindowsNames, IsDirectoryAsksTheSystem) {
  TTempDir dir;
  MakeFolder(dir.File("Photos été 写真"));
  MakeFolder(dir.File("x.png"));
  WriteFileBytes(dir.File("photo.png"), Bytes("file"));
  std::string deep = dir.Path();
  while (deep.size() < 300) {
    deep += "\\フォルダ-été-0123456789";
    MakeFolder(deep);
  }
  EXPECT_TRUE(IsDirectory(dir.File("Photos été 写真")));
  EXPECT_TRUE(IsDirectory(WithSlashes(dir.File("Photos été 写真"))));
  EXPECT_TRUE(IsDirectory(dir.File("x.png")));
  EXPECT_TRUE(IsDirectory(deep));
  EXPECT_FALSE(IsDirectory(dir.File("photo.png")));
  EXPECT_FALSE(IsDirectory(dir.File("missing")));
  EXPECT_FALSE(IsDirectory(""));
}

}  // namespace
}  // namespace korvane::test
