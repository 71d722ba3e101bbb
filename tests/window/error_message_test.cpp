// The text of the error box: the message, and a full stop after it unless
// its last character's code is at or below that of ".".
#include <QtTest>

#include "error_message.h"
#include "test_support.h"

namespace korvane::test {

// Qt Test runs the private slots as tests, finding them through the meta-object that Q_OBJECT
// declares; since the class lives in a .cpp file, the .moc include at the end supplies its code.
class TErrorMessageTests : public QObject {
  Q_OBJECT

 private slots:
  // Paired with the test by the _data suffix, so rename both together; column names and types must
  // match the QFETCH lines.
  void fullStopFollowsCharactersAboveTheStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "photo.png: not a PNG file" << "photo.png: not a PNG file.";
    QTest::newRow("stop") << "out of memory." << "out of memory.";
    QTest::newRow("closing parenthesis (0x29)") << "bad header (size 0)" << "bad header (size 0)";
    QTest::newRow("exclamation (0x21)") << "stop!" << "stop!";
    QTest::newRow("hyphen (0x2D)") << "range 1-" << "range 1-";
    QTest::newRow("comma (0x2C)") << "a," << "a,";
    QTest::newRow("space") << "trailing " << "trailing ";
    // One above the stop's 0x2E, so this is the lowest code that gains a stop.
    QTest::newRow("slash (0x2F)") << "/tmp/" << "/tmp/.";
    QTest::newRow("digit") << "compression 4" << "compression 4.";
    QTest::newRow("question mark (0x3F)") << "why?" << "why?.";
    QTest::newRow("japanese") << QString::fromUtf8("読めません") << QString::fromUtf8("読めません.");
    // There is no last character to compare, and nothing is added.
    QTest::newRow("empty") << QString() << QString();
  }

  void fullStopFollowsCharactersAboveTheStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(WithFullStop(message), shown);
  }
};

// The caller owns the result and sees only a QObject.
std::unique_ptr<QObject> MakeErrorMessageTests() {
  return std::make_unique<TErrorMessageTests>();
}

}  // namespace korvane::test

#include "error_message_test.moc"
