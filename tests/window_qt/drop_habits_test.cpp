// How work also comes in besides a drop of files: files named on the
// command line, files copied in the file manager and pasted, and folders;
// and the status bar's progress during a drop of several files.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <string>
#include <vector>

#include "closing_notice.h"
#include "current_dir_guard.h"
#include "main_form.h"
#include "start_files.h"
#include "test_support.h"

namespace korvane::test {

namespace {

const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
const char kPaletteBmp[] = "bmpsuite/g/pal8.bmp";
const char kColorJpeg[] = "jpeg/jpg-size-33x33.jpg";
const char kRgbPng[] = "pngsuite/basn2c08.png";

std::vector<std::string> Names(const QStringList& paths) {
  std::vector<std::string> names;
  for (const QString& path : paths) names.push_back(path.toStdString());
  return names;
}

// The first line of each block of the log.
QStringList BlockHeads(const TMainForm& form) {
  QStringList heads;
  for (const QStringList& block : LogBlocks(form)) heads.append(block.front());
  return heads;
}

QString StatusText(const TMainForm& form) {
  return form.findChild<const QStatusBar*>("StatusBar")->currentMessage();
}

// An open menu sends the window the status tip of each item the pointer
// crosses, empty for every item here.
void CrossMenuItem(TMainForm& form) {
  QStatusTipEvent tip{QString()};
  QCoreApplication::sendEvent(&form, &tip);
}

// A stand-in conversion that records what the status bar said as each
// input started, and logs one block for it.
struct TStatusRecorder {
  TMainForm* Form = nullptr;
  QStringList Seen;
  TConvertFunction Function() {
    return [this](const std::string& name, TConversionHost& host) {
      Seen.append(StatusText(*Form));
      host.Log("Input: " + name);
      host.Log("");
      return TConversionResult{};
    };
  }
};

}  // namespace

// Every argument is a name; relative ones are taken from the current
// folder. Qt's own options are names too.
TEST(QtDropHabits, StartArgumentsAreAllFileNames) {
  const char* argv[] = {"korvane", "-platform", "/abs/b.png", "sub/c.jpg", "--help", "", "-"};
  const std::vector<std::string> names = StartFileNames(7, argv, "/work/here");
  EXPECT_EQ(names,
            (std::vector<std::string>{"/work/here/-platform", "/abs/b.png", "/work/here/sub/c.jpg",
                                      "/work/here/--help", "/work/here/-"}));
  const char* onlyProgram[] = {"korvane"};
  EXPECT_TRUE(StartFileNames(1, onlyProgram, "/").empty());
  EXPECT_EQ(StartFileNames(2, argv, "/"), std::vector<std::string>{"/-platform"});
}

TEST(QtDropHabits, StartFilesConvertAsOneDropAfterTheBanner) {
  TTempDir dir;
  const QStringList inputs = {CopyInto(dir, kColorJpeg), CopyInto(dir, kRgbBmp)};
  TMainForm form;
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  form.TakeStartFiles(Names(inputs));
  // Only once the event loop runs, so the window is up first.
  EXPECT_EQ(LogBlocks(form).size(), 0);
  RunQueuedCalls();

  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(BlockHeads(form), (QStringList{"Input: " + inputs[0], "Input: " + inputs[1]}));
  EXPECT_TRUE(QFile::exists(PathIn(dir, "jpg-size-33x33.gif")));
  EXPECT_TRUE(QFile::exists(PathIn(dir, "rgb24.gif")));
}

// The program itself, started as the desktop's "Open with" starts it,
// with a relative name that begins with "-".
TEST(QtDropHabits, ProgramConvertsTheFilesItIsStartedWith) {
  TTempDir dir;
  CopyInto(dir, kPaletteBmp, "-reverse.bmp");
  CopyInto(dir, kRgbBmp);
  QProcess program;
  program.setWorkingDirectory(PathOf(dir));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(environment);
  program.start(KORVANE_WINDOW_PROGRAM, {"-reverse.bmp", PathIn(dir, "rgb24.bmp")});
  ASSERT_TRUE(program.waitForStarted());

  const bool written = QTest::qWaitFor(
      [&] {
        return QFileInfo(PathIn(dir, "-reverse.gif")).size() > 0 &&
               QFileInfo(PathIn(dir, "rgb24.gif")).size() > 0;
      },
      30000);
  program.kill();
  program.waitForFinished();
  EXPECT_TRUE(written);
}

class QtPastedFiles : public testing::TestWithParam<bool> {};

TEST_P(QtPastedFiles, ConvertAsADrop) {
  const bool withImage = GetParam();
  TTempDir dir;
  TTempDir current;
  TCurrentDirGuard inCurrent(current.Path());
  const QStringList inputs = {CopyInto(dir, kRgbPng), CopyInto(dir, kPaletteBmp)};
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(inputs[0]), QUrl::fromLocalFile(inputs[1])});
  if (withImage) data->setImageData(QImage(TestImage(kRgbBmp)));
  // The clipboard owns the data from here on.
  QGuiApplication::clipboard()->setMimeData(data);
  TMainForm form;

  MenuItem(form, "ClipboardMenu")->trigger();

  if (withImage) {
    EXPECT_EQ(BlockHeads(form), QStringList{"Input: <ClipBoard>"});
    EXPECT_EQ(FilesIn(current), QStringList{"screenshot.gif"});
    EXPECT_FALSE(QFile::exists(PathIn(dir, "basn2c08.gif")));
  } else {
    EXPECT_EQ(BlockHeads(form), (QStringList{"Input: " + inputs[0], "Input: " + inputs[1]}));
    EXPECT_EQ(FilesIn(current), QStringList());
    EXPECT_TRUE(QFile::exists(PathIn(dir, "basn2c08.gif")));
    EXPECT_TRUE(QFile::exists(PathIn(dir, "pal8.gif")));
  }
  QGuiApplication::clipboard()->clear();
}

