// How often a conversion lets the window handle its events and show its
// log: a small image offers some hundreds of looks, and the window takes
// one per conversion and then one per interval, and shows the lines logged
// a few times a second and when the conversion ends.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QtTest>
#include <cstdint>
#include <string>

#include "convert_image.h"
#include "event_pacing.h"
#include "main_form.h"
#include "test_support.h"

namespace korvane::test {

namespace {

// A full-color image: its reduction offers a look once per split and once
// per row.
const char kRgbBmp[] = "bmpsuite/g/rgb24.bmp";
const char kColorJpeg[] = "jpeg/jpg-size-33x33.jpg";

const QEvent::Type kLookEvent = QEvent::Type(QEvent::User + 1);

// Counts the window's looks at its events during conversions: an event
// posted again each time it is handled, as input from the display would
// arrive; only a full look at the events handles it.
class TLookCounter : public QObject {
 public:
  bool Converting = false;
  int Looks = 0;

  void Start() { QCoreApplication::postEvent(this, new QEvent(kLookEvent)); }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != kLookEvent) return QObject::event(event);
    if (Converting) {
      ++Looks;
      Start();
    }
    return true;
  }
};

// A window on a clock of the test's own, moved on by `Step` milliseconds
// at each reading, that notes at each offered look whether its log then
// showed every line logged until then.
class TWatchedForm : public TMainForm {
 public:
  TWatchedForm(uint32_t step, TLookCounter* counter = nullptr)
      : TMainForm(nullptr,
                  [counter](const std::string& name, TConversionHost& host) {
                    if (counter != nullptr) counter->Converting = true;
                    TConversionResult result = ConvertImage(name, host);
                    if (counter != nullptr) counter->Converting = false;
                    return result;
                  }),
        Expected(LogLines(*this)),
        Step(step) {}

  void Log(const std::string& line) override {
    TMainForm::Log(line);
    Expected.append(QString::fromStdString(line));
  }
  void ProcessMessages() override {
    TMainForm::ProcessMessages();
    ++Offers;
    if (LogLines(*this) != Expected) ++Behind;
  }
  uint32_t Milliseconds() override { return now_ += Step; }

  QStringList Expected;
  const uint32_t Step;
  int Offers = 0;
  int Behind = 0;

 private:
  uint32_t now_ = 0;
};

}  // namespace

class TPacingTests : public QObject {
  Q_OBJECT

 private slots:
  void looksAtTheEventsOncePerConversionAndThenOncePerInterval_data() {
    QTest::addColumn<uint>("step");
    // No time passes: only each conversion's first offer is taken.
    QTest::newRow("no time passes") << 0u;
    // Each reading under an interval after the one before: some offers
    // are left.
    QTest::newRow("under the interval") << TEventPacing::kIntervalMilliseconds - 1;
    // Each offer comes an interval after the one before: all are taken.
    QTest::newRow("the interval") << TEventPacing::kIntervalMilliseconds;
  }
  void looksAtTheEventsOncePerConversionAndThenOncePerInterval() {
    QFETCH(uint, step);
    QTemporaryDir dir;
    const QString first = CopyInto(dir, kRgbBmp);
    const QString second = CopyInto(dir, kColorJpeg);
    TLookCounter counter;
    TWatchedForm form(step, &counter);

    QVERIFY(DropFiles(form, {first, second}));
    // Queued behind the drop's conversions: handled by their looks.
    counter.Start();
    RunQueuedCalls();

    QVERIFY(QFile::exists(dir.filePath("rgb24.gif")));
    QVERIFY(QFile::exists(dir.filePath("jpg-size-33x33.gif")));
    QVERIFY2(form.Offers > 100, qPrintable(QString::number(form.Offers)));
    const QString looks = QString::number(counter.Looks) + " of " + QString::number(form.Offers);
    if (step == 0) {
      QVERIFY2(counter.Looks == 2, qPrintable(looks));
    } else if (step < TEventPacing::kIntervalMilliseconds) {
      QVERIFY2(counter.Looks > 2 && counter.Looks < form.Offers, qPrintable(looks));
    } else {
      QVERIFY2(counter.Looks == form.Offers, qPrintable(looks));
    }
  }

  void logShowsTheLinesWhenTheWindowLooksAQuarterSecondLater() {
    QTemporaryDir dir;
    const QString first = CopyInto(dir, kRgbBmp);
    const QString second = CopyInto(dir, kColorJpeg);
    // Each reading of the clock is 0.3 s after the one before.
    TWatchedForm form(300);

    QVERIFY(DropFiles(form, {first, second}));
    RunQueuedCalls();

    QVERIFY(form.Offers > 0);
    QCOMPARE(form.Behind, 0);
    QCOMPARE(LogLines(form), form.Expected);
  }

  void logTakesTheLinesOfAQuickConversionWhenItEnds() {
    QTemporaryDir dir;
    const QString first = CopyInto(dir, kRgbBmp);
    const QString second = CopyInto(dir, kColorJpeg);
    // No time passes: the lines wait, and all of them show at the end.
    TWatchedForm form(0);

    QVERIFY(DropFiles(form, {first, second}));
    RunQueuedCalls();

    QVERIFY(form.Behind > 0);
    const QStringList lines = LogLines(form);
    QCOMPARE(lines, form.Expected);
    QVERIFY(lines.contains("Output: " + dir.filePath("jpg-size-33x33.gif")));
  }

  // An error box shows over a log that already holds the failed file's
  // lines.
  void logShowsTheLinesBeforeTheErrorBox() {
    QTemporaryDir dir;
    const QString good = CopyInto(dir, kRgbBmp);
    const QString bad = WriteGarbage(dir, "bad.png");
    TWatchedForm form(0);
    QStringList shownUnderTheBox;
    QStringList expectedUnderTheBox;
    form.SetErrorReporter([&](const QString&) {
      shownUnderTheBox = LogLines(form);
      expectedUnderTheBox = form.Expected;
    });

    QVERIFY(DropFiles(form, {good, bad}));
    RunQueuedCalls();

    QVERIFY(shownUnderTheBox.contains("Output: " + dir.filePath("rgb24.gif")));
    QCOMPARE(shownUnderTheBox, expectedUnderTheBox);
  }
};

std::unique_ptr<QObject> MakePacingTests() { return std::make_unique<TPacingTests>(); }

}  // namespace korvane::test

#include "pacing_test.moc"
