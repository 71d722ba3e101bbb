// Runs every suite of the window's tests in one QApplication, on the
// offscreen platform unless the environment names another.
#include <QApplication>
#include <QtTest>
#include <memory>

#include "test_support.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Tests close windows on purpose; the application must outlive them.
  QApplication::setQuitOnLastWindowClosed(false);

  using namespace korvane::test;
  int failures = 0;
  for (auto makeSuite :
       {MakeMenuTableTests, MakeFormLayoutTests, MakeErrorMessageTests, MakeClipboardTests,
        MakeDropTests, MakeBusyWindowTests, MakeDropHabitsTests, MakeFileNameTests, MakePacingTests,
        MakeKeepTransparencyTests}) {
    const std::unique_ptr<QObject> suite = makeSuite();
    failures += QTest::qExec(suite.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
