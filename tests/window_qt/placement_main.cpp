// Runs the window's placement cases alone, in an application of their own:
// each ctest entry starts it on another screen (size and display scale are
// fixed when the application starts).
#include <QApplication>
#include <QtTest>
#include <memory>

#include "test_support.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const std::unique_ptr<QObject> suite = korvane::test::MakeWindowPlacementTests();
  return QTest::qExec(suite.get(), argc, argv) == 0 ? 0 : 1;
}
