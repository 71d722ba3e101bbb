#include "window_placement.h"

#include <algorithm>

namespace korvane {

namespace {

// One side: the window's length cut to the room, then its start moved so
// that the frame ends inside [first, first + room).
void Fit(int& start, int& length, int frameBefore, int frameAfter, int first, int room) {
  const int frame = frameBefore + frameAfter;
  length = std::max(1, std::min(length, room - frame));
  const int last = first + room - (length + frame);
  start = std::max(first, std::min(start, last));
}

}  // namespace

TWindowPlacement PlacementOnScreen(QPoint position, QSize size, QMargins frame,
                                   const QRect& available) {
  int x = position.x();
  int y = position.y();
  int width = size.width();
  int height = size.height();
  Fit(x, width, frame.left(), frame.right(), available.left(), available.width());
  Fit(y, height, frame.top(), frame.bottom(), available.top(), available.height());
  return {QPoint(x, y), QSize(width, height)};
}

}  // namespace korvane
