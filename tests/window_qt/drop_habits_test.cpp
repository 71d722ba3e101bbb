// How work also comes in besides a drop of files: files named on the
// command line, files copied in the file manager and pasted, and folders;
// and the status bar's progress during a drop of several files.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QtTest>
#include <string>
#include <vector>

#include "closing_notice.h"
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

class TDropHabitsTests : public QObject {
  Q_OBJECT

 private slots:
  // Every argument is a name; relative ones are taken from the current
  // folder. Qt's own options are names too.
  void startArgumentsAreAllFileNames() {
    const char* argv[] = {"korvane", "-platform", "/abs/b.png", "sub/c.jpg", "--help", "", "-"};
    const std::vector<std::string> names = StartFileNames(7, argv, "/work/here");
    QCOMPARE(names,
             (std::vector<std::string>{"/work/here/-platform", "/abs/b.png", "/work/here/sub/c.jpg",
                                       "/work/here/--help", "/work/here/-"}));
    const char* onlyProgram[] = {"korvane"};
    QVERIFY(StartFileNames(1, onlyProgram, "/").empty());
    QCOMPARE(StartFileNames(2, argv, "/"), std::vector<std::string>{"/-platform"});
  }

  void startFilesConvertAsOneDropAfterTheBanner() {
    QTemporaryDir dir;
    const QStringList inputs = {CopyInto(dir, kColorJpeg), CopyInto(dir, kRgbBmp)};
    TMainForm form;
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    form.TakeStartFiles(Names(inputs));
    // Only once the event loop runs, so the window is up first.
    QCOMPARE(LogBlocks(form).size(), 0);
    RunQueuedCalls();

    QCOMPARE(errors, QStringList());
    QCOMPARE(BlockHeads(form), (QStringList{"Input: " + inputs[0], "Input: " + inputs[1]}));
    QVERIFY(QFile::exists(dir.filePath("jpg-size-33x33.gif")));
    QVERIFY(QFile::exists(dir.filePath("rgb24.gif")));
  }

  // The program itself, started as the desktop's "Open with" starts it,
  // with a relative name that begins with "-".
  void programConvertsTheFilesItIsStartedWith() {
    QTemporaryDir dir;
    CopyInto(dir, kPaletteBmp, "-reverse.bmp");
    CopyInto(dir, kRgbBmp);
    QProcess program;
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(KORVANE_WINDOW_PROGRAM, {"-reverse.bmp", dir.filePath("rgb24.bmp")});
    QVERIFY(program.waitForStarted());

    const bool written = QTest::qWaitFor(
        [&] {
          return QFileInfo(dir.filePath("-reverse.gif")).size() > 0 &&
                 QFileInfo(dir.filePath("rgb24.gif")).size() > 0;
        },
        30000);
    program.kill();
    program.waitForFinished();
    QVERIFY(written);
  }

  void pastedFilesConvertAsADrop_data() {
    QTest::addColumn<bool>("withImage");
    QTest::newRow("files only") << false;
    // A bitmap on the clipboard still wins, as it always did.
    QTest::newRow("files and an image") << true;
  }

