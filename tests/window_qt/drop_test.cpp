// Files dropped from the file manager: taken at once, converted right after
// in the drop's order, one block of log lines each; a failure stops the
// rest of its drop and is shown; other drags are turned away.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QMimeData>
#include <QtTest>

#include "main_form.h"
#include "test_support.h"

namespace korvane::test {

namespace {

// Full-color inputs are reduced; the palette BMP arrives indexed.
const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
const char kRgbPng[] = "pngsuite/basn2c08.png";
const char kPaletteBmp[] = "bmpsuite/g/pal8.bmp";
const char kColorJpeg[] = "jpeg/jpg-size-33x33.jpg";

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether only the first four entries of a 16-entry palette carry colors:
// the palette of a 4-color reduction, whose other entries stay black.
bool HasFourColorPalette(const QString& path) {
  const QList<QRgb> table = QImage(path).colorTable();
  if (table.size() != 16) return false;
  for (qsizetype i = 4; i < table.size(); ++i) {
    if (qRgb(qRed(table[i]), qGreen(table[i]), qBlue(table[i])) != qRgb(0, 0, 0)) return false;
  }
  return true;
}

// Bit depth and color type from a PNG file's header chunk.
std::pair<int, int> PngDepthAndType(const QString& path) {
  const QByteArray bytes = Contents(path);
  if (bytes.size() < 26) return {-1, -1};
  return {uchar(bytes[24]), uchar(bytes[25])};
}

// Converts one copy of the image with the given menu items chosen first,
// each in a new window, and returns the output's path.
QString ConvertWithChoices(const QTemporaryDir& dir, const QString& name,
                           const QStringList& choices, const QString& outputName) {
  const QString input = CopyInto(dir, kRgbBmp, name);
  TMainForm form;
  for (const QString& choice : choices) MenuItem(form, qPrintable(choice))->trigger();
  DropFiles(form, {input});
  RunQueuedCalls();
  return dir.filePath(outputName);
}

}  // namespace

class TDropTests : public QObject {
  Q_OBJECT

