// Starts Korvane: the application, its title, the main window, the files
// given on the command line, the event loop until the window closes.
#include <QApplication>
#include <string>

#include "application_title.h"
#include "current_folder.h"
#include "errors.h"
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
  // The working folder's own bytes: a folder whose name is not valid text
  // would not survive a trip through Qt's strings.
  std::string currentFolder;
  try {
    currentFolder = korvane::CurrentFolder();
  } catch (const korvane::TFileError&) {
    // A removed working folder: relative names stay as given, and their
    // conversion says what is wrong.
  }
  mainForm.TakeStartFiles(korvane::StartFileNames(argc, argv, currentFolder));
  return QApplication::exec();
}