  void pastedFilesConvertAsADrop() {
    QFETCH(bool, withImage);
    QTemporaryDir dir;
    QTemporaryDir current;
    TCurrentFolder inCurrent(current.path());
    const QStringList inputs = {CopyInto(dir, kRgbPng), CopyInto(dir, kPaletteBmp)};
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(inputs[0]), QUrl::fromLocalFile(inputs[1])});
    if (withImage) data->setImageData(QImage(QString(TestImage(kRgbBmp))));
    QGuiApplication::clipboard()->setMimeData(data);
    TMainForm form;

    MenuItem(form, "ClipboardMenu")->trigger();

    if (withImage) {
      QCOMPARE(BlockHeads(form), QStringList{"Input: <ClipBoard>"});
      QCOMPARE(FilesIn(current), QStringList{"screenshot.gif"});
      QVERIFY(!QFile::exists(dir.filePath("basn2c08.gif")));
    } else {
      QCOMPARE(BlockHeads(form), (QStringList{"Input: " + inputs[0], "Input: " + inputs[1]}));
      QCOMPARE(FilesIn(current), QStringList());
      QVERIFY(QFile::exists(dir.filePath("basn2c08.gif")));
      QVERIFY(QFile::exists(dir.filePath("pal8.gif")));
    }
    QGuiApplication::clipboard()->clear();
  }

  void statusBarShowsWhereADropOfSeveralFilesStands() {
    QTemporaryDir dir;
    TStatusRecorder recorder;
    TMainForm form(nullptr, recorder.Function());
    recorder.Form = &form;

    DropFiles(form, {dir.filePath("a.bmp"), dir.filePath("b c.png"), dir.filePath("d.jpg")});
    RunQueuedCalls();
    QCOMPARE(recorder.Seen, (QStringList{"1 of 3: a.bmp", "2 of 3: b c.png", "3 of 3: d.jpg"}));
    QCOMPARE(StatusText(form), QString());

    // One file: nothing to count.
    DropFiles(form, {dir.filePath("e.bmp")});
    RunQueuedCalls();
    QCOMPARE(recorder.Seen.back(), QString());
  }

  // Crossing the menus with the pointer wipes neither the progress nor the
  // closing notice.
  void menuHoverKeepsTheStatusBarText() {
    QTemporaryDir dir;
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

    DropFiles(form, {dir.filePath("a.bmp"), dir.filePath("b.bmp")});
    RunQueuedCalls();
    QCOMPARE(seen, (QStringList{"1 of 2: a.bmp", "2 of 2: b.bmp"}));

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
    DropFiles(closing, {dir.filePath("c.bmp")});
    RunQueuedCalls();
    QCOMPARE(seen, QStringList{QString::fromUtf8(kClosingNotice)});
  }

  void closingNoticeTakesPrecedenceOverProgress() {
    QTemporaryDir dir;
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

    DropFiles(form, {dir.filePath("a.bmp"), dir.filePath("b.bmp"), dir.filePath("c.bmp")});
    RunQueuedCalls();

    const QString notice = QString::fromUtf8(kClosingNotice);
    QVERIFY(seen.size() >= 2);
    QCOMPARE(seen[0], QStringLiteral("1 of 3: a.bmp"));
    // Whether or not the drop goes on after Quit, the notice stays.
    for (qsizetype i = 1; i < seen.size(); ++i) QCOMPARE(seen[i], notice);
    QCOMPARE(StatusText(form), notice);
  }

  void droppedFolderConvertsItsImagesInNameOrder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Holiday");
    QVERIFY(QDir().mkpath(folder + "/b day two"));
    QVERIFY(QDir().mkpath(folder + "/empty"));
    CopyInto(dir, kRgbBmp, "Holiday/C.BMP");
    CopyInto(dir, kRgbPng, "Holiday/a.png");
    CopyInto(dir, kColorJpeg, "Holiday/b day two/x.jpeg");
    WriteGarbage(dir, "Holiday/notes.txt");
    // Links lead out of the folder (or back into it): never followed.
    QTemporaryDir outside;
    CopyInto(outside, kPaletteBmp, "outside.bmp");
    QVERIFY(QFile::link(outside.path(), folder + "/linked folder"));
    QVERIFY(QFile::link(outside.filePath("outside.bmp"), folder + "/linked.bmp"));
    TMainForm form;
    // PNG outputs land in the folder as BMP, JPEG and PNG inputs do.
    MenuItem(form, "PngMenu")->trigger();
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    QVERIFY(DropFiles(form, {folder}));
    RunQueuedCalls();

    QCOMPARE(errors, QStringList());
    QCOMPARE(
        BlockHeads(form),
        (QStringList{"Folder: " + folder + " (3 images)", "Input: " + folder + "/a.png",
                     "Input: " + folder + "/b day two/x.jpeg", "Input: " + folder + "/C.BMP"}));
    QCOMPARE(LogBlocks(form).front().size(), 1);
    // The outputs written meanwhile were not converted again.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"C.BMP", "C.png", "a.png", "a[1].png", "linked.bmp", "notes.txt"}));
    QCOMPARE(FilesIn(outside), QStringList{"outside.bmp"});

    // Dropped again, the folder now holds its outputs too.
    QVERIFY(DropFiles(form, {folder}));
    RunQueuedCalls();
    QCOMPARE(LogBlocks(form)[4].front(), "Folder: " + folder + " (6 images)");
  }

  void badFileInAFolderEndsTheDrop() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("scans");
    QVERIFY(QDir().mkdir(folder));
    CopyInto(dir, kRgbBmp, "scans/1.bmp");
    WriteGarbage(dir, "scans/2.png");
    CopyInto(dir, kRgbBmp, "scans/3.bmp");
    const QString after = CopyInto(dir, kColorJpeg);
    TMainForm form;
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    QVERIFY(DropFiles(form, {folder, after}));
    RunQueuedCalls();

    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(folder + "/2.png: "), qPrintable(errors[0]));
    // The failure and the files it left, the rest of the folder and the
    // file dropped after it, stay in the log.
    QCOMPARE(BlockHeads(form), (QStringList{"Folder: " + folder + " (3 images)",
                                            "Input: " + folder + "/1.bmp", errors[0]}));
    QCOMPARE(LogBlocks(form).size(), 3);
    QCOMPARE(LogBlocks(form).back(),
             (QStringList{errors[0], "Not converted: 2 more files of this drop"}));
    QVERIFY(!QFile::exists(folder + "/3.gif"));
    QVERIFY(!QFile::exists(dir.filePath("jpg-size-33x33.gif")));
  }

  void folderGivenAtStartOrPastedIsExpandedToo() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("one");
    QVERIFY(QDir().mkdir(folder));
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
    QCOMPARE(BlockHeads(form), (QStringList{head, "Input: " + folder + "/p.bmp", head,
                                            "Input: " + folder + "/p.bmp"}));
  }
};

std::unique_ptr<QObject> MakeDropHabitsTests() { return std::make_unique<TDropHabitsTests>(); }

}  // namespace korvane::test

#include "drop_habits_test.moc"
