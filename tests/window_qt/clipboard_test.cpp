// File > Clipboard: the clipboard's image converted like a dropped file,
// written as screenshot.* in the current folder; anything else ignored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <cstdint>
#include <string>

#include "clipboard_bitmap.h"
#include "current_dir_guard.h"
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

struct TFormatCase {
  const char* Name;
  QImage::Format Format;
};

void PrintTo(const TFormatCase& c, std::ostream* os) { *os << c.Name; }

}  // namespace

class QtClipboardImage : public testing::TestWithParam<TFormatCase> {};

TEST_P(QtClipboardImage, BecomesBlueGreenRedRows) {
  const QImage source = SmallPicture(GetParam().Format);
  const TBitmap bitmap = BitmapFromImage(source);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const QRgb expected = source.pixel(x, y);
      const uint8_t* pixel = bitmap.ScanLine(y) + 4 * x;
      EXPECT_EQ(pixel[0], uint8_t(qBlue(expected))) << x << "," << y;
      EXPECT_EQ(pixel[1], uint8_t(qGreen(expected))) << x << "," << y;
      EXPECT_EQ(pixel[2], uint8_t(qRed(expected))) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, QtClipboardImage,
                         testing::Values(TFormatCase{"RGB32", QImage::Format_RGB32},
                                         TFormatCase{"ARGB32", QImage::Format_ARGB32},
                                         TFormatCase{"RGB888PaddedRows", QImage::Format_RGB888},
                                         TFormatCase{"Indexed", QImage::Format_Indexed8}),
                         [](const testing::TestParamInfo<TFormatCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(QtClipboard, ImageWiderThanAnyOutputIsRefused) {
  const QImage wide(65536, 1, QImage::Format_RGB32);
  EXPECT_THROW(BitmapFromImage(wide), TLimitError);
}

TEST(QtClipboard, ReadingAClipboardWithoutImageFails) {
  QGuiApplication::clipboard()->setText("just words");
  TMainForm form;
  EXPECT_THROW(form.ReadClipboardBitmap(), TClipboardError);
}

TEST(QtClipboard, ClipboardImageIsConvertedToScreenshotInTheCurrentFolder) {
  TTempDir folder;
  TCurrentDirGuard current(folder.Path());
  QGuiApplication::clipboard()->setImage(SmallPicture(QImage::Format_RGB32));
  TMainForm form;
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  MenuItem(form, "ClipboardMenu")->trigger();
  MenuItem(form, "ClipboardMenu")->trigger();

  EXPECT_EQ(errors, QStringList());
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 2);
  EXPECT_EQ(blocks[0].front(), QStringLiteral("Input: <ClipBoard>"));
  // By its full path: the working folder is wherever the desktop started
  // the window, often not where the user would look.
  EXPECT_EQ(blocks[0].back(), "Output: " + PathIn(folder, "screenshot.gif"));
  EXPECT_EQ(blocks[1].back(), "Output: " + PathIn(folder, "screenshot[1].gif"));
  EXPECT_EQ(FilesIn(folder), (QStringList{"screenshot.gif", "screenshot[1].gif"}));
  EXPECT_EQ(LogLines(form).back(), QString());
  // The written image keeps the clipboard's colors (six colors fit in 256).
  const QImage written(PathIn(folder, "screenshot.gif"));
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), SmallPicture(QImage::Format_RGB32));
}

TEST(QtClipboard, ClipboardWithTextDoesNothing) {
  TTempDir folder;
  TCurrentDirGuard current(folder.Path());
  QGuiApplication::clipboard()->setText("not a picture");
  TMainForm form;
  const QStringList before = LogLines(form);

  MenuItem(form, "ClipboardMenu")->trigger();

  EXPECT_EQ(LogLines(form), before);
  EXPECT_EQ(FilesIn(folder), QStringList());
}

TEST(QtClipboard, CtrlVRunsTheClipboardCommandFromTheLog) {
  TTempDir folder;
  TCurrentDirGuard current(folder.Path());
  QGuiApplication::clipboard()->setImage(SmallPicture(QImage::Format_RGB32));
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(form.findChild<QWidget*>("Memo"), Qt::Key_V, Qt::ControlModifier);
  ASSERT_GT(LogLines(form).size(), 3);
  EXPECT_EQ(LogLines(form).at(3), QStringLiteral("Input: <ClipBoard>"));
}

// A held key arrives as one press and then a press per repeat of the
// keyboard; only the first runs the command.
TEST(QtClipboard, HeldCtrlVConvertsTheClipboardOnce) {
  TTempDir folder;
  TCurrentDirGuard current(folder.Path());
  QGuiApplication::clipboard()->setImage(SmallPicture(QImage::Format_RGB32));
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  auto* memo = form.findChild<QWidget*>("Memo");

  QTest::simulateEvent(memo, true, Qt::Key_V, Qt::ControlModifier, QString(), false);
  for (int repeat = 0; repeat < 5; ++repeat) {
    QTest::simulateEvent(memo, false, Qt::Key_V, Qt::ControlModifier, QString(), true);
    QTest::simulateEvent(memo, true, Qt::Key_V, Qt::ControlModifier, QString(), true);
  }
  QTest::simulateEvent(memo, false, Qt::Key_V, Qt::ControlModifier, QString(), false);
  RunQueuedCalls();

  EXPECT_EQ(FilesIn(folder), QStringList{"screenshot.gif"});
  EXPECT_EQ(LogBlocks(form).size(), 1);
  // The next press of the key is a new command.
  QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(FilesIn(folder), (QStringList{"screenshot.gif", "screenshot[1].gif"}));
}

// After the clipboard has been read, Qt on X can fail to pair a repeat's
// release and press and passes both as real; their shared time still
// tells the repeat. A press at a later time is a new command.
TEST(QtClipboard, RepeatPassedAsANewPressAtTheReleasesTimeConvertsNothing) {
  TTempDir folder;
  TCurrentDirGuard current(folder.Path());
  QGuiApplication::clipboard()->setImage(SmallPicture(QImage::Format_RGB32));
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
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

  EXPECT_EQ(whileHeld, QStringList{"screenshot.gif"});
  EXPECT_EQ(FilesIn(folder), (QStringList{"screenshot.gif", "screenshot[1].gif"}));
}

}  // namespace korvane::test
