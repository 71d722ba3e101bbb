// The one path rule every part splits names by: where the file part
// begins, the folder part up to and including the last delimiter, and the
// extension's dot, which a folder's name never holds. One table for both
// systems, with the rows that only one system reads so.
#include "path_syntax.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

constexpr std::size_t kNone = std::string::npos;

TEST(PathSyntax, FolderFileAndExtensionParts) {
  const struct {
    const char* Name;
    const char* Directory;
    const char* File;
    std::size_t Dot;
  } cases[] = {
      {"/pics/photo.png", "/pics/", "photo.png", 11},
      {"/pics.old/photo", "/pics.old/", "photo", kNone},
      {"/a.b/c.d/photo.tar.gz", "/a.b/c.d/", "photo.tar.gz", 18},
      {"photo.png", "", "photo.png", 5},
      {"photo", "", "photo", kNone},
      {"photo.", "", "photo.", 5},
      {".hidden", "", ".hidden", 0},
      {"pics/", "pics/", "", kNone},
      {"", "", "", kNone},
#ifdef _WIN32
      // A backslash, a slash and the drive colon each end a folder part.
      {"C:\\pics\\photo.png", "C:\\pics\\", "photo.png", 13},
      {"C:/pics/photo.png", "C:/pics/", "photo.png", 13},
      {"C:\\a/b\\photo", "C:\\a/b\\", "photo", kNone},
      {"C:photo.png", "C:", "photo.png", 7},
      {"C:\\pics.old\\photo", "C:\\pics.old\\", "photo", kNone},
      {"\\\\server\\share/photo.png", "\\\\server\\share/", "photo.png", 20},
      {"\\\\server\\share.x\\photo", "\\\\server\\share.x\\", "photo", kNone},
#else
      // A backslash and a colon are ordinary characters of a file name.
      {"C:\\pics\\photo.png", "", "C:\\pics\\photo.png", 13},
      {"pics.old\\photo", "", "pics.old\\photo", 4},
      {"c:photo.BMP", "", "c:photo.BMP", 7},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryPart(c.Name), c.Directory) << c.Name;
    EXPECT_EQ(FilePart(c.Name), c.File) << c.Name;
    EXPECT_EQ(FilePartStart(c.Name), std::string(c.Directory).size()) << c.Name;
    EXPECT_EQ(ExtensionDot(c.Name), c.Dot) << c.Name;
  }
}

TEST(PathSyntax, DelimitersAreTheSystemsOwn) {
#ifdef _WIN32
  EXPECT_EQ(PathDelimiters(), "\\/:");
#else
  EXPECT_EQ(PathDelimiters(), "/");
#endif
}

}  // namespace
}  // namespace korvane
