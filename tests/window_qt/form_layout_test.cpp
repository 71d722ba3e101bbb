// The window as it opens: caption, place and fixed size, the log and the
// status bar, the log's typeface, and the start-up banner.
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>

#include "main_form.h"
#include "memo_font.h"
#include "test_support.h"
#include "version.h"

namespace korvane::test {

class TFormLayoutTests : public QObject {
  Q_OBJECT

 private slots:
  void opensAsAFixedWindowWithCaptionAndPlace() {
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Korvane"));
    QCOMPARE(form.pos(), QPoint(342, 217));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  }

  // Without an icon of its own the window manager shows a generic one.
  void windowCarriesTheProgramsIcon() {
    TMainForm form;
    const QIcon icon = form.windowIcon();
    QVERIFY(!icon.isNull());
    for (int size : {16, 32, 48, 256}) {
      const QPixmap picture = icon.pixmap(size, size);
      QCOMPARE(picture.size(), QSize(size, size));
      // Drawn, not blank: the icon's corners are clear, its middle is not.
      const QImage image = picture.toImage();
      QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) > 0);
    }
  }

  void clientAreaBelowTheMenuHoldsTheLogAboveTheStatusBar() {
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto* memo = form.findChild<QPlainTextEdit*>("Memo");
    const auto* statusBar = form.findChild<QStatusBar*>("StatusBar");
    const auto* menu = form.findChild<QMenuBar*>("MainMenu");
    QCOMPARE(memo->geometry(), QRect(0, menu->height(), 506, 321));
    QCOMPARE(statusBar->geometry(), QRect(0, menu->height() + 321, 506, 19));
    QCOMPARE(form.height(), menu->height() + 340);
    QVERIFY(statusBar->currentMessage().isEmpty());
  }

  void logIsReadOnlyWithoutScrollBarsAndFirstInTabOrder() {
    TMainForm form;
    const auto* memo = form.findChild<QPlainTextEdit*>("Memo");
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Drops on the log must reach the window, which takes files.
    QVERIFY(!memo->acceptDrops());
    QWidget* first = form.nextInFocusChain();
    while (first != &form && !(first->focusPolicy() & Qt::TabFocus)) {
      first = first->nextInFocusChain();
    }
    QCOMPARE(first, memo);
  }

  void logUsesTheJapaneseGothicAtTwelvePixels() {
    TMainForm form;
    const QFont font = form.findChild<QPlainTextEdit*>("Memo")->font();
    QCOMPARE(font.pixelSize(), kMemoFontPixelSize);
    const QString expected = PickMemoFontFamily(QFontDatabase::families(),
                                                QFontDatabase::families(QFontDatabase::Japanese));
    if (!expected.isEmpty()) QCOMPARE(font.family(), expected);
  }

  void fontPickPrefersTheDesignedFaceThenItsLikenessThenAnyJapaneseFace_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("japanese");
    QTest::addColumn<QString>("expected");
    const QString designed = QStringLiteral("ＭＳ Ｐゴシック");
    QTest::newRow("designed face") << QStringList{"DejaVu Sans", "IPAPGothic", designed}
                                   << QStringList{"IPAPGothic"} << designed;
    QTest::newRow("designed face under its latin name")
        << QStringList{"IPAPGothic", "MS PGothic"} << QStringList{} << "MS PGothic";
    QTest::newRow("same metrics") << QStringList{"DejaVu Sans", "ipapgothic"}
                                  << QStringList{"ipapgothic"} << "IPAPGothic";
    QTest::newRow("any japanese face") << QStringList{"DejaVu Sans", "Noto Sans CJK JP"}
                                       << QStringList{"Noto Sans CJK JP"} << "Noto Sans CJK JP";
    QTest::newRow("none") << QStringList{"DejaVu Sans"} << QStringList{} << QString();
  }

  void fontPickPrefersTheDesignedFaceThenItsLikenessThenAnyJapaneseFace() {
    QFETCH(QStringList, installed);
    QFETCH(QStringList, japanese);
    QFETCH(QString, expected);
    QCOMPARE(PickMemoFontFamily(installed, japanese), expected);
  }

  void bannerIsTheFirstThreeLinesOnEveryStart() {
    for (int start = 0; start < 2; ++start) {
      TMainForm form;
      const QStringList expected = {
          QString::fromUtf8(kFileDescription) + " " + QString::fromUtf8(kProductVersion),
          QString::fromUtf8(kLegalCopyright), QString()};
      QCOMPARE(LogLines(form), expected);
    }
  }

  void bannerNamesTheProgramAndItsVersionWithBuildAndDate() {
    TMainForm form;
    static const QRegularExpression kFirstLine(
        R"(^Korvane \d+\.\d+\.\d+ #\d+ \(\d{4}/\d{2}/\d{2}\)$)");
    QVERIFY2(kFirstLine.match(LogLines(form).front()).hasMatch(),
             qPrintable(LogLines(form).front()));
  }

  void closingAnIdleWindowClosesItAtOnce() {
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
  }
};

std::unique_ptr<QObject> MakeFormLayoutTests() { return std::make_unique<TFormLayoutTests>(); }

}  // namespace korvane::test

#include "form_layout_test.moc"
