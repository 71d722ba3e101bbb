// The window while a conversion runs: the engine lets it handle events, so
// drops, menu choices and Quit arrive in the middle of a reduction.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>

#include "main_form.h"
#include "test_support.h"

namespace korvane::test {

namespace {

// A full-color image: its reduction lets events through once per split and
// once per row.
const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
const char kColorJpeg[] = "jpeg/jpg-size-33x33.jpg";

// Queues a call behind the drop's queued conversion, so that it runs while
// that conversion is processing events.
void WhileConverting(TMainForm& form, std::function<void()> action) {
  QMetaObject::invokeMethod(&form, std::move(action), Qt::QueuedConnection);
}

// Whether the window took each of the two drops.
struct TNestedDrop {
  bool OuterTaken = false;
  bool InnerTaken = false;
};

// Drops `outer`, drags `inner` onto the window while that conversion runs,
// and lets everything queued finish.
TNestedDrop DropNested(TMainForm& form, const QString& outer, const QString& inner) {
  TNestedDrop taken;
  taken.OuterTaken = DropFiles(form, {outer});
  QMimeData drop;
  drop.setUrls({QUrl::fromLocalFile(inner)});
  WhileConverting(form, [&] { taken.InnerTaken = SendDrag(form, drop).DropAccepted; });
  RunQueuedCalls();
  return taken;
}

// Waits, as the event loop runs, until the window has closed.
bool ClosesSoon(const TMainForm& form) {
  return QTest::qWaitFor([&] { return !form.isVisible(); });
}

}  // namespace

TEST(QtBusyWindow, DropDuringAConversionRunsNestedAndItsLinesInterleave) {
  TTempDir dir;
  const QString outer = CopyInto(dir, kRgbBmp);
  const QString inner = CopyInto(dir, kColorJpeg);
  TMainForm form;
  const TNestedDrop nested = DropNested(form, outer, inner);

  EXPECT_TRUE(nested.OuterTaken);
  EXPECT_TRUE(nested.InnerTaken);
  const QStringList lines = LogLines(form);
  const qsizetype outerInput = lines.indexOf("Input: " + outer);
  const qsizetype innerInput = lines.indexOf("Input: " + inner);
  const qsizetype innerOutput = lines.indexOf("Output: " + PathIn(dir, "jpg-size-33x33.gif"));
  const qsizetype outerOutput = lines.indexOf("Output: " + PathIn(dir, "rgb24.gif"));
  ASSERT_GE(outerInput, 0);
  // The inner file runs to its end, empty line included, inside the outer.
  EXPECT_LT(outerInput, innerInput);
  EXPECT_LT(innerInput, innerOutput);
  ASSERT_GE(innerOutput, 0);
  ASSERT_LT(innerOutput + 1, lines.size());
  EXPECT_EQ(lines.at(innerOutput + 1), QString());
  EXPECT_LT(innerOutput + 1, outerOutput);
  EXPECT_EQ(lines.back(), QString());
  ASSERT_LT(outerOutput + 1, lines.size());
  EXPECT_EQ(lines.at(outerOutput + 1), QString());
}

// An indexed image is never reduced, so only its decoding and writing can
// let the drop in: before its "Input:" line is logged, the nested file
// has been converted whole.
TEST(QtBusyWindow, DropDuringDecodingRunsNestedBeforeTheImageIsRead) {
  TTempDir dir;
  const QString outer = PathIn(dir, "tall.png");
  QImage tall(2048, 2048, QImage::Format_Indexed8);
  tall.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
  for (int y = 0; y < tall.height(); ++y) {
    uchar* row = tall.scanLine(y);
    for (int x = 0; x < tall.width(); ++x) row[x] = uchar((x ^ y) & 3);
  }
  ASSERT_TRUE(tall.save(outer, "PNG"));
  const QString inner = CopyInto(dir, kColorJpeg);
  TMainForm form;
  const TNestedDrop nested = DropNested(form, outer, inner);

  EXPECT_TRUE(nested.OuterTaken);
  EXPECT_TRUE(nested.InnerTaken);
  const QStringList lines = LogLines(form);
  const qsizetype innerOutput = lines.indexOf("Output: " + PathIn(dir, "jpg-size-33x33.gif"));
  const qsizetype outerInput = lines.indexOf("Input: " + outer);
  EXPECT_GE(innerOutput, 0);
  EXPECT_LT(innerOutput, outerInput) << lines.join('\n').toStdString();
  ASSERT_FALSE(LogBlocks(form).isEmpty());
  EXPECT_EQ(LogBlocks(form).back().back(), "Output: " + PathIn(dir, "tall.gif"));
}

TEST(QtBusyWindow, SettingChangedDuringAConversionCountsForItsLaterSteps) {
  TTempDir dir;
  const QString input = CopyInto(dir, kRgbBmp);
  TMainForm form;

  ASSERT_TRUE(DropFiles(form, {input}));
  // The format is read when the file is written, after the reduction.
  WhileConverting(form, [&] { MenuItem(form, "PngMenu")->trigger(); });
  RunQueuedCalls();

  EXPECT_EQ(FilesIn(dir), (QStringList{"rgb24.bmp", "rgb24.png"}));
}

TEST(QtBusyWindow, BusyCursorShowsWhileAConversionRuns) {
  TTempDir dir;
  const QString input = CopyInto(dir, kRgbBmp);
  TMainForm form;
  auto* memo = form.findChild<QPlainTextEdit*>("Memo");
  const Qt::CursorShape memoShape = memo->viewport()->cursor().shape();
  Qt::CursorShape windowWhileBusy = Qt::ArrowCursor;
  Qt::CursorShape memoWhileBusy = Qt::ArrowCursor;

  ASSERT_TRUE(DropFiles(form, {input}));
  WhileConverting(form, [&] {
    windowWhileBusy = form.cursor().shape();
    memoWhileBusy = memo->viewport()->cursor().shape();
  });
  RunQueuedCalls();

  EXPECT_EQ(windowWhileBusy, Qt::BusyCursor);
  EXPECT_EQ(memoWhileBusy, Qt::BusyCursor);
  EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(memo->viewport()->cursor().shape(), memoShape);
}

TEST(QtBusyWindow, QuitDuringAConversionClosesOnlyAfterItHasWrittenItsOutput) {
  TTempDir dir;
  const QString input = CopyInto(dir, kRgbBmp);
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  bool visibleAfterQuit = false;
  bool lateDragTaken = true;
  QString closingNotice;
  EXPECT_EQ(form.findChild<QStatusBar*>("StatusBar")->currentMessage(), QString());

  ASSERT_TRUE(DropFiles(form, {input}));
  WhileConverting(form, [&] {
    MenuItem(form, "QuitMenu")->trigger();
    visibleAfterQuit = form.isVisible();
    closingNotice = form.findChild<QStatusBar*>("StatusBar")->currentMessage();
    // A window on its way out takes no new work.
    lateDragTaken = DropFiles(form, {input});
  });
  RunQueuedCalls();
  ASSERT_TRUE(ClosesSoon(form));

  EXPECT_TRUE(visibleAfterQuit);
  // The user is told why the window is still there.
  EXPECT_TRUE(closingNotice.startsWith("Closing when the running conversion has been written"))
      << closingNotice.toStdString();
  EXPECT_FALSE(lateDragTaken);
  EXPECT_TRUE(QFile::exists(PathIn(dir, "rgb24.gif")));
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].back(), "Output: " + PathIn(dir, "rgb24.gif"));
  EXPECT_EQ(LogLines(form).back(), QString());
}

