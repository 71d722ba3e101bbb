// File > Clipboard: the clipboard's image converted like a dropped file,
// written as screenshot.* in the current folder; anything else ignored.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>
#include <cstring>

#include "clipboard_bitmap.h"
#include "errors.h"
#include "main_form.h"
#include "test_support.h"

namespace korvane::test {

namespace {

// A 3 x 2 image whose every pixel differs, so a swapped channel, row or
// column shows.
QImage SmallPicture(QImage::Format format) {
  QImage picture(3, 2, QImage::Format_ARGB32);
  const QRgb pixels[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                             {qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(255, 255, 255)}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) picture.setPixel(x, y, pixels[y][x]);
  }
  return picture.convertToFormat(format);
}

}  // namespace

class TClipboardTests : public QObject {
  Q_OBJECT

 private slots:
  void imageBecomesBlueGreenRedRows_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
    QTest::newRow("RGB888 (padded rows)") << int(QImage::Format_RGB888);
    QTest::newRow("indexed") << int(QImage::Format_Indexed8);
  }

  void imageBecomesBlueGreenRedRows() {
    QFETCH(int, format);
    const QImage source = SmallPicture(QImage::Format(format));
    const TBitmap bitmap = BitmapFromImage(source);
    QCOMPARE(bitmap.PixelFormat(), TPixelFormat::pf32bit);
    QCOMPARE(bitmap.Width(), 3);
    QCOMPARE(bitmap.Height(), 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const QRgb expected = source.pixel(x, y);
        const uint8_t* pixel = bitmap.ScanLine(y) + 4 * x;
        QCOMPARE(pixel[0], uint8_t(qBlue(expected)));
        QCOMPARE(pixel[1], uint8_t(qGreen(expected)));
        QCOMPARE(pixel[2], uint8_t(qRed(expected)));
      }
    }
  }

  void imageWiderThanAnyOutputIsRefused() {
    const QImage wide(65536, 1, QImage::Format_RGB32);
    QVERIFY_THROWS_EXCEPTION(TLimitError, BitmapFromImage(wide));
  }

  void readingAClipboardWithoutImageFails() {
    QGuiApplication::clipboard()->setText("just words");
    TMainForm form;
    QVERIFY_THROWS_EXCEPTION(TClipboardError, form.ReadClipboardBitmap());
  }

  void clipboardImageIsConvertedToScreenshotInTheCurrentFolder() {
    QTemporaryDir folder;
    TCurrentFolder current(folder.path());
    QGuiApplication::clipboard()->setImage(SmallPicture(QImage::Format_RGB32));
    TMainForm form;
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    MenuItem(form, "ClipboardMenu")->trigger();
    MenuItem(form, "ClipboardMenu")->trigger();

    QCOMPARE(errors, QStringList());
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks[0].front(), QStringLiteral("Input: <ClipBoard>"));
    // By its full path: the working folder is wherever the desktop started
    // the window, often not where the user would look.
    QCOMPARE(blocks[0].back(), "Output: " + folder.filePath("screenshot.gif"));
    QCOMPARE(blocks[1].back(), "Output: " + folder.filePath("screenshot[1].gif"));
    QCOMPARE(FilesIn(folder), (QStringList{"screenshot.gif", "screenshot[1].gif"}));
    QCOMPARE(LogLines(form).back(), QString());
    // The written image keeps the clipboard's colors (six colors fit in 256).
    const QImage written(folder.filePath("screenshot.gif"));
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32), SmallPicture(QImage::Format_RGB32));
  }

  void clipboardWithTextDoesNothing() {
    QTemporaryDir folder;
    TCurrentFolder current(folder.path());
    QGuiApplication::clipboard()->setText("not a picture");
    TMainForm form;
    const QStringList before = LogLines(form);

    MenuItem(form, "ClipboardMenu")->trigger();

    QCOMPARE(LogLines(form), before);
    QCOMPARE(FilesIn(folder), QStringList());
  }

  void ctrlVRunsTheClipboardCommandFromTheLog() {
    QTemporaryDir folder;
    TCurrentFolder current(folder.path());
    QGuiApplication::clipboard()->setImage(SmallPicture(QImage::Format_RGB32));
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.findChild<QWidget*>("Memo"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(LogLines(form).at(3), QStringLiteral("Input: <ClipBoard>"));
  }

  // A held key arrives as one press and then a press per repeat of the
  // keyboard; only the first runs the command.
  void heldCtrlVConvertsTheClipboardOnce() {
    QTemporaryDir folder;
    TCurrentFolder current(folder.path());
    QGuiApplication::clipboard()->setImage(SmallPicture(QImage::Format_RGB32));
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* memo = form.findChild<QWidget*>("Memo");

    QTest::simulateEvent(memo, true, Qt::Key_V, Qt::ControlModifier, QString(), false);
    for (int repeat = 0; repeat < 5; ++repeat) {
      QTest::simulateEvent(memo, false, Qt::Key_V, Qt::ControlModifier, QString(), true);
      QTest::simulateEvent(memo, true, Qt::Key_V, Qt::ControlModifier, QString(), true);
    }
    QTest::simulateEvent(memo, false, Qt::Key_V, Qt::ControlModifier, QString(), false);
    RunQueuedCalls();

    QCOMPARE(FilesIn(folder), QStringList{"screenshot.gif"});
    QCOMPARE(LogBlocks(form).size(), 1);
    // The next press of the key is a new command.
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(FilesIn(folder), (QStringList{"screenshot.gif", "screenshot[1].gif"}));
  }

  // After the clipboard has been read, Qt on X can fail to pair a repeat's
  // release and press and passes both as real; their shared time still
  // tells the repeat. A press at a later time is a new command.
  void repeatPassedAsANewPressAtTheReleasesTimeConvertsNothing() {
    QTemporaryDir folder;
    TCurrentFolder current(folder.path());
    QGuiApplication::clipboard()->setImage(SmallPicture(QImage::Format_RGB32));
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* memo = form.findChild<QWidget*>("Memo");
    const auto release = [&](ulong time) {
      QKeyEvent event(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
      event.setTimestamp(time);
      QApplication::sendEvent(memo, &event);
    };
    const auto press = [&](ulong time) {
      qt_sendShortcutOverrideEvent(memo, time, Qt::Key_V, Qt::ControlModifier);
    };

    press(1000);
    for (ulong time = 1660; time < 1900; time += 40) {
      release(time);
      press(time);
    }
    RunQueuedCalls();
    const QStringList whileHeld = FilesIn(folder);
    release(2000);
    press(2500);

    QCOMPARE(whileHeld, QStringList{"screenshot.gif"});
    QCOMPARE(FilesIn(folder), (QStringList{"screenshot.gif", "screenshot[1].gif"}));
  }
};

std::unique_ptr<QObject> MakeClipboardTests() { return std::make_unique<TClipboardTests>(); }

}  // namespace korvane::test

#include "clipboard_test.moc"
