// Names as Windows writes them: a backslash or a drive colon ends a folder
// part, so a dot before either is not an extension's.
#include <gtest/gtest.h>

#include "extension_key.h"
#include "folders.h"
#include "output_name.h"
#include "save_output_image.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

TEST(WindowsNames, ExtensionChangeStopsAtBackslashAndDriveColon) {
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
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.Name, ".gif"), c.Changed) << c.Name;
}

TEST(WindowsNames, NamePartsSplitAtTheLastBackslashOrColon) {
  const TNameParts parts = SplitFileName("C:\\pics.old\\photo.tar.png");
  EXPECT_EQ(parts.Directory, "C:\\pics.old\\");
  EXPECT_EQ(parts.Base, "photo.tar");
  EXPECT_EQ(parts.Extension, ".png");
  const TNameParts drive = SplitFileName("C:photo.png");
  EXPECT_EQ(drive.Directory, "C:");
  EXPECT_EQ(drive.Base, "photo");
}

TEST(WindowsNames, CounterGoesBeforeTheExtensionOfTheFilePart) {
  TTempDir dir;
  MakeFolder(dir.File("a.b"));
  WriteFileBytes(dir.File("a.b\\photo.gif"), Bytes("taken"));
  EXPECT_EQ(UniqueFileName(dir.File("a.b\\photo.gif")), dir.File("a.b\\photo[1].gif"));
  // Names differ from existing ones only in letter case: the same file here.
  EXPECT_EQ(UniqueFileName(dir.File("a.b\\PHOTO.GIF")), dir.File("a.b\\PHOTO[1].GIF"));
}

TEST(WindowsNames, DecoderKeyIgnoresDotsInFolderNames) {
  EXPECT_EQ(ExtensionKey("C:\\pics.png\\photo"), "");
  EXPECT_EQ(ExtensionKey("C:photo.JPG"), "jpg");
  EXPECT_EQ(ExtensionKey("C:\\pics\\photo.Bmp"), "bmp");
}

}  // namespace
}  // namespace korvane::test
