// Setting > Keep Transparency: a clear icon dropped or pasted keeps its
// alpha in a PNG, and its clear pixels become GIF's transparent entry.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include "main_form.h"
#include "test_support.h"

namespace korvane::test {

namespace {

// An opaque disc, a ring at half alpha and a faint halo on a clear
// background whose pixels carry colors of their own.
QImage ClearIcon() {
  const int side = 12;
  QImage icon(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int dx = 2 * x - (side - 1), dy = 2 * y - (side - 1), d2 = dx * dx + dy * dy;
      icon.setPixel(x, y,
                    d2 <= 36    ? qRgba(220, 20 * x, 30, 255)
                    : d2 <= 64  ? qRgba(20, 40, 230, 128)
                    : d2 <= 100 ? qRgba(250, 250, 250, 40)
                                : qRgba(20 * x, 20 * y, 99, 0));
    }
  }
  return icon;
}

// The written file's alpha, pixel by pixel, against the icon's: exact for a
// PNG (the few colors keep their own alpha), GIF's one transparent entry
// for alpha under half and opaque for the rest.
void ExpectAlphaOf(const QString& path, bool gif) {
  const QImage written = QImage(path).convertToFormat(QImage::Format_ARGB32);
  const QImage icon = ClearIcon();
  QCOMPARE(written.size(), icon.size());
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const int source = qAlpha(icon.pixel(x, y));
      const int expected = gif ? (source < 128 ? 0 : 255) : source;
      QCOMPARE(qAlpha(written.pixel(x, y)), expected);
    }
  }
}

}  // namespace

class TKeepTransparencyTests : public QObject {
  Q_OBJECT

 private slots:
  void droppedIconKeepsItsAlphaInBothFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("output");
    QTest::newRow("PNG") << "PngMenu"
                         << "icon[1].png";
    QTest::newRow("GIF") << "GifMenu"
                         << "icon.gif";
  }

  void droppedIconKeepsItsAlphaInBothFormats() {
    QFETCH(QString, format);
    QFETCH(QString, output);
    QTemporaryDir dir;
    const QString input = dir.filePath("icon.png");
    QVERIFY(ClearIcon().save(input));
    TMainForm form;
    MenuItem(form, "KeepTransparencyMenu")->trigger();
    if (format != "GifMenu") MenuItem(form, qPrintable(format))->trigger();
    QVERIFY(DropFiles(form, {input}));
    RunQueuedCalls();
    const QList<QStringList> blocks = LogBlocks(form);
    QVERIFY(!blocks.isEmpty());
    QVERIFY2(blocks.back().at(1).endsWith(" Colors (with alpha)"), qPrintable(blocks.back().at(1)));
    ExpectAlphaOf(dir.filePath(output), format == "GifMenu");
  }

  void droppedIconWithoutTheSettingIsCompositedOverBlack() {
    QTemporaryDir dir;
    const QString input = dir.filePath("icon.png");
    QVERIFY(ClearIcon().save(input));
    TMainForm form;
    MenuItem(form, "PngMenu")->trigger();
    QVERIFY(DropFiles(form, {input}));
    RunQueuedCalls();
    const QImage written(dir.filePath("icon[1].png"));
    QVERIFY(!written.hasAlphaChannel());
    QCOMPARE(written.pixel(0, 0), qRgb(0, 0, 0));
  }

  void pastedIconKeepsItsAlphaInBothFormats() {
    QTemporaryDir folder;
    TCurrentFolder current(folder.path());
    QGuiApplication::clipboard()->setImage(ClearIcon());
    TMainForm form;
    MenuItem(form, "KeepTransparencyMenu")->trigger();
    MenuItem(form, "ClipboardMenu")->trigger();
    MenuItem(form, "PngMenu")->trigger();
    MenuItem(form, "ClipboardMenu")->trigger();
    QCOMPARE(FilesIn(folder), (QStringList{"screenshot.gif", "screenshot.png"}));
    ExpectAlphaOf(folder.filePath("screenshot.gif"), true);
    ExpectAlphaOf(folder.filePath("screenshot.png"), false);
  }
};

std::unique_ptr<QObject> MakeKeepTransparencyTests() {
  return std::make_unique<TKeepTransparencyTests>();
}

}  // namespace korvane::test

#include "keep_transparency_test.moc"
