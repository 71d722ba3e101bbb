// Where the window goes: its designed place and size, kept wholly on the
// screen it opens on. At a display scale of 2 a 1600 x 1000 screen is 800 x
// 500 of the window's units, and the designed place alone would put its
// right and bottom edges off the screen, beyond the user's reach.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace korvane {

struct TWindowPlacement {
  QPoint Position;  // the frame's top left corner, as QWidget::move takes it
  QSize Size;       // the window without its frame
};

// The window at position with the given size and frame, moved up and left
// until its frame lies inside available (the screen less its panels); a
// window larger than available is made as small as the area first. A window
// that fits stays where it was designed to be.
TWindowPlacement PlacementOnScreen(QPoint position, QSize size, QMargins frame,
                                   const QRect& available);

}  // namespace korvane