 private slots:
  void droppedFilesAreConvertedInOrderAfterTheDropReturns() {
    QTemporaryDir dir;
    const QStringList inputs = {CopyInto(dir, kRgbBmp), CopyInto(dir, kRgbPng),
                                CopyInto(dir, kPaletteBmp), CopyInto(dir, kColorJpeg)};
    TMainForm form;
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    QVERIFY(DropFiles(form, inputs));
    // The file manager is let go before any conversion starts.
    QCOMPARE(LogBlocks(form).size(), 0);
    RunQueuedCalls();

    QCOMPARE(errors, QStringList());
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), inputs.size());
    for (qsizetype i = 0; i < inputs.size(); ++i) {
      const QString output = dir.filePath(QFileInfo(inputs[i]).completeBaseName() + ".gif");
      QCOMPARE(blocks[i].front(), "Input: " + inputs[i]);
      QCOMPARE(blocks[i].back(), "Output: " + output);
      QVERIFY2(!QImage(output).isNull(), qPrintable(output));
    }
    QCOMPARE(LogLines(form).back(), QString());
  }

  void badFileStopsTheRestOfItsDropAndIsShown() {
    QTemporaryDir dir;
    const QString first = CopyInto(dir, kRgbBmp);
    const QString broken = WriteGarbage(dir, "broken.png");
    const QString last = CopyInto(dir, kColorJpeg);
    TMainForm form;
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    QVERIFY(DropFiles(form, {first, broken, last}));
    RunQueuedCalls();

    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("broken.png"), qPrintable(errors[0]));
    const QChar end = errors[0].back();
    QVERIFY2(end == u'.' || end.unicode() < u'.', qPrintable(errors[0]));
    QCOMPARE(FilesIn(dir),
             (QStringList{"broken.png", "jpg-size-33x33.jpg", "rgb24.bmp", "rgb24.gif"}));
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks[0].front(), "Input: " + first);
    // The failure stays in the log once its box is closed.
    QCOMPARE(blocks[1], (QStringList{errors[0], "Not converted: 1 more file of this drop"}));

    // The window goes on: the next drop converts.
    QVERIFY(DropFiles(form, {last}));
    RunQueuedCalls();
    QCOMPARE(LogBlocks(form).size(), 3);
    QVERIFY(QFile::exists(dir.filePath("jpg-size-33x33.gif")));
  }

  void dragsWithoutLocalFilesAreTurnedAway_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::newRow("web address") << QList<QUrl>{QUrl("https://example.org/photo.png")} << QString();
    QTest::newRow("plain text") << QList<QUrl>{} << "/tmp/photo.png";
  }

  void dragsWithoutLocalFilesAreTurnedAway() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    TMainForm form;
    const QStringList before = LogLines(form);
    QMimeData data;
    if (!urls.isEmpty()) data.setUrls(urls);
    if (!text.isEmpty()) data.setText(text);

    const TDropAnswer answer = SendDrag(form, data);
    RunQueuedCalls();

    QVERIFY(!answer.EnterAccepted);
    QVERIFY(!answer.DropAccepted);
    QCOMPARE(LogLines(form), before);
  }

  void onlyTheLocalFilesOfAMixedDropAreConverted() {
    QTemporaryDir dir;
    const QString input = CopyInto(dir, kPaletteBmp);
    TMainForm form;
    QMimeData data;
    data.setUrls({QUrl("https://example.org/a.png"), QUrl::fromLocalFile(input)});

    QVERIFY(SendDrag(form, data).DropAccepted);
    RunQueuedCalls();

    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks[0].front(), "Input: " + input);
  }

  void dropIsTakenAsACopyNeverAMove_data() {
    QTest::addColumn<int>("possible");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("action");
    QTest::newRow("copy or move") << int(Qt::CopyAction | Qt::MoveAction) << true
                                  << int(Qt::CopyAction);
    QTest::newRow("link or move") << int(Qt::LinkAction | Qt::MoveAction) << true
                                  << int(Qt::LinkAction);
    QTest::newRow("move only") << int(Qt::MoveAction) << false << int(Qt::IgnoreAction);
  }

  void dropIsTakenAsACopyNeverAMove() {
    QFETCH(int, possible);
    QFETCH(bool, taken);
    QFETCH(int, action);
    QTemporaryDir dir;
    const QString input = CopyInto(dir, kPaletteBmp);
    TMainForm form;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(input)});

    const TDropAnswer answer = SendDrag(form, data, Qt::DropActions(possible));
    RunQueuedCalls();

    QCOMPARE(answer.DropAccepted, taken);
    if (taken) QCOMPARE(int(answer.Action), action);
    QCOMPARE(LogBlocks(form).size(), taken ? 1 : 0);
  }

  void droppedEmptyFolderIsLoggedAsAFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("holiday");
    QVERIFY(QDir().mkdir(folder));
    TMainForm form;

    QVERIFY(DropFiles(form, {folder}));
    RunQueuedCalls();

    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks, (QList<QStringList>{{"Folder: " + folder + " (0 images)"}}));
  }

  void noColorsItemCheckedReducesToFourColors() {
    QTemporaryDir dir;
    const QString cleared =
        ConvertWithChoices(dir, "cleared.bmp", {"Colors256Menu", "PngMenu"}, "cleared.png");
    const QString four = ConvertWithChoices(dir, "four.bmp", {"Color4Menu", "PngMenu"}, "four.png");
    // Four colors written as PNG are packed to 4 bits per pixel.
    QCOMPARE(PngDepthAndType(cleared), std::make_pair(4, 3));
    QVERIFY(HasFourColorPalette(cleared));
    QCOMPARE(Contents(cleared), Contents(four));
  }

  void noDitherItemCheckedMapsWithoutDither() {
    QTemporaryDir dir;
    const QString cleared = ConvertWithChoices(dir, "cleared.bmp", {"SierraMenu"}, "cleared.gif");
    const QString plain = ConvertWithChoices(dir, "plain.bmp", {"WithoutDitherMenu"}, "plain.gif");
    const QString sierra = ConvertWithChoices(dir, "sierra.bmp", {}, "sierra.gif");
    QCOMPARE(Contents(cleared), Contents(plain));
    QVERIFY(Contents(cleared) != Contents(sierra));
  }

  void noFormatItemCheckedWritesNoFile() {
    QTemporaryDir dir;
    const QString input = CopyInto(dir, kRgbBmp);
    TMainForm form;
    MenuItem(form, "GifMenu")->trigger();

    QVERIFY(DropFiles(form, {input}));
    RunQueuedCalls();

    QCOMPARE(FilesIn(dir), QStringList{"rgb24.bmp"});
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks[0].front(), "Input: " + input);
    for (const QString& line : blocks[0]) QVERIFY2(!line.startsWith("Output:"), qPrintable(line));
    QCOMPARE(LogLines(form).back(), QString());
  }
};

std::unique_ptr<QObject> MakeDropTests() { return std::make_unique<TDropTests>(); }

}  // namespace korvane::test

#include "drop_test.moc"
