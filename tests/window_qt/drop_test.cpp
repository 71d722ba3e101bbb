// Files dropped from the file manager: taken at once, converted right after
// in the drop's order, one block of log lines each; a failure stops the
// rest of its drop and is shown; other drags are turned away.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <string>
#include <utility>

#include "main_form.h"
#include "test_support.h"

namespace korvane::test {

namespace {

// Full-color inputs are reduced; the palette BMP arrives indexed.
const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
const char kRgbPng[] = "pngsuite/basn2c08.png";
const char kPaletteBmp[] = "bmpsuite/g/pal8.bmp";
const char kColorJpeg[] = "jpeg/jpg-size-33x33.jpg";

// A file that cannot be opened reads as an empty array, so PngDepthAndType answers {-1, -1} for an
// output that was never written.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether only the first four entries of a 16-entry palette carry colors:
// the palette of a 4-color reduction, whose other entries stay black.
bool HasFourColorPalette(const QString& path) {
  // An image that does not load, or is not indexed, has an empty color table and fails the size
  // test below.
  const QList<QRgb> table = QImage(path).colorTable();
  if (table.size() != 16) return false;
  for (qsizetype i = 4; i < table.size(); ++i) {
    // qRgb sets alpha to 255, so the entries are compared by color alone: a transparent black
    // 0x00000000 becomes 0xff000000 and still counts as black.
    if (qRgb(qRed(table[i]), qGreen(table[i]), qBlue(table[i])) != qRgb(0, 0, 0)) return false;
  }
  return true;
}

// Bit depth and color type from a PNG file's header chunk.
std::pair<int, int> PngDepthAndType(const QString& path) {
  const QByteArray bytes = Contents(path);
  // The signature (8 bytes), chunk length (4), chunk type (4), width (4) and height (4) come
  // first, which puts the bit depth at offset 24 and the color type at 25. Anything under 26 bytes
  // cannot hold both.
  if (bytes.size() < 26) return {-1, -1};
  return {uchar(bytes[24]), uchar(bytes[25])};
}

// Converts one copy of the image with the given menu items chosen first,
// each in a new window, and returns the output's path.
QString ConvertWithChoices(const TTempDir& dir, const QString& name, const QStringList& choices,
                           const QString& outputName) {
  // The source is full color, so the choice of colors and of dither shows in the output's bytes.
  const QString input = CopyInto(dir, kRgbBmp, name);
  TMainForm form;
  // Triggering an item that is checked at the start clears it; the tests below use this to leave a
  // whole menu group without a check.
  for (const QString& choice : choices) MenuItem(form, qPrintable(choice))->trigger();
  DropFiles(form, {input});
  // The drop only queues the conversion, so it has to run here, while the form still exists.
  RunQueuedCalls();
  // The path is put together, not looked up: a caller learns whether the file was written by
  // reading it.
  return PathIn(dir, outputName);
}

}  // namespace

TEST(QtDrop, DroppedFilesAreConvertedInOrderAfterTheDropReturns) {
  TTempDir dir;
  const QStringList inputs = {CopyInto(dir, kRgbBmp), CopyInto(dir, kRgbPng),
                              CopyInto(dir, kPaletteBmp), CopyInto(dir, kColorJpeg)};
  TMainForm form;
  QStringList errors;
  // Errors go into a list instead of the modal box, which would wait for someone to close it.
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  ASSERT_TRUE(DropFiles(form, inputs));
  // The file manager is let go before any conversion starts.
  EXPECT_EQ(LogBlocks(form).size(), 0);
  // Conversion starts here; the output files and log blocks checked below do not exist before this
  // call.
  RunQueuedCalls();

  EXPECT_EQ(errors, QStringList());
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), inputs.size());
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    // With GIF as the starting format only the suffix changes: rgb24.bmp becomes rgb24.gif beside
    // its input.
    const QString output = PathIn(dir, QFileInfo(inputs[i]).completeBaseName() + ".gif");
    EXPECT_EQ(blocks[i].front(), "Input: " + inputs[i]);
    EXPECT_EQ(blocks[i].back(), "Output: " + output);
    EXPECT_FALSE(QImage(output).isNull()) << output.toStdString();
  }
  // An empty line closes the last block, so the next one starts apart from it.
  EXPECT_EQ(LogLines(form).back(), QString());
}

