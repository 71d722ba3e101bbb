// The window while a conversion runs: the engine lets it handle events, so
// drops, menu choices and Quit arrive in the middle of a reduction.
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest>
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

}  // namespace

class TBusyWindowTests : public QObject {
  Q_OBJECT

 private slots:
  void dropDuringAConversionRunsNestedAndItsLinesInterleave() {
    QTemporaryDir dir;
    const QString outer = CopyInto(dir, kRgbBmp);
    const QString inner = CopyInto(dir, kColorJpeg);
    TMainForm form;
    const TNestedDrop nested = DropNested(form, outer, inner);

    QVERIFY(nested.OuterTaken);
    QVERIFY(nested.InnerTaken);
    const QStringList lines = LogLines(form);
    const qsizetype outerInput = lines.indexOf("Input: " + outer);
    const qsizetype innerInput = lines.indexOf("Input: " + inner);
    const qsizetype innerOutput = lines.indexOf("Output: " + dir.filePath("jpg-size-33x33.gif"));
    const qsizetype outerOutput = lines.indexOf("Output: " + dir.filePath("rgb24.gif"));
    QVERIFY(outerInput >= 0);
    // The inner file runs to its end, empty line included, inside the outer.
    QVERIFY(outerInput < innerInput);
    QVERIFY(innerInput < innerOutput);
    QCOMPARE(lines.at(innerOutput + 1), QString());
    QVERIFY(innerOutput + 1 < outerOutput);
    QCOMPARE(lines.back(), QString());
    QCOMPARE(lines.at(outerOutput + 1), QString());
  }

  // An indexed image is never reduced, so only its decoding and writing can
  // let the drop in: before its "Input:" line is logged, the nested file
  // has been converted whole.
  void dropDuringDecodingRunsNestedBeforeTheImageIsRead() {
    QTemporaryDir dir;
    const QString outer = dir.filePath("tall.png");
    QImage tall(2048, 2048, QImage::Format_Indexed8);
    tall.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < tall.height(); ++y) {
      uchar* row = tall.scanLine(y);
      for (int x = 0; x < tall.width(); ++x) row[x] = uchar((x ^ y) & 3);
    }
    QVERIFY(tall.save(outer, "PNG"));
    const QString inner = CopyInto(dir, kColorJpeg);
    TMainForm form;
    const TNestedDrop nested = DropNested(form, outer, inner);

