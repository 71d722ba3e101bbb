// Starts Korvane: the application, its title, the main window, the event
// loop until the window closes.
#include <QApplication>

#include "application_title.h"
#include "main_form.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(korvane::kApplicationTitle));
  QApplication::setApplicationDisplayName(QString::fromUtf8(korvane::kApplicationTitle));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName("korvane");
  korvane::TMainForm mainForm;
  mainForm.show();
  return QApplication::exec();
}
