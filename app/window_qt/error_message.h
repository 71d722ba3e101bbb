// How a failed conversion reaches the user: one application-level message
// box with the error icon, the application's title as caption and the
// error's message as text.
#pragma once

#include <QString>

class QWidget;

namespace korvane {

// Shows the modal box over the given window.
void ShowErrorMessageBox(QWidget* parent, const QString& text);

}  // namespace korvane
