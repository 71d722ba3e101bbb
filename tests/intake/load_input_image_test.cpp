// The entry point: which decoder a name chooses, what is logged and when,
// and what an unreadable file or an empty clipboard does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "errors.h"
#include "extension_key.h"
#include "file_bytes.h"
#include "load_input_image.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "test_data_path.h"

namespace korvane::test {
namespace {

struct TKeyCase {
  const char* Name;
  const char* Key;
};

TEST(ExtensionKey, IsTheLowerCasedTailAfterTheLastDotOfTheFilePart) {
  const TKeyCase cases[] = {
      {"photo.PNG", "png"},
      {"/pics/photo.Jpeg", "jpeg"},
      {"archive.bmp.txt", "txt"},
      {"photo.", ""},
      {"", ""},
      {"photo", ""},
      {".bmp", "bmp"},
      {"photo.jpe", "jpe"},
      {"/a.b/c.d/photo.GIF", "gif"},
      // Only A-Z are lower-cased; other bytes, such as UTF-8 letters, stay.
      {"photo.\xC3\x84PNG", "\xC3\x84png"},
#ifdef _WIN32
      {"C:\\pics.old\\photo", ""},
      {"C:photo.BMP", "bmp"},
      {"C:archive.", ""},
      // Windows takes a slash for a backslash: a dot before either is a
      // folder's.
      {"C:/pics.old/photo", ""},
      {"/pics.png/photo", ""},
      {"C:/pics/photo.Png", "png"},
      {"C:\\a.b/c", ""},
#else
      {"/pics.old/photo", ""},
      // Backslash and colon are ordinary characters of a Linux file name.
      {"pics.old\\photo", "old\\photo"},
      {"c:photo.BMP", "bmp"},
#endif
  };
  for (const TKeyCase& c : cases) EXPECT_EQ(ExtensionKey(c.Name), c.Key) << c.Name;
}

class LoadInputImageTest : public testing::Test {
 protected:
  // Copies a test data file into the temporary folder under a new name.
  std::string Place(std::string_view testData, const std::string& name) {
    const std::filesystem::path path = dir_.File(name);
    std::filesystem::create_directories(path.parent_path());
    return CopyTestData(testData, path.string());
  }

  TTempDir dir_;
  TRecordingHost host_;
};

TEST_F(LoadInputImageTest, UpperCaseExtensionsChooseTheirDecoder) {
  for (const auto& [data, name, format] :
       {std::tuple{"pngsuite/basn3p08.png", "photo.PNG", TPixelFormat::pf8bit},
        std::tuple{"jpeg/rgb.jpg", "photo.JPG", TPixelFormat::pf24bit},
        std::tuple{"jpeg/jpg-gray.jpg", "photo.JpEg", TPixelFormat::pf8bit},
        std::tuple{"bmpsuite/g/rgb16.bmp", "photo.Bmp", TPixelFormat::pf15bit}}) {
    const std::string path = Place(data, name);
    host_.Lines.clear();
    const TBitmap image = LoadInputImage(path, host_);
    EXPECT_EQ(image.PixelFormat(), format) << name;
    EXPECT_EQ(host_.Lines, std::vector<std::string>{"Input: " + path});
  }
}

// Names without a decoder key are not even opened: none of these files
// exists, and still each gives an empty image and its log line.
TEST_F(LoadInputImageTest, NamesWithoutADecoderKeyReadNothing) {
  for (const char* name :
       {"pics.old/photo", "archive.bmp.txt", "photo.", "photo.jpe", "photo.gif", "photo.tif"}) {
    const std::string path = dir_.File(name);
    host_.Lines.clear();
    const TBitmap image = LoadInputImage(path, host_);
    EXPECT_TRUE(image.Empty()) << name;
    EXPECT_EQ(image.PixelFormat(), TPixelFormat::pfDevice) << name;
    EXPECT_EQ(host_.Lines, std::vector<std::string>{"Input: " + path});
  }
}

TEST_F(LoadInputImageTest, ContentOfAnotherFormatIsNotRecognisedByItsBytes) {
  // A BMP file under a .txt name is skipped like any .txt file.
  const std::string skipped = Place("bmpsuite/g/pal8.bmp", "archive.bmp.txt");
  EXPECT_TRUE(LoadInputImage(skipped, host_).Empty());

  // A JPEG file named .png fails in the PNG decoder, with no log line.
  host_.Lines.clear();
  const std::string path = Place("jpeg/rgb.jpg", "photo.png");
  try {
    LoadInputImage(path, host_);
    FAIL() << "decoded";
  } catch (const TDecodeError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": not a PNG file (bad signature)");
  }
  EXPECT_TRUE(host_.Lines.empty());
}

TEST_F(LoadInputImageTest, MissingFileFailsNamingTheFileAndTheReason) {
  const std::string missing = dir_.File("missing.png");
  try {
    LoadInputImage(missing, host_);
    ADD_FAILURE() << missing << " was read";
  } catch (const TFileError& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message.starts_with(missing + ": cannot open: ")) << message;
  }
  EXPECT_TRUE(host_.Lines.empty());
}