TEST(QtDrop, BadFileStopsTheRestOfItsDropAndIsShown) {
  TTempDir dir;
  const QString first = CopyInto(dir, kRgbBmp);
  // The unreadable file stands in the middle, so one drop shows both what happens to the file
  // before it and to the file after it.
  const QString broken = WriteGarbage(dir, "broken.png");
  const QString last = CopyInto(dir, kColorJpeg);
  TMainForm form;
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  ASSERT_TRUE(DropFiles(form, {first, broken, last}));
  RunQueuedCalls();

  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("broken.png")) << errors[0].toStdString();
  const QChar end = errors[0].back();
  // A full stop (code 46) is accepted as the last character, and so is any character with a lower
  // code, such as an exclamation mark (33).
  EXPECT_TRUE(end == u'.' || end.unicode() < u'.') << errors[0].toStdString();
  // Three inputs and one output: with no jpg-size-33x33.gif in the folder, the file after the
  // broken one was not converted.
  EXPECT_EQ(FilesIn(dir),
            (QStringList{"broken.png", "jpg-size-33x33.jpg", "rgb24.bmp", "rgb24.gif"}));
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 2);
  EXPECT_EQ(blocks[0].front(), "Input: " + first);
  // The failure stays in the log once its box is closed.
  EXPECT_EQ(blocks[1], (QStringList{errors[0], "Not converted: 1 more file of this drop"}));

  // The window goes on: the next drop converts.
  ASSERT_TRUE(DropFiles(form, {last}));
  RunQueuedCalls();
  // The log is not cleared between drops: two blocks from the first drop and one from this one.
  EXPECT_EQ(LogBlocks(form).size(), 3);
  EXPECT_TRUE(QFile::exists(PathIn(dir, "jpg-size-33x33.gif")));
}

// Each row fills either Urls or Text; the test leaves the empty one out of the drag's data.
struct TTurnedAwayCase {
  const char* Name;
  QList<QUrl> Urls;
  QString Text;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in
// failures instead of its raw bytes.
void PrintTo(const TTurnedAwayCase& c, std::ostream* os) { *os << c.Name; }

class QtDropTurnedAway : public testing::TestWithParam<TTurnedAwayCase> {};

TEST_P(QtDropTurnedAway, DragsWithoutLocalFilesAreTurnedAway) {
  const TTurnedAwayCase& c = GetParam();
  TMainForm form;
  // The banner is already in the log, so the log is compared with this copy and not with an empty
  // list.
  const QStringList before = LogLines(form);
  QMimeData data;
  if (!c.Urls.isEmpty()) data.setUrls(c.Urls);
  if (!c.Text.isEmpty()) data.setText(c.Text);

  const TDropAnswer answer = SendDrag(form, data);
  // Anything queued by mistake would run here and change the log.
  RunQueuedCalls();

  EXPECT_FALSE(answer.EnterAccepted);
  EXPECT_FALSE(answer.DropAccepted);
  EXPECT_EQ(LogLines(form), before);
}

// Both rows look like an image without being a local file: one is a web address ending in .png,
// the other a path that arrives as plain text and not as a URL.
INSTANTIATE_TEST_SUITE_P(
    Drags, QtDropTurnedAway,
    testing::Values(TTurnedAwayCase{"WebAddress", {QUrl("https://example.org/photo.png")}, {}},
                    TTurnedAwayCase{"PlainText", {}, "/tmp/photo.png"}),
    [](const testing::TestParamInfo<TTurnedAwayCase>& info) {
      return std::string(info.param.Name);
    });

TEST(QtDrop, OnlyTheLocalFilesOfAMixedDropAreConverted) {
  TTempDir dir;
  const QString input = CopyInto(dir, kPaletteBmp);
  TMainForm form;
  QMimeData data;
  // The web address comes first, so the test also shows that skipping an entry does not end the
  // drop. It gets no log block of its own.
  data.setUrls({QUrl("https://example.org/a.png"), QUrl::fromLocalFile(input)});

  ASSERT_TRUE(SendDrag(form, data).DropAccepted);
  RunQueuedCalls();

  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].front(), "Input: " + input);
}

// Possible is what the drag's source offers. Action is compared only when Taken is true.
struct TDropActionCase {
  const char* Name;
  Qt::DropActions Possible;
  bool Taken;
  Qt::DropAction Action;
};

void PrintTo(const TDropActionCase& c, std::ostream* os) { *os << c.Name; }