// Quit ends the work of every drop taken before it: the running file is
// written, the rest of its drop and a drop still waiting are not started.
TEST(QtBusyWindow, QuitDuringADropOfSeveralFilesStartsNoFurtherFile) {
  TTempDir dir;
  const QString first = CopyInto(dir, kRgbBmp);
  const QString second = CopyInto(dir, kColorJpeg);
  const QString waiting = CopyInto(dir, kRgbBmp, "waiting.bmp");
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* statusBar = form.findChild<QStatusBar*>("StatusBar");

  ASSERT_TRUE(DropFiles(form, {first, second}));
  WhileConverting(form, [&] { MenuItem(form, "QuitMenu")->trigger(); });
  // Taken before Quit, queued to run after it.
  ASSERT_TRUE(DropFiles(form, {waiting}));
  RunQueuedCalls();
  ASSERT_TRUE(ClosesSoon(form));

  EXPECT_EQ(FilesIn(dir),
            (QStringList{"jpg-size-33x33.jpg", "rgb24.bmp", "rgb24.gif", "waiting.bmp"}));
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].back(), "Output: " + PathIn(dir, "rgb24.gif"));
  EXPECT_TRUE(statusBar->currentMessage().startsWith("Closing when"))
      << statusBar->currentMessage().toStdString();
}

// The error box waits for the user: no busy cursor under it, and a Quit
// chosen during the failed conversion closes the window only after it.
TEST(QtBusyWindow, ErrorBoxShowsWithoutTheBusyCursorAndQuitWaitsForIt) {
  TTempDir dir;
  const QString input = CopyInto(dir, kRgbBmp);
  TMainForm* formPointer = nullptr;
  TMainForm form(nullptr, [&](const std::string&, TConversionHost& host) -> TConversionResult {
    MenuItem(*formPointer, "QuitMenu")->trigger();
    host.ProcessMessages();
    throw std::runtime_error("broken");
  });
  formPointer = &form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* memo = form.findChild<QPlainTextEdit*>("Memo");
  const Qt::CursorShape memoShape = memo->viewport()->cursor().shape();
  QStringList errors;
  Qt::CursorShape windowCursor = Qt::BusyCursor;
  Qt::CursorShape memoCursor = Qt::BusyCursor;
  bool visibleUnderTheBox = false;
  form.SetErrorReporter([&](const QString& text) {
    errors.append(text);
    windowCursor = form.cursor().shape();
    memoCursor = memo->viewport()->cursor().shape();
    // What the box's own event loop would run meanwhile.
    RunQueuedCalls();
    visibleUnderTheBox = form.isVisible();
  });

  ASSERT_TRUE(DropFiles(form, {input}));
  RunQueuedCalls();
  ASSERT_TRUE(ClosesSoon(form));

  EXPECT_EQ(errors, QStringList{input + ": broken."});
  EXPECT_EQ(windowCursor, Qt::ArrowCursor);
  EXPECT_EQ(memoCursor, memoShape);
  EXPECT_TRUE(visibleUnderTheBox);
}

TEST(QtBusyWindow, CtrlXQuits) {
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(form.findChild<QWidget*>("Memo"), Qt::Key_X, Qt::ControlModifier);
  ASSERT_TRUE(ClosesSoon(form));
}

}  // namespace korvane::test
