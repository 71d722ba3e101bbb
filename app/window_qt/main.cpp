// Starts Korvane: the application, its title, the main window, the files
// given on the command line, the event loop until the window closes.
#include <QApplication>
#include <QDir>

#include "application_title.h"
#include "file_size_signal.h"
#include "main_form.h"
#include "start_files.h"
#include "system_pages.h"

int main(int argc, char* argv[]) {
  korvane::UseSystemPages();
  korvane::IgnoreFileSizeSignal();
  // Every argument is a file to convert. Qt is given none of them, so that
  // it takes no file name for one of its own options ("-style", "-reverse"):
  // its platform and display come from the environment (QT_QPA_PLATFORM,
  // DISPLAY) instead.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  QApplication::setApplicationName(QString::fromUtf8(korvane::kApplicationTitle));
  QApplication::setApplicationDisplayName(QString::fromUtf8(korvane::kApplicationTitle));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName("korvane");
  korvane::TMainForm mainForm;
  mainForm.show();
  mainForm.TakeStartFiles(korvane::StartFileNames(argc, argv, QDir::currentPath()));
  return QApplication::exec();
}
