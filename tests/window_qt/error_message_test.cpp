// The text of the error box: the full path of the input that failed (or the
// clipboard's image), the reason, and a full stop, the same for every kind
// of failure.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <new>
#include <stdexcept>

#include "errors.h"
#include "main_form.h"
#include "test_support.h"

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

}  // namespace

class TErrorMessageTests : public QObject {
  Q_OBJECT

 private slots:
  void boxNamesTheFailedFileWithItsFullPath_data() {
    QTest::addColumn<void*>("thrower");
    QTest::addColumn<QString>("reason");
    QTest::newRow("out of memory")
        << reinterpret_cast<void*>(+[] { throw std::bad_alloc(); }) << "out of memory.";
    QTest::newRow("engine error, no name")
        << reinterpret_cast<void*>(+[] { throw std::runtime_error("palette overflow"); })
        << "palette overflow.";
    QTest::newRow("decoder error naming only the file part")
        << reinterpret_cast<void*>(+[] { throw TDecodeError("bad.png: not a PNG file"); })
        << "not a PNG file.";
    QTest::newRow("no message") << reinterpret_cast<void*>(+[] { throw 7; }) << "unknown error.";
  }

  void boxNamesTheFailedFileWithItsFullPath() {
    QFETCH(void*, thrower);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString good = dir.filePath("good.png");
    const QString bad = dir.filePath("bad.png");
    const QString after = dir.filePath("after.png");
    TMainForm form(nullptr, FailingFor(bad, reinterpret_cast<TThrower>(thrower)));
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });

    QVERIFY(DropFiles(form, {good, bad, after}));
    RunQueuedCalls();

    QCOMPARE(errors, QStringList{bad + ": " + reason});
    // The files after the failed one are left alone; the log says so.
    QCOMPARE(
        LogBlocks(form),
        (QList<QStringList>{{"Input: " + good},
                            {bad + ": " + reason, "Not converted: 1 more file of this drop"}}));
  }

  // The log keeps the failure's message and the count of the files its drop
  // left, written before the box shows, so that after a drop of hundreds
  // of files the user can still tell what was done.
  void failedDropLeavesItsTraceInTheLog_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("failing");  // from 0
    QTest::addColumn<QString>("countLine");
    QTest::newRow("second of three") << 3 << 1 << "Not converted: 1 more file of this drop";
    QTest::newRow("first of four") << 4 << 0 << "Not converted: 3 more files of this drop";
    QTest::newRow("the last") << 2 << 1 << QString();
  }

  void failedDropLeavesItsTraceInTheLog() {
    QFETCH(int, files);
    QFETCH(int, failing);
    QFETCH(QString, countLine);
    QTemporaryDir dir;
    QStringList inputs;
    for (int i = 0; i < files; ++i) inputs.append(dir.filePath(QString("%1.png").arg(i)));
    const QString bad = inputs[failing];
    TMainForm form(nullptr, FailingFor(bad, [] { throw TDecodeError("damaged data"); }));
    QStringList errors;
    QStringList logWithTheBox;
    form.SetErrorReporter([&](const QString& text) {
      errors.append(text);
      logWithTheBox = LogLines(form);
    });

    QVERIFY(DropFiles(form, inputs));
    RunQueuedCalls();

    QCOMPARE(errors, QStringList{bad + ": damaged data."});
    QStringList trace{errors[0]};
    if (!countLine.isEmpty()) trace.append(countLine);
    const QList<QStringList> blocks = LogBlocks(form);
    QCOMPARE(blocks.size(), failing + 1);
    QCOMPARE(blocks.back(), trace);
    QCOMPARE(logWithTheBox, LogLines(form));
    QCOMPARE(LogLines(form).back(), QString());
  }

  // The real box: a name that looks like markup is shown as it is.
  void boxShowsItsTextAsPlainText() {
    QTemporaryDir dir;
    const QString bad = dir.filePath("<b>bold</b> & <i>x</i>.png");
    TMainForm form(nullptr, FailingFor(bad, [] { throw std::runtime_error("broken"); }));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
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

    QVERIFY(DropFiles(form, {bad}));
    RunQueuedCalls();

    QCOMPARE(format, int(Qt::PlainText));
    QCOMPARE(text, bad + ": broken.");
  }

  void clipboardFailureNamesTheClipboardsImage() {
    TMainForm form(nullptr, [](const std::string&, TConversionHost&) -> TConversionResult {
      throw std::bad_alloc();
    });
    QStringList errors;
    form.SetErrorReporter([&](const QString& text) { errors.append(text); });
    QGuiApplication::clipboard()->setImage(QImage(2, 2, QImage::Format_RGB32));

    MenuItem(form, "ClipboardMenu")->trigger();

    QCOMPARE(errors, QStringList{"the clipboard's image: out of memory."});
  }
};

std::unique_ptr<QObject> MakeErrorMessageTests() { return std::make_unique<TErrorMessageTests>(); }

}  // namespace korvane::test

#include "error_message_test.moc"
