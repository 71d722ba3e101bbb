// The window kept wholly on the screen it opens on, whatever the screen's
// size and display scale: the rule on its own, and the real window on the
// screen this run was started with (see CMakeLists.txt for the screens).
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "main_form.h"
#include "test_support.h"
#include "window_placement.h"

namespace korvane::test {

class TWindowPlacementTests : public QObject {
  Q_OBJECT

 private slots:
  void placementKeepsTheFrameInTheAvailableArea_data() {
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expectedPosition");
    QTest::addColumn<QSize>("expectedSize");
    const QPoint design(342, 217);
    const QSize window(506, 365);
    const QMargins frame(4, 24, 4, 4);
    QTest::newRow("fits: stays as designed")
        << design << window << frame << QRect(0, 0, 1600, 1000) << design << window;
    // 1600 x 1000 at a display scale of 2.
    QTest::newRow("scale 2: moved up and left")
        << design << window << frame << QRect(0, 0, 800, 500) << QPoint(286, 107) << window;
    QTest::newRow("no frame") << design << window << QMargins() << QRect(0, 0, 800, 500)
                              << QPoint(294, 135) << window;
    QTest::newRow("panel on the left and at the top")
        << QPoint(0, 0) << window << frame << QRect(48, 32, 800, 500) << QPoint(48, 32) << window;
    QTest::newRow("second screen to the right")
        << design << window << frame << QRect(1600, 0, 800, 500) << QPoint(1600, 107) << window;
    QTest::newRow("screen smaller than the window")
        << design << window << frame << QRect(0, 0, 400, 300) << QPoint(0, 0) << QSize(392, 272);
  }

  void placementKeepsTheFrameInTheAvailableArea() {
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expectedPosition);
    QFETCH(QSize, expectedSize);
    const TWindowPlacement placement = PlacementOnScreen(position, size, frame, available);
    QCOMPARE(placement.Position, expectedPosition);
    QCOMPARE(placement.Size, expectedSize);
  }

  // The real window on this run's screen: wholly inside its available
  // area, and at its designed place where that fits.
  void windowOpensWhollyOnItsScreen() {
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QScreen* screen = form.screen();
    QVERIFY(screen != nullptr);
    const QRect available = screen->availableGeometry();
    const QRect frame = form.frameGeometry();
    QVERIFY2(available.contains(frame),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(available.width())
                            .arg(available.height())));
    const QRect designed(QPoint(342, 217), frame.size());
    if (available.contains(designed)) QCOMPARE(form.pos(), QPoint(342, 217));
    // The log and the status bar still fill the client area.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const auto* memo = form.findChild<QWidget*>("Memo");
    const auto* statusBar = form.findChild<QWidget*>("StatusBar");
    QCOMPARE(memo->width(), form.width());
    QCOMPARE(statusBar->geometry().bottom(), form.height() - 1);
  }
};

std::unique_ptr<QObject> MakeWindowPlacementTests() {
  return std::make_unique<TWindowPlacementTests>();
}

}  // namespace korvane::test

#include "window_placement_test.moc"
