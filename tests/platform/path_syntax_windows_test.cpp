// The path rule where the program meets it on Windows: a backslash, a slash
// or a drive colon ends a folder part, so a dot before any of them is not an
// extension's, for the output's new extension, its counter and the
// decoder's key alike. The rule's own table is in path_syntax_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>

#include "extension_key.h"
#include "folders.h"
#include "output_name.h"
#include "save_output_image.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

// The same path written with slashes, as a user may type it.
std::string WithSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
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

TEST(WindowsNames, DecoderKeyIgnoresDotsInFolderNames) {
  EXPECT_EQ(ExtensionKey("C:\\pics.png\\photo"), "");
  EXPECT_EQ(ExtensionKey("C:photo.JPG"), "jpg");
  EXPECT_EQ(ExtensionKey("C:\\pics\\photo.Bmp"), "bmp");
  EXPECT_EQ(ExtensionKey("C:/pics.png/photo"), "");
  EXPECT_EQ(ExtensionKey("/x.y/photo.JPG"), "jpg");
}

}  // namespace
}  // namespace korvane::test
