#include "error_message.h"

#include <QMessageBox>

#include "application_title.h"

namespace korvane {

void ShowErrorMessageBox(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text,
                  QMessageBox::Ok, parent);
  // File names may hold "<" and "&": the box must not guess rich text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace korvane
