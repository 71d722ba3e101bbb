// Whole writes: format choice, the output name beside the input or in the
// current directory, the log line, and what is left on disk when a write
// cannot be done.
#include "save_output_image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "current_dir_guard.h"
#include "errors.h"
#include "gif_writer.h"
#include "indexed_images.h"
#include "png_writer.h"
#include "recording_host.h"
#include "temp_dir.h"
#include "whole_files.h"

namespace korvane::test {
namespace {

using enum TSettingItem;

// Built from fixed indices and a fixed table, so encoding a second copy gives the bytes that a
// saved file is compared with.
TBitmap SmallImage() {
  return MakeIndexed(6, 4, TPixelFormat::pf8bit, PatternIndices(6, 4, 16), DistinctTable(256));
}

class SaveOutput : public testing::Test {
 protected:
  // Saves SmallImage for the input name and returns the log.
  std::vector<std::string> Save(const std::string& input, const std::set<TSettingItem>& formats) {
    // A new host for each call, so the returned log holds the lines of this save alone.
    TRecordingHost host;
    host.Checked = formats;
    SaveOutputImage(input, SmallImage(), host);
    return host.Lines;
  }

  TTempDir dir_;
};

using Lines = std::vector<std::string>;
using Names = std::vector<std::string>;

// The input file is never created: the output name is worked out from the input's name only. The
// expected bytes come from the writer itself, so this checks that they reach the disk unchanged,
// not that the encoding is right.
TEST_F(SaveOutput, GifBesideTheInput) {
  EXPECT_EQ(Save(dir_.File("photo.jpg"), {Gif}), Lines{"Output: " + dir_.File("photo.gif")});
  EXPECT_EQ(ReadFileBytes(dir_.File("photo.gif")), EncodeGif(SmallImage()));
}

TEST_F(SaveOutput, PngBesideTheInput) {
  EXPECT_EQ(Save(dir_.File("photo.jpg"), {Png}), Lines{"Output: " + dir_.File("photo.png")});
  EXPECT_EQ(ReadFileBytes(dir_.File("photo.png")), EncodePng(SmallImage()));
}

// The search goes from photo.gif over photo[1].gif to photo[2].gif. The old contents are read back
// to show that neither taken file was written to.
TEST_F(SaveOutput, TakenNamesGetTheNextCounter) {
  WriteFileBytes(dir_.File("photo.gif"), "zero");
  WriteFileBytes(dir_.File("photo[1].gif"), "one");
  EXPECT_EQ(Save(dir_.File("photo.jpg"), {Gif}), Lines{"Output: " + dir_.File("photo[2].gif")});
  EXPECT_EQ(ReadFileText(dir_.File("photo.gif")), "zero");
  EXPECT_EQ(ReadFileText(dir_.File("photo[1].gif")), "one");
}

// Changing .png to .png gives the input's own name, so only the search for a free name keeps the
// input from being overwritten.
TEST_F(SaveOutput, PngInputIsNotReplaced) {
  WriteFileBytes(dir_.File("photo.png"), "input");
  EXPECT_EQ(Save(dir_.File("photo.png"), {Png}), Lines{"Output: " + dir_.File("photo[1].png")});
  EXPECT_EQ(ReadFileText(dir_.File("photo.png")), "input");
}

TEST_F(SaveOutput, InputWithoutExtension) {
  EXPECT_EQ(Save(dir_.File("photo"), {Gif}), Lines{"Output: " + dir_.File("photo.gif")});
}

TEST_F(SaveOutput, DotInTheDirectoryIsNoExtension) {
  std::filesystem::create_directory(dir_.File("pics.old"));
  // With the system's own separator: a backslash on Windows.
  const std::string input = (std::filesystem::path(dir_.File("pics.old")) / "photo").string();
  // Had the last dot of the whole path been used, the output would be pics.gif next to the
  // directory, and the list of entries below would show it.
  EXPECT_EQ(Save(input, {Gif}), Lines{"Output: " + input + ".gif"});
  EXPECT_EQ(dir_.Entries(), Names{"pics.old"});
}

TEST_F(SaveOutput, CounterInTheInputNameIsKept) {
  WriteFileBytes(dir_.File("photo[1].gif"), "");
  EXPECT_EQ(Save(dir_.File("photo[1].jpg"), {Gif}),
            Lines{"Output: " + dir_.File("photo[1][1].gif")});
}

// Logged by its full path: a user who started the window from the desktop
// would not know which folder a bare "screenshot.gif" is in.
TEST_F(SaveOutput, ClipboardWritesScreenshotInTheCurrentDirectory) {
  // An empty input name stands for the clipboard, so the current directory decides where the file
  // goes.
  const TCurrentDirGuard inside(dir_.Path());
  EXPECT_EQ(Save("", {Gif}), Lines{"Output: " + dir_.File("screenshot.gif")});
  EXPECT_EQ(Save("", {Gif}), Lines{"Output: " + dir_.File("screenshot[1].gif")});
  // Counters belong to the full output name: two GIFs exist by now, yet the first PNG gets none.
  EXPECT_EQ(Save("", {Png}), Lines{"Output: " + dir_.File("screenshot.png")});
  // The names are sorted and '.' comes before '[', so the counted name is last. The extra
  // parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ(dir_.Entries(), (Names{"screenshot.gif", "screenshot.png", "screenshot[1].gif"}));
}

TEST_F(SaveOutput, NeitherFormatWritesNothing) {
  EXPECT_TRUE(Save(dir_.File("photo.jpg"), {}).empty());
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(SaveOutput, DirectoryOfTheOutputNameFailsUnlogged) {
  std::filesystem::create_directory(dir_.File("photo.gif"));
  TRecordingHost host;
  host.Checked = {Gif};
  EXPECT_THROW(SaveOutputImage(dir_.File("photo.jpg"), SmallImage(), host), TFileError);
  EXPECT_TRUE(host.Lines.empty());
  EXPECT_EQ(dir_.Entries(), Names{"photo.gif"});
  EXPECT_TRUE(std::filesystem::is_empty(dir_.File("photo.gif")));
}

TEST_F(SaveOutput, UnwritableLocationFailsUnlogged) {
  WriteFileBytes(dir_.File("plain"), "");
  const std::pair<std::string, std::string> cases[] = {
      {dir_.File("gone/photo.jpg"), dir_.File("gone/photo.png: cannot create the file")},
      {dir_.File("plain/photo.jpg"), dir_.File("plain/photo.png: cannot create the file")}};
  for (const auto& [input, message] : cases) {
    TRecordingHost host;
    host.Checked = {Png};
    try {
      SaveOutputImage(input, SmallImage(), host);
      // Records the failure and goes on, so the second case still runs.
      ADD_FAILURE() << "no error for " << input;
    } catch (const TFileError& error) {
      // rfind with position 0 matches only at the start, so the message must begin with the output
      // name and this text, while whatever follows is left open.
      EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
    }
    EXPECT_TRUE(host.Lines.empty());
  }
  EXPECT_EQ(dir_.Entries(), Names{"plain"});
}

// The 14 bytes are the 6-byte signature and version, the 7-byte screen descriptor and the 1-byte
// trailer.
TEST_F(SaveOutput, EmptyImageAsGifIsHeaderScreenAndTrailer) {
  TRecordingHost host;
  host.Checked = {Gif};
  SaveOutputImage(dir_.File("notes.txt"), TBitmap(), host);
  EXPECT_EQ(host.Lines, Lines{"Output: " + dir_.File("notes.gif")});
  EXPECT_EQ(ReadFileBytes(dir_.File("notes.gif")).size(), 14u);
}

// PNG does not allow a zero width or height, so encoding fails. The error must begin with the
// output's name, and no empty notes.png may be left behind.
TEST_F(SaveOutput, EmptyImageAsPngFailsWithoutAFile) {
  TRecordingHost host;
  host.Checked = {Png};
  try {
    SaveOutputImage(dir_.File("notes.txt"), TBitmap(), host);
    FAIL() << "no error";
  } catch (const TEncodeError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(dir_.File("notes.png: "), 0), 0u) << error.what();
  }
  EXPECT_TRUE(host.Lines.empty());
  EXPECT_TRUE(dir_.Entries().empty());
}

}  // namespace
}  // namespace korvane::test
