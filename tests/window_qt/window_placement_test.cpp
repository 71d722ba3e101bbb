// The window kept wholly on the screen it opens on, whatever the screen's
// size and display scale: the rule on its own, and the real window on the
// screen this run was started with (see CMakeLists.txt for the screens).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTest>
#include <string>

#include "main_form.h"
#include "test_support.h"
#include "window_placement.h"

namespace korvane::test {

namespace {

struct TPlacementCase {
  const char* Name;
  QPoint Position;
  QSize Size;
  QMargins Frame;
  QRect Available;
  QPoint ExpectedPosition;
  QSize ExpectedSize;
};

void PrintTo(const TPlacementCase& c, std::ostream* os) { *os << c.Name; }

const QPoint kDesign(342, 217);
const QSize kWindow(506, 365);
const QMargins kFrame(4, 24, 4, 4);

}  // namespace

class QtPlacement : public testing::TestWithParam<TPlacementCase> {};

TEST_P(QtPlacement, KeepsTheFrameInTheAvailableArea) {
  const TPlacementCase& c = GetParam();
  const TWindowPlacement placement = PlacementOnScreen(c.Position, c.Size, c.Frame, c.Available);
  EXPECT_EQ(placement.Position, c.ExpectedPosition);
  EXPECT_EQ(placement.Size, c.ExpectedSize);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, QtPlacement,
    testing::Values(TPlacementCase{"FitsStaysAsDesigned", kDesign, kWindow, kFrame,
                                   QRect(0, 0, 1600, 1000), kDesign, kWindow},
                    // 1600 x 1000 at a display scale of 2.
                    TPlacementCase{"Scale2MovedUpAndLeft", kDesign, kWindow, kFrame,
                                   QRect(0, 0, 800, 500), QPoint(286, 107), kWindow},
                    TPlacementCase{"NoFrame", kDesign, kWindow, QMargins(), QRect(0, 0, 800, 500),
                                   QPoint(294, 135), kWindow},
                    TPlacementCase{"PanelOnTheLeftAndAtTheTop", QPoint(0, 0), kWindow, kFrame,
                                   QRect(48, 32, 800, 500), QPoint(48, 32), kWindow},
                    TPlacementCase{"SecondScreenToTheRight", kDesign, kWindow, kFrame,
                                   QRect(1600, 0, 800, 500), QPoint(1600, 107), kWindow},
                    TPlacementCase{"ScreenSmallerThanTheWindow", kDesign, kWindow, kFrame,
                                   QRect(0, 0, 400, 300), QPoint(0, 0), QSize(392, 272)}),
    [](const testing::TestParamInfo<TPlacementCase>& info) {
      return std::string(info.param.Name);
    });

// The real window on this run's screen: wholly inside its available
// area, and at its designed place where that fits.
TEST(QtPlacementOnThisScreen, WindowOpensWhollyOnItsScreen) {
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QScreen* screen = form.screen();
  ASSERT_NE(screen, nullptr);
  const QRect available = screen->availableGeometry();
  const QRect frame = form.frameGeometry();
  EXPECT_TRUE(available.contains(frame))
      << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
      << " on a screen of " << available.width() << "x" << available.height();
  const QRect designed(QPoint(342, 217), frame.size());
  if (available.contains(designed)) {
    EXPECT_EQ(form.pos(), QPoint(342, 217));
  }
  // The log and the status bar still fill the client area.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  const auto* memo = form.findChild<QWidget*>("Memo");
  const auto* statusBar = form.findChild<QWidget*>("StatusBar");
  EXPECT_EQ(memo->width(), form.width());
  EXPECT_EQ(statusBar->geometry().bottom(), form.height() - 1);
}

}  // namespace korvane::test
