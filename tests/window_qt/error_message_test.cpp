// The text of the error box: the full path of the input that failed (or the
// clipboard's image), the reason, and a full stop, the same for every kind
// of failure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <new>
#include <stdexcept>
#include <string>

#include "errors.h"
#include "main_form.h"
#include "test_support.h"
#include "window_cases.h"

namespace korvane::test {

namespace {

using TThrower = void (*)();

// A conversion that fails as the row says for the file named "bad.png" and
// converts nothing else, so that the window's reporting is all that is seen.
TConvertFunction FailingFor(const QString& badPath, TThrower thrower) {
  return
      [badPath = badPath.toStdString(), thrower](const std::string& name, TConversionHost& host) {
        if (name == badPath) thrower();
        host.Log("Input: " + name);
        host.Log("");
        return TConversionResult{};
      };
}

struct TReasonCase {
  const char* Name;
  TThrower Thrower;
  const char* Reason;
};

void PrintTo(const TReasonCase& c, std::ostream* os) { *os << c.Name; }

}  // namespace

class QtErrorMessageBox : public testing::TestWithParam<TReasonCase> {};

TEST_P(QtErrorMessageBox, NamesTheFailedFileWithItsFullPath) {
  const TReasonCase& c = GetParam();
  TTempDir dir;
  const QString good = PathIn(dir, "good.png");
  const QString bad = PathIn(dir, "bad.png");
  const QString after = PathIn(dir, "after.png");
  TMainForm form(nullptr, FailingFor(bad, c.Thrower));
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });

  ASSERT_TRUE(DropFiles(form, {good, bad, after}));
  RunQueuedCalls();

  const QString reason = QString::fromUtf8(c.Reason);
  EXPECT_EQ(errors, QStringList{bad + ": " + reason});
  // The files after the failed one are left alone; the log says so.
  EXPECT_EQ(LogBlocks(form),
            (QList<QStringList>{{"Input: " + good},
                                {bad + ": " + reason, "Not converted: 1 more file of this drop"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, QtErrorMessageBox,
    testing::Values(TReasonCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "out of memory."},
                    TReasonCase{"EngineErrorNoName",
                                [] { throw std::runtime_error("palette overflow"); },
                                "palette overflow."},
                    TReasonCase{"DecoderErrorNamingOnlyTheFilePart",
                                [] { throw TDecodeError("bad.png: not a PNG file"); },
                                "not a PNG file."},
                    TReasonCase{"NoMessage", [] { throw 7; }, "unknown error."}),
    [](const testing::TestParamInfo<TReasonCase>& info) { return std::string(info.param.Name); });

// The rows are the ones the Win32 window is held to (window_cases.h); here
// the failure comes from a stand-in conversion.
class QtFailedDrop : public testing::TestWithParam<TFailedDropCase> {};

TEST_P(QtFailedDrop, LeavesItsTraceInTheLog) {
  const TFailedDropCase& c = GetParam();
  TTempDir dir;
  QStringList inputs;
  for (int i = 0; i < c.Files; ++i) inputs.append(PathIn(dir, QString("%1.png").arg(i)));
  const QString bad = inputs[c.Failing];
  TMainForm form(nullptr, FailingFor(bad, [] { throw TDecodeError("damaged data"); }));
  QStringList errors;
  QStringList logWithTheBox;
  form.SetErrorReporter([&](const QString& text) {
    errors.append(text);
    logWithTheBox = LogLines(form);
  });

  ASSERT_TRUE(DropFiles(form, inputs));
  RunQueuedCalls();

  ASSERT_EQ(errors, QStringList{bad + ": damaged data."});
  QStringList trace{errors[0]};
  if (c.CountLine[0] != '\0') trace.append(QString::fromUtf8(c.CountLine));
  const QList<QStringList> blocks = LogBlocks(form);
  ASSERT_EQ(blocks.size(), c.Failing + 1);
  EXPECT_EQ(blocks.back(), trace);
  EXPECT_EQ(logWithTheBox, LogLines(form));
  EXPECT_EQ(LogLines(form).back(), QString());
}

INSTANTIATE_TEST_SUITE_P(Positions, QtFailedDrop, testing::ValuesIn(kFailedDropCases),
                         [](const testing::TestParamInfo<TFailedDropCase>& info) {
                           return std::string(info.param.Name);
                         });

// The real box: a name that looks like markup is shown as it is.
TEST(QtErrorMessage, BoxShowsItsTextAsPlainText) {
  TTempDir dir;
  const QString bad = PathIn(dir, "<b>bold</b> & <i>x</i>.png");
  TMainForm form(nullptr, FailingFor(bad, [] { throw std::runtime_error("broken"); }));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  int format = -1;
  QString text;
  // Looks for the modal box until it shows, then reads and closes it.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll.stop();
    format = int(box->textFormat());
    text = box->text();
    box->accept();
  });
  poll.start(10);

  ASSERT_TRUE(DropFiles(form, {bad}));
  RunQueuedCalls();

  EXPECT_EQ(format, int(Qt::PlainText));
  EXPECT_EQ(text, bad + ": broken.");
}

TEST(QtErrorMessage, ClipboardFailureNamesTheClipboardsImage) {
  TMainForm form(nullptr, [](const std::string&, TConversionHost&) -> TConversionResult {
    throw std::bad_alloc();
  });
  QStringList errors;
  form.SetErrorReporter([&](const QString& text) { errors.append(text); });
  QGuiApplication::clipboard()->setImage(QImage(2, 2, QImage::Format_RGB32));

  MenuItem(form, "ClipboardMenu")->trigger();

  EXPECT_EQ(errors, QStringList{"the clipboard's image: out of memory."});
}

}  // namespace korvane::test