// A bitmap on the clipboard still wins, as it always did.
INSTANTIATE_TEST_SUITE_P(Clipboard, QtPastedFiles, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FilesAndAnImage" : "FilesOnly");
                         });

TEST(QtDropHabits, StatusBarShowsWhereADropOfSeveralFilesStands) {
  TTempDir dir;
  TStatusRecorder recorder;
  TMainForm form(nullptr, recorder.Function());
  recorder.Form = &form;

  DropFiles(form, {PathIn(dir, "a.bmp"), PathIn(dir, "b c.png"), PathIn(dir, "d.jpg")});
  RunQueuedCalls();
  EXPECT_EQ(recorder.Seen, (QStringList{"1 of 3: a.bmp", "2 of 3: b c.png", "3 of 3: d.jpg"}));
  EXPECT_EQ(StatusText(form), QString());

  // One file: nothing to count.
  DropFiles(form, {PathIn(dir, "e.bmp")});
  RunQueuedCalls();
  ASSERT_FALSE(recorder.Seen.isEmpty());
  EXPECT_EQ(recorder.Seen.back(), QString());
}

// Crossing the menus with the pointer wipes neither the progress nor the
// closing notice.
TEST(QtDropHabits, MenuHoverKeepsTheStatusBarText) {
  TTempDir dir;
  QStringList seen;
  TMainForm* formPointer = nullptr;
  TConvertFunction convert = [&](const std::string& name, TConversionHost& host) {
    CrossMenuItem(*formPointer);
    seen.append(StatusText(*formPointer));
    host.Log("Input: " + name);
    host.Log("");
    return TConversionResult{};
  };
  TMainForm form(nullptr, convert);
  formPointer = &form;
  form.show();

  DropFiles(form, {PathIn(dir, "a.bmp"), PathIn(dir, "b.bmp")});
  RunQueuedCalls();
  EXPECT_EQ(seen, (QStringList{"1 of 2: a.bmp", "2 of 2: b.bmp"}));

  seen.clear();
  convert = [&](const std::string&, TConversionHost&) {
    MenuItem(*formPointer, "QuitMenu")->trigger();
    CrossMenuItem(*formPointer);
    seen.append(StatusText(*formPointer));
    return TConversionResult{};
  };
  TMainForm closing(nullptr, convert);
  formPointer = &closing;
  closing.show();
  DropFiles(closing, {PathIn(dir, "c.bmp")});
  RunQueuedCalls();
  EXPECT_EQ(seen, QStringList{QString::fromUtf8(kClosingNotice)});
}

TEST(QtDropHabits, ClosingNoticeTakesPrecedenceOverProgress) {
  TTempDir dir;
  QStringList seen;
  TMainForm* formPointer = nullptr;
  TConvertFunction convert = [&](const std::string& name, TConversionHost& host) {
    seen.append(StatusText(*formPointer));
    if (seen.size() == 1) {
      MenuItem(*formPointer, "QuitMenu")->trigger();
      seen.append(StatusText(*formPointer));
    }
    host.Log("Input: " + name);
    host.Log("");
    return TConversionResult{};
  };
  TMainForm form(nullptr, convert);
  formPointer = &form;
  form.show();

  DropFiles(form, {PathIn(dir, "a.bmp"), PathIn(dir, "b.bmp"), PathIn(dir, "c.bmp")});
  RunQueuedCalls();

  const QString notice = QString::fromUtf8(kClosingNotice);
  ASSERT_GE(seen.size(), 2);
  EXPECT_EQ(seen[0], QStringLiteral("1 of 3: a.bmp"));
  // Whether or not the drop goes on after Quit, the notice stays.
  for (qsizetype i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], notice) << i;
  EXPECT_EQ(StatusText(form), notice);
}

