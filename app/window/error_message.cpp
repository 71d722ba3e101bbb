#include "error_message.h"

#include <QMessageBox>

#include "application_title.h"

namespace korvane {

QString WithFullStop(const QString& message) {
  if (message.isEmpty() || message.back().unicode() <= u'.') return message;
  return message + u'.';
}

void ShowErrorMessageBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace korvane