class QtDropAction : public testing::TestWithParam<TDropActionCase> {};

// By the usual drag-and-drop convention a source deletes its original after a move, so answering
// with a move could cost the user the input file.
TEST_P(QtDropAction, DropIsTakenAsACopyNeverAMove) {
  const TDropActionCase& c = GetParam();
  TTempDir dir;
  const QString input = CopyInto(dir, kPaletteBmp);
  TMainForm form;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(input)});

  const TDropAnswer answer = SendDrag(form, data, c.Possible);
  RunQueuedCalls();

  EXPECT_EQ(answer.DropAccepted, c.Taken);
  if (c.Taken) {
    EXPECT_EQ(int(answer.Action), int(c.Action));
  }
  EXPECT_EQ(LogBlocks(form).size(), c.Taken ? 1 : 0);
}

// Where a move is offered beside another action, the other one is answered: copy or move gives
// copy, link or move gives link. A move alone is refused and nothing is converted.
INSTANTIATE_TEST_SUITE_P(
    Actions, QtDropAction,
    testing::Values(
        TDropActionCase{"CopyOrMove", Qt::CopyAction | Qt::MoveAction, true, Qt::CopyAction},
        TDropActionCase{"LinkOrMove", Qt::LinkAction | Qt::MoveAction, true, Qt::LinkAction},
        TDropActionCase{"MoveOnly", Qt::MoveAction, false, Qt::IgnoreAction}),
    [](const testing::TestParamInfo<TDropActionCase>& info) {
      return std::string(info.param.Name);
    });

TEST(QtDrop, DroppedEmptyFolderIsLoggedAsAFolder) {
  TTempDir dir;
  const QString folder = PathIn(dir, "holiday");
  ASSERT_TRUE(QDir().mkdir(folder));
  TMainForm form;

  ASSERT_TRUE(DropFiles(form, {folder}));
  RunQueuedCalls();

  // The folder's single line is the whole block; no input or output line goes with it.
  EXPECT_EQ(LogBlocks(form), (QList<QStringList>{{"Folder: " + folder + " (0 images)"}}));
}

TEST(QtDrop, NoColorsItemCheckedReducesToFourColors) {
  TTempDir dir;
  const QString cleared =
      ConvertWithChoices(dir, "cleared.bmp", {"Colors256Menu", "PngMenu"}, "cleared.png");
  // The reference run uses another file name, so the two outputs in the shared folder do not
  // overwrite each other.
  const QString four = ConvertWithChoices(dir, "four.bmp", {"Color4Menu", "PngMenu"}, "four.png");
  // Four colors written as PNG are packed to 4 bits per pixel.
  EXPECT_EQ(PngDepthAndType(cleared), std::make_pair(4, 3));
  EXPECT_TRUE(HasFourColorPalette(cleared));
  EXPECT_EQ(Contents(cleared), Contents(four));
}

TEST(QtDrop, NoDitherItemCheckedMapsWithoutDither) {
  TTempDir dir;
  const QString cleared = ConvertWithChoices(dir, "cleared.bmp", {"SierraMenu"}, "cleared.gif");
  const QString plain = ConvertWithChoices(dir, "plain.bmp", {"WithoutDitherMenu"}, "plain.gif");
  // This run keeps the starting choice and serves as the control: without it, the equality below
  // would also hold if dithering changed nothing in this image.
  const QString sierra = ConvertWithChoices(dir, "sierra.bmp", {}, "sierra.gif");
  EXPECT_EQ(Contents(cleared), Contents(plain));
  EXPECT_NE(Contents(cleared), Contents(sierra));
}

TEST(QtDrop, NoFormatItemCheckedWritesNoFile) {
  TTempDir dir;
  const QString input = CopyInto(dir, kRgbBmp);
  TMainForm form;
  // GIF is the format checked at the start, so this one trigger leaves no format chosen.
  MenuItem(form, "GifMenu")->trigger();

  ASSERT_TRUE(DropFiles(form, {input}));
  RunQueuedCalls();

  EXPECT_EQ(FilesIn(dir), QStringList{"rgb24.bmp"});
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].front(), "Input: " + input);
  // The input is still read and logged; only the output line has to be absent.
  for (const QString& line : blocks[0]) {
    EXPECT_FALSE(line.startsWith("Output:")) << line.toStdString();
  }
  EXPECT_EQ(LogLines(form).back(), QString());
}

}  // namespace korvane::test
