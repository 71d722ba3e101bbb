// The window as it opens: caption, place and fixed size, the log and the
// status bar, the log's typeface, and the start-up banner.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <string>

#include "main_form.h"
#include "memo_font.h"
#include "test_support.h"
#include "version.h"

namespace korvane::test {

TEST(QtForm, OpensAsAFixedWindowWithCaptionAndPlace) {
  TMainForm form;
  form.show();
  // The window's place is checked only once it is on screen, since the window system may settle it
  // while showing the window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvane"));
  EXPECT_EQ(form.pos(), QPoint(342, 217));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// Without an icon of its own the window manager shows a generic one.
TEST(QtForm, WindowCarriesTheProgramsIcon) {
  TMainForm form;
  const QIcon icon = form.windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 48, 256}) {
    // QIcon may return a smaller picture than asked for but does not enlarge one, so an exact
    // match shows that the icon really has this size.
    const QPixmap picture = icon.pixmap(size, size);
    EXPECT_EQ(picture.size(), QSize(size, size)) << size;
    // Drawn, not blank: the icon's corners are clear, its middle is not.
    const QImage image = picture.toImage();
    EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 0) << size;
  }
}

TEST(QtForm, ClientAreaBelowTheMenuHoldsTheLogAboveTheStatusBar) {
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const auto* memo = form.findChild<QPlainTextEdit*>("Memo");
  const auto* statusBar = form.findChild<QStatusBar*>("StatusBar");
  const auto* menu = form.findChild<QMenuBar*>("MainMenu");
  // The menu bar's height depends on style and font, so it is read from the widget; the other
  // sizes are fixed, and 321 for the log plus 19 for the status bar make the 340 checked below.
  EXPECT_EQ(memo->geometry(), QRect(0, menu->height(), 506, 321));
  EXPECT_EQ(statusBar->geometry(), QRect(0, menu->height() + 321, 506, 19));
  EXPECT_EQ(form.height(), menu->height() + 340);
  EXPECT_TRUE(statusBar->currentMessage().isEmpty());
}

TEST(QtForm, LogIsReadOnlyWithoutScrollBarsAndFirstInTabOrder) {
  TMainForm form;
  const auto* memo = form.findChild<QPlainTextEdit*>("Memo");
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // Drops on the log must reach the window, which takes files.
  EXPECT_FALSE(memo->acceptDrops());
  // The focus chain is a ring that includes the form itself. The walk skips widgets that Tab does
  // not reach and stops on returning to the form, in which case the comparison with the log fails.
  QWidget* first = form.nextInFocusChain();
  while (first != &form && !(first->focusPolicy() & Qt::TabFocus)) {
    first = first->nextInFocusChain();
  }
  EXPECT_EQ(first, memo);
}

TEST(QtForm, LogUsesTheJapaneseGothicAtTwelvePixels) {
  TMainForm form;
  const QFont font = form.findChild<QPlainTextEdit*>("Memo")->font();
  // pixelSize() is -1 for a font set in points, so this also holds the log to a size in pixels.
  EXPECT_EQ(font.pixelSize(), kMemoFontPixelSize);
  // The expected face is worked out from the fonts installed on this machine. Where none suits,
  // the result is empty and only the size is checked.
  const QString expected = PickMemoFontFamily(QFontDatabase::families(),
                                              QFontDatabase::families(QFontDatabase::Japanese));
  if (!expected.isEmpty()) {
    EXPECT_EQ(font.family(), expected);
  }
}

// The font lists are passed in as data, so the order of preference is tested whatever fonts the
// machine has.
struct TFontPickCase {
  const char* Name;
  QStringList Installed;
  QStringList Japanese;
  QString Expected;
};

void PrintTo(const TFontPickCase& c, std::ostream* os) { *os << c.Name; }

class QtFontPick : public testing::TestWithParam<TFontPickCase> {};

TEST_P(QtFontPick, PrefersTheDesignedFaceThenItsLikenessThenAnyJapaneseFace) {
  const TFontPickCase& c = GetParam();
  EXPECT_EQ(PickMemoFontFamily(c.Installed, c.Japanese), c.Expected);
}

// This name uses full-width letters and katakana, so it does not compare equal to the Latin "MS
// PGothic"; the picker has to know both spellings.
const QString kDesignedFace = QStringLiteral("ＭＳ Ｐゴシック");

// The Latin name wins although IPAPGothic is listed before it, so preference outranks list order.
// An installed "ipapgothic" is answered as "IPAPGothic": case is ignored and the picker's own
// spelling returned. With no Japanese face the answer is an empty string.
INSTANTIATE_TEST_SUITE_P(
    Installed, QtFontPick,
    testing::Values(
        TFontPickCase{"DesignedFace",
                      {"DejaVu Sans", "IPAPGothic", kDesignedFace},
                      {"IPAPGothic"},
                      kDesignedFace},
        TFontPickCase{
            "DesignedFaceUnderItsLatinName", {"IPAPGothic", "MS PGothic"}, {}, "MS PGothic"},
        TFontPickCase{"SameMetrics", {"DejaVu Sans", "ipapgothic"}, {"ipapgothic"}, "IPAPGothic"},
        TFontPickCase{"AnyJapaneseFace",
                      {"DejaVu Sans", "Noto Sans CJK JP"},
                      {"Noto Sans CJK JP"},
                      "Noto Sans CJK JP"},
        TFontPickCase{"None", {"DejaVu Sans"}, {}, QString()}),
    [](const testing::TestParamInfo<TFontPickCase>& info) { return std::string(info.param.Name); });

TEST(QtForm, BannerIsTheFirstThreeLinesOnEveryStart) {
  // Each pass builds and destroys its own form, so the second shows that no log text carries over
  // and that the banner is not kept for the first window alone.
  for (int start = 0; start < 2; ++start) {
    TMainForm form;
    const QStringList expected = {
        QString::fromUtf8(kFileDescription) + " " + QString::fromUtf8(kProductVersion),
        QString::fromUtf8(kLegalCopyright), QString()};
    EXPECT_EQ(LogLines(form), expected) << "start " << start;
  }
}

TEST(QtForm, BannerNamesTheProgramAndItsVersionWithBuildAndDate) {
  TMainForm form;
  // The anchors make the pattern cover the whole line. It fixes the shape and not the numbers, so
  // a new version or build passes without a change here.
  static const QRegularExpression kFirstLine(
      R"(^Korvane \d+\.\d+\.\d+ #\d+ \(\d{4}/\d{2}/\d{2}\)$)");
  EXPECT_TRUE(kFirstLine.match(LogLines(form).front()).hasMatch())
      << LogLines(form).front().toStdString();
}

TEST(QtForm, ClosingAnIdleWindowClosesItAtOnce) {
  TMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // close() returns true only when the window accepts the close event; with no conversion running
  // there is nothing to wait for.
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
}

}  // namespace korvane::test
