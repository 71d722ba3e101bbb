// Whole writes: format choice, the output name beside the input or in the
// current directory, the log line, and what is left on disk when a write
// cannot be done.
#include "save_output_image.h"

#include <gtest/gtest.h>

#include "errors.h"
#include "gif_writer.h"
#include "output_test_support.h"
#include "png_writer.h"

namespace korvane::test {
namespace {

TBitmap SmallImage() {
  return MakeIndexed(6, 4, TPixelFormat::pf8bit, PatternIndices(6, 4, 16), DistinctTable(256));
}

class SaveOutput : public testing::Test {
 protected:
  // Saves SmallImage for the input name and returns the log.
  std::vector<std::string> Save(const std::string& input, TFormatChoice format) {
    TRecordingHost host(format);
    SaveOutputImage(input, SmallImage(), host);
    return host.lines;
  }

  TTempDir dir_;
};

using Lines = std::vector<std::string>;
using Names = std::vector<std::string>;

TEST_F(SaveOutput, GifBesideTheInput) {
  EXPECT_EQ(Save(dir_ / "photo.jpg", TFormatChoice::Gif), Lines{"Output: " + dir_ / "photo.gif"});
  EXPECT_EQ(ReadFile(dir_ / "photo.gif"), EncodeGif(SmallImage()));
}

TEST_F(SaveOutput, PngBesideTheInput) {
  EXPECT_EQ(Save(dir_ / "photo.jpg", TFormatChoice::Png), Lines{"Output: " + dir_ / "photo.png"});
  EXPECT_EQ(ReadFile(dir_ / "photo.png"), EncodePng(SmallImage()));
}

TEST_F(SaveOutput, TakenNamesGetTheNextCounter) {
  WriteFile(dir_ / "photo.gif", "zero");
  WriteFile(dir_ / "photo[1].gif", "one");
  EXPECT_EQ(Save(dir_ / "photo.jpg", TFormatChoice::Gif),
            Lines{"Output: " + dir_ / "photo[2].gif"});
  EXPECT_EQ(ReadText(dir_ / "photo.gif"), "zero");
  EXPECT_EQ(ReadText(dir_ / "photo[1].gif"), "one");
}

TEST_F(SaveOutput, PngInputIsNotReplaced) {
  WriteFile(dir_ / "photo.png", "input");
  EXPECT_EQ(Save(dir_ / "photo.png", TFormatChoice::Png),
            Lines{"Output: " + dir_ / "photo[1].png"});
  EXPECT_EQ(ReadText(dir_ / "photo.png"), "input");
}

TEST_F(SaveOutput, InputWithoutExtension) {
  EXPECT_EQ(Save(dir_ / "photo", TFormatChoice::Gif), Lines{"Output: " + dir_ / "photo.gif"});
}

TEST_F(SaveOutput, DotInTheDirectoryIsNoExtension) {
  std::filesystem::create_directory(dir_ / "pics.old");
  // With the system's own separator: a backslash on Windows.
  const std::string input = (dir_.Path() / "pics.old" / "photo").string();
  EXPECT_EQ(Save(input, TFormatChoice::Gif), Lines{"Output: " + input + ".gif"});
  EXPECT_EQ(dir_.Entries(), Names{"pics.old"});
}

TEST_F(SaveOutput, CounterInTheInputNameIsKept) {
  WriteFile(dir_ / "photo[1].gif", "");
  EXPECT_EQ(Save(dir_ / "photo[1].jpg", TFormatChoice::Gif),
            Lines{"Output: " + dir_ / "photo[1][1].gif"});
}

TEST_F(SaveOutput, ClipboardWritesScreenshotInTheCurrentDirectory) {
  const TCurrentDirGuard inside(dir_.Path());
  EXPECT_EQ(Save("", TFormatChoice::Gif), Lines{"Output: screenshot.gif"});
  EXPECT_EQ(Save("", TFormatChoice::Gif), Lines{"Output: screenshot[1].gif"});
  EXPECT_EQ(Save("", TFormatChoice::Png), Lines{"Output: screenshot.png"});
  EXPECT_EQ(dir_.Entries(), (Names{"screenshot.gif", "screenshot.png", "screenshot[1].gif"}));
}

TEST_F(SaveOutput, NeitherFormatWritesNothing) {
  EXPECT_TRUE(Save(dir_ / "photo.jpg", TFormatChoice::Neither).empty());
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(SaveOutput, DirectoryOfTheOutputNameFailsUnlogged) {
  std::filesystem::create_directory(dir_ / "photo.gif");
  TRecordingHost host(TFormatChoice::Gif);
  EXPECT_THROW(SaveOutputImage(dir_ / "photo.jpg", SmallImage(), host), TFileError);
  EXPECT_TRUE(host.lines.empty());
  EXPECT_EQ(dir_.Entries(), Names{"photo.gif"});
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "photo.gif"));
}

TEST_F(SaveOutput, UnwritableLocationFailsUnlogged) {
  WriteFile(dir_ / "plain", "");
  const std::pair<std::string, std::string> cases[] = {
      {dir_ / "gone/photo.jpg", dir_ / "gone/photo.png: cannot create the file"},
      {dir_ / "plain/photo.jpg", dir_ / "plain/photo.png: cannot create the file"}};
  for (const auto& [input, message] : cases) {
    TRecordingHost host(TFormatChoice::Png);
    try {
      SaveOutputImage(input, SmallImage(), host);
      ADD_FAILURE() << "no error for " << input;
    } catch (const TFileError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
    }
    EXPECT_TRUE(host.lines.empty());
  }
  EXPECT_EQ(dir_.Entries(), Names{"plain"});
}

TEST_F(SaveOutput, EmptyImageAsGifIsHeaderScreenAndTrailer) {
  TRecordingHost host(TFormatChoice::Gif);
  SaveOutputImage(dir_ / "notes.txt", TBitmap(), host);
  EXPECT_EQ(host.lines, Lines{"Output: " + dir_ / "notes.gif"});
  EXPECT_EQ(ReadFile(dir_ / "notes.gif").size(), 14u);
}

TEST_F(SaveOutput, EmptyImageAsPngFailsWithoutAFile) {
  TRecordingHost host(TFormatChoice::Png);
  try {
    SaveOutputImage(dir_ / "notes.txt", TBitmap(), host);
    FAIL() << "no error";
  } catch (const TEncodeError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(dir_ / "notes.png: ", 0), 0u) << error.what();
  }
  EXPECT_TRUE(host.lines.empty());
  EXPECT_TRUE(dir_.Entries().empty());
}

}  // namespace
}  // namespace korvane::test
