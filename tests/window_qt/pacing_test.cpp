// How often a conversion lets the window handle its events and show its
// log: a small image offers some hundreds of looks, and the window takes
// one per conversion and then one per interval, and shows the lines logged
// a few times a second and when the conversion ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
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

struct TLookCase {
  const char* Name;
  uint32_t Step;
};

void PrintTo(const TLookCase& c, std::ostream* os) { *os << c.Name; }

}  // namespace

class QtPacingLooks : public testing::TestWithParam<TLookCase> {};

TEST_P(QtPacingLooks, LooksAtTheEventsOncePerConversionAndThenOncePerInterval) {
  const uint32_t step = GetParam().Step;
  TTempDir dir;
  const QString first = CopyInto(dir, kRgbBmp);
  const QString second = CopyInto(dir, kColorJpeg);
  TLookCounter counter;
  TWatchedForm form(step, &counter);

  ASSERT_TRUE(DropFiles(form, {first, second}));
  // Queued behind the drop's conversions: handled by their looks.
  counter.Start();
  RunQueuedCalls();

  EXPECT_TRUE(QFile::exists(PathIn(dir, "rgb24.gif")));
  EXPECT_TRUE(QFile::exists(PathIn(dir, "jpg-size-33x33.gif")));
  EXPECT_GT(form.Offers, 100);
  const std::string looks = std::to_string(counter.Looks) + " of " + std::to_string(form.Offers);
  if (step == 0) {
    EXPECT_EQ(counter.Looks, 2) << looks;
  } else if (step < TEventPacing::kIntervalMilliseconds) {
    EXPECT_TRUE(counter.Looks > 2 && counter.Looks < form.Offers) << looks;
  } else {
    EXPECT_EQ(counter.Looks, form.Offers) << looks;
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, QtPacingLooks,
                         testing::Values(
                             // No time passes: only each conversion's first offer is taken.
                             TLookCase{"NoTimePasses", 0u},
                             // Each reading under an interval after the one before: some offers
                             // are left.
                             TLookCase{"UnderTheInterval", TEventPacing::kIntervalMilliseconds - 1},
                             // Each offer comes an interval after the one before: all are taken.
                             TLookCase{"TheInterval", TEventPacing::kIntervalMilliseconds}),
                         [](const testing::TestParamInfo<TLookCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(QtPacing, LogShowsTheLinesWhenTheWindowLooksAQuarterSecondLater) {
  TTempDir dir;
  const QString first = CopyInto(dir, kRgbBmp);
  const QString second = CopyInto(dir, kColorJpeg);
  // Each reading of the clock is 0.3 s after the one before.
  TWatchedForm form(300);

  ASSERT_TRUE(DropFiles(form, {first, second}));
  RunQueuedCalls();

  EXPECT_GT(form.Offers, 0);
  EXPECT_EQ(form.Behind, 0);
  EXPECT_EQ(LogLines(form), form.Expected);
}

TEST(QtPacing, LogTakesTheLinesOfAQuickConversionWhenItEnds) {
  TTempDir dir;
  const QString first = CopyInto(dir, kRgbBmp);
  const QString second = CopyInto(dir, kColorJpeg);
  // No time passes: the lines wait, and all of them show at the end.
  TWatchedForm form(0);

  ASSERT_TRUE(DropFiles(form, {first, second}));
  RunQueuedCalls();

  EXPECT_GT(form.Behind, 0);
  const QStringList lines = LogLines(form);
  EXPECT_EQ(lines, form.Expected);
  EXPECT_TRUE(lines.contains("Output: " + PathIn(dir, "jpg-size-33x33.gif")));
}

// An error box shows over a log that already holds the failed file's
// lines.
TEST(QtPacing, LogShowsTheLinesBeforeTheErrorBox) {
  TTempDir dir;
  const QString good = CopyInto(dir, kRgbBmp);
  const QString bad = WriteGarbage(dir, "bad.png");
  TWatchedForm form(0);
  QStringList shownUnderTheBox;
  QStringList expectedUnderTheBox;
  form.SetErrorReporter([&](const QString&) {
    shownUnderTheBox = LogLines(form);
    expectedUnderTheBox = form.Expected;
  });

  ASSERT_TRUE(DropFiles(form, {good, bad}));
  RunQueuedCalls();

  EXPECT_TRUE(shownUnderTheBox.contains("Output: " + PathIn(dir, "rgb24.gif")));
  EXPECT_EQ(shownUnderTheBox, expectedUnderTheBox);
}

}  // namespace korvane::test