TEST(QtDropHabits, DroppedFolderConvertsItsImagesInNameOrder) {
  TTempDir dir;
  const QString folder = PathIn(dir, "Holiday");
  ASSERT_TRUE(QDir().mkpath(folder + "/b day two"));
  ASSERT_TRUE(QDir().mkpath(folder + "/empty"));
  CopyInto(dir, kRgbBmp, "Holiday/C.BMP");
  CopyInto(dir, kRgbPng, "Holiday/a.png");
  CopyInto(dir, kColorJpeg, "Holiday/b day two/x.jpeg");
  WriteGarbage(dir, "Holiday/notes.txt");
  // Links lead out of the folder (or back into it): never followed.
  TTempDir outside;
  CopyInto(outside, kPaletteBmp, "outside.bmp");
  ASSERT_TRUE(QFile::link(PathOf(outside), folder + "/linked folder"));
  ASSERT_TRUE(QFile::link(PathIn(outside, "outside.bmp"), folder + "/linked.bmp"));
  TMainForm form;
  // PNG outputs land in the folder as BMP, JPEG and PNG inputs do.
  MenuItem(form, "PngMenu")->trigger();
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  ASSERT_TRUE(DropFiles(form, {folder}));
  RunQueuedCalls();

  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(BlockHeads(form),
            (QStringList{"Folder: " + folder + " (3 images)", "Input: " + folder + "/a.png",
                         "Input: " + folder + "/b day two/x.jpeg", "Input: " + folder + "/C.BMP"}));
  ASSERT_FALSE(LogBlocks(form).isEmpty());
  EXPECT_EQ(LogBlocks(form).front().size(), 1);
  // The outputs written meanwhile were not converted again.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
            (QStringList{"C.BMP", "C.png", "a.png", "a[1].png", "linked.bmp", "notes.txt"}));
  EXPECT_EQ(FilesIn(outside), QStringList{"outside.bmp"});

  // Dropped again, the folder now holds its outputs too.
  ASSERT_TRUE(DropFiles(form, {folder}));
  RunQueuedCalls();
  ASSERT_GT(LogBlocks(form).size(), 4);
  EXPECT_EQ(LogBlocks(form)[4].front(), "Folder: " + folder + " (6 images)");
}

TEST(QtDropHabits, BadFileInAFolderEndsTheDrop) {
  TTempDir dir;
  const QString folder = PathIn(dir, "scans");
  ASSERT_TRUE(QDir().mkdir(folder));
  CopyInto(dir, kRgbBmp, "scans/1.bmp");
  WriteGarbage(dir, "scans/2.png");
  CopyInto(dir, kRgbBmp, "scans/3.bmp");
  const QString after = CopyInto(dir, kColorJpeg);
  TMainForm form;
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  ASSERT_TRUE(DropFiles(form, {folder, after}));
  RunQueuedCalls();

  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(folder + "/2.png: ")) << errors[0].toStdString();
  // The failure and the files it left, the rest of the folder and the
  // file dropped after it, stay in the log.
  EXPECT_EQ(BlockHeads(form), (QStringList{"Folder: " + folder + " (3 images)",
                                           "Input: " + folder + "/1.bmp", errors[0]}));
  ASSERT_EQ(LogBlocks(form).size(), 3);
  EXPECT_EQ(LogBlocks(form).back(),
            (QStringList{errors[0], "Not converted: 2 more files of this drop"}));
  EXPECT_FALSE(QFile::exists(folder + "/3.gif"));
  EXPECT_FALSE(QFile::exists(PathIn(dir, "jpg-size-33x33.gif")));
}

TEST(QtDropHabits, FolderGivenAtStartOrPastedIsExpandedToo) {
  TTempDir dir;
  const QString folder = PathIn(dir, "one");
  ASSERT_TRUE(QDir().mkdir(folder));
  CopyInto(dir, kPaletteBmp, "one/p.bmp");
  TMainForm form;

  form.TakeStartFiles({folder.toStdString()});
  RunQueuedCalls();
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(folder)});
  QGuiApplication::clipboard()->setMimeData(data);
  MenuItem(form, "ClipboardMenu")->trigger();
  QGuiApplication::clipboard()->clear();

  const QString head = "Folder: " + folder + " (1 image)";
  EXPECT_EQ(BlockHeads(form), (QStringList{head, "Input: " + folder + "/p.bmp", head,
                                           "Input: " + folder + "/p.bmp"}));
}

}  // namespace korvane::test