    QVERIFY(nested.OuterTaken);
    QVERIFY(nested.InnerTaken);
    const QStringList lines = LogLines(form);
    const qsizetype innerOutput = lines.indexOf("Output: " + dir.filePath("jpg-size-33x33.gif"));
    const qsizetype outerInput = lines.indexOf("Input: " + outer);
    QVERIFY(innerOutput >= 0);
    QVERIFY2(innerOutput < outerInput, qPrintable(lines.join('\n')));
    QCOMPARE(LogBlocks(form).back().back(), "Output: " + dir.filePath("tall.gif"));
  }

  void settingChangedDuringAConversionCountsForItsLaterSteps() {
    QTemporaryDir dir;
    const QString input = CopyInto(dir, kRgbBmp);
    TMainForm form;

    QVERIFY(DropFiles(form, {input}));
    // The format is read when the file is written, after the reduction.
    WhileConverting(form, [&] { MenuItem(form, "PngMenu")->trigger(); });
    RunQueuedCalls();

    QCOMPARE(FilesIn(dir), (QStringList{"rgb24.bmp", "rgb24.png"}));
  }

  void busyCursorShowsWhileAConversionRuns() {
    QTemporaryDir dir;
    const QString input = CopyInto(dir, kRgbBmp);
    TMainForm form;
    auto* memo = form.findChild<QPlainTextEdit*>("Memo");
    const Qt::CursorShape memoShape = memo->viewport()->cursor().shape();
    Qt::CursorShape windowWhileBusy = Qt::ArrowCursor;
    Qt::CursorShape memoWhileBusy = Qt::ArrowCursor;

    QVERIFY(DropFiles(form, {input}));
    WhileConverting(form, [&] {
      windowWhileBusy = form.cursor().shape();
      memoWhileBusy = memo->viewport()->cursor().shape();
    });
    RunQueuedCalls();

    QCOMPARE(windowWhileBusy, Qt::BusyCursor);
    QCOMPARE(memoWhileBusy, Qt::BusyCursor);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(memo->viewport()->cursor().shape(), memoShape);
  }

  void quitDuringAConversionClosesOnlyAfterItHasWrittenItsOutput() {
    QTemporaryDir dir;
    const QString input = CopyInto(dir, kRgbBmp);
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    bool visibleAfterQuit = false;
    bool lateDragTaken = true;
    QString closingNotice;
    QCOMPARE(form.findChild<QStatusBar*>("StatusBar")->currentMessage(), QString());

    QVERIFY(DropFiles(form, {input}));
    WhileConverting(form, [&] {
      MenuItem(form, "QuitMenu")->trigger();
      visibleAfterQuit = form.isVisible();
      closingNotice = form.findChild<QStatusBar*>("StatusBar")->currentMessage();
      // A window on its way out takes no new work.
      lateDragTaken = DropFiles(form, {input});
    });
    RunQueuedCalls();
    QTRY_VERIFY(!form.isVisible());

    QVERIFY(visibleAfterQuit);
    // The user is told why the window is still there.
    QVERIFY2(closingNotice.startsWith("Closing when the running conversion has been written"),
             qPrintable(closingNotice));
    QVERIFY(!lateDragTaken);
    QVERIFY(QFile::exists(dir.filePath("rgb24.gif")));
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks[0].back(), "Output: " + dir.filePath("rgb24.gif"));
    QCOMPARE(LogLines(form).back(), QString());
  }

  // Quit ends the work of every drop taken before it: the running file is
  // written, the rest of its drop and a drop still waiting are not started.
  void quitDuringADropOfSeveralFilesStartsNoFurtherFile() {
    QTemporaryDir dir;
    const QString first = CopyInto(dir, kRgbBmp);
    const QString second = CopyInto(dir, kColorJpeg);
    const QString waiting = CopyInto(dir, kRgbBmp, "waiting.bmp");
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* statusBar = form.findChild<QStatusBar*>("StatusBar");

    QVERIFY(DropFiles(form, {first, second}));
    WhileConverting(form, [&] { MenuItem(form, "QuitMenu")->trigger(); });
    // Taken before Quit, queued to run after it.
    QVERIFY(DropFiles(form, {waiting}));
    RunQueuedCalls();
    QTRY_VERIFY(!form.isVisible());

    QCOMPARE(FilesIn(dir),
             (QStringList{"jpg-size-33x33.jpg", "rgb24.bmp", "rgb24.gif", "waiting.bmp"}));
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks[0].back(), "Output: " + dir.filePath("rgb24.gif"));
    QVERIFY2(statusBar->currentMessage().startsWith("Closing when"),
             qPrintable(statusBar->currentMessage()));
  }

  // The error box waits for the user: no busy cursor under it, and a Quit
  // chosen during the failed conversion closes the window only after it.
  void errorBoxShowsWithoutTheBusyCursorAndQuitWaitsForIt() {
    QTemporaryDir dir;
    const QString input = CopyInto(dir, kRgbBmp);
    TMainForm* formPointer = nullptr;
    TMainForm form(nullptr, [&](const std::string&, TConversionHost& host) -> TConversionResult {
      MenuItem(*formPointer, "QuitMenu")->trigger();
      host.ProcessMessages();
      throw std::runtime_error("broken");
    });
    formPointer = &form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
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

    QVERIFY(DropFiles(form, {input}));
    RunQueuedCalls();
    QTRY_VERIFY(!form.isVisible());

    QCOMPARE(errors, QStringList{input + ": broken."});
    QCOMPARE(windowCursor, Qt::ArrowCursor);
    QCOMPARE(memoCursor, memoShape);
    QVERIFY(visibleUnderTheBox);
  }

  void ctrlXQuits() {
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.findChild<QWidget*>("Memo"), Qt::Key_X, Qt::ControlModifier);
    QTRY_VERIFY(!form.isVisible());
  }
};

std::unique_ptr<QObject> MakeBusyWindowTests() { return std::make_unique<TBusyWindowTests>(); }

}  // namespace korvane::test

#include "busy_window_test.moc"
