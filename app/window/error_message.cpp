/*
 * Runs a critical message box in its own event loop and returns once it is closed.
 */
#include "error_message.h"

#include <QMessageBox>

#include "application_title.h"

namespace korvane {

void ShowErrorMessageBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace korvane