// A folder named like an image is a folder like any other: nothing is read,
// and it comes back empty, as a name that no decoder takes does, for the
// flow to skip as a folder. Reading it directly is refused as what it is.
TEST_F(LoadInputImageTest, FolderNamedLikeAnImageIsNotRead) {
  std::vector<std::string> logged;
  for (const char* name : {"folder.jpg", "x.png", "y.BMP"}) {
    const std::string folder = dir_.File(name);
    std::filesystem::create_directory(folder);
    const TBitmap image = LoadInputImage(folder, host_);
    EXPECT_TRUE(image.Empty()) << folder;
    EXPECT_EQ(image.PixelFormat(), TPixelFormat::pfDevice) << folder;
    logged.push_back("Input: " + folder);
    try {
      ReadFileBytes(folder, nullptr);
      ADD_FAILURE() << folder << " was read";
    } catch (const TFileError& e) {
      EXPECT_EQ(std::string(e.what()), folder + ": not a regular file (a folder)");
    }
  }
  EXPECT_EQ(host_.Lines, logged);
}

// A file of many MiB comes in piece by piece, with the host's events given
// between the pieces, and arrives whole and unchanged.
TEST_F(LoadInputImageTest, ALargeFileGivesTheHostItsEventsWhileItIsRead) {
  TRecordingHost host;
  std::vector<uint8_t> content((std::size_t{40} << 20) + 5);
  std::mt19937 random(7);
  for (uint8_t& byte : content) byte = static_cast<uint8_t>(random());
  const std::string name = dir_.File("large.png");
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));

  EXPECT_EQ(ReadFileBytes(name, &host), content);
  EXPECT_GE(host.ProcessMessagesCalls, 4);
  EXPECT_EQ(ReadFileBytes(name), content);

  // A small file is read at once: the host sees no events from it.
  host.ProcessMessagesCalls = 0;
  const std::string small = dir_.File("small.png");
  std::ofstream(small, std::ios::binary).write("abc", 3);
  EXPECT_EQ(ReadFileBytes(small, &host), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(host.ProcessMessagesCalls, 0);
}

TEST_F(LoadInputImageTest, TheClipboardIsReadForAnEmptyName) {
  TBitmap clip(3, 2, TPixelFormat::pf24bit);
  clip.ScanLine(1)[2] = 77;
  host_.Clipboard = clip.Clone();
  const TBitmap image = LoadInputImage("", host_);
  EXPECT_EQ(host_.ClipboardReads, 1);
  EXPECT_EQ(image.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(image.ScanLine(1)[2], 77);
  EXPECT_EQ(host_.Lines, std::vector<std::string>{"Input: <ClipBoard>"});
}

TEST_F(LoadInputImageTest, AnEmptyClipboardFailsWithoutALogLine) {
  EXPECT_THROW(LoadInputImage("", host_), TClipboardError);
  EXPECT_TRUE(host_.Lines.empty());
}

// A sparse file: its size is refused before a byte of it is read.
TEST_F(LoadInputImageTest, FilesAboveTheSizeLimitAreRefusedUnread) {
  const std::filesystem::path path = dir_.File("huge.png");
  { std::ofstream create(path); }
  std::filesystem::resize_file(path, (uint64_t{2} << 30) + 1);
  try {
    LoadInputImage(path.string(), host_);
    FAIL() << "read";
  } catch (const TFileError& e) {
    EXPECT_NE(std::string(e.what()).find("2 GiB"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace korvane::test
