// How a failed conversion reaches the user: one application-level message
// box with the error icon, the application's title as caption and the
// error's message as text.
#pragma once

#include <QString>

class QWidget;

namespace korvane {

// The message as the box shows it: a full stop is added when the last
// character's code is above that of "." itself, so a message that already
// ends in ".", "!", ")" or a space is left as it is.
QString WithFullStop(const QString& message);

// Shows the modal box over the given window.
void ShowErrorMessageBox(QWidget* parent, const QString& text);

}  // namespace korvane
