#include "form_layout.h"

#include <algorithm>

namespace korvane::win {

namespace {

constexpr TFormLayout kDesign{342, 217, 506, 340, 19, -12};

// Rounds half away from zero, as MulDiv does, without its 32-bit limits.
int Scale(int length, int dpi) {
  const long long scaled = static_cast<long long>(length) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kDesignDpi
                                      : -((-scaled + half) / kDesignDpi));
}

// One side: the length cut to the room, then the start moved so that the
// window ends inside the area.
void Fit(long& start, long& end, long first, long last) {
  const long length = std::max(1L, std::min(end - start, last - first));
  start = std::max(first, std::min(start, last - length));
  end = start + length;
}

}  // namespace

TScreenRect KeptInArea(const TScreenRect& window, const TScreenRect& area) {
  TScreenRect placed = window;
  Fit(placed.Left, placed.Right, area.Left, area.Right);
  Fit(placed.Top, placed.Bottom, area.Top, area.Bottom);
  return placed;
}

TFormLayout ScaledFormLayout(int dpi) {
  if (dpi <= 0) dpi = kDesignDpi;
  const int clientHeight = Scale(kDesign.ClientHeight, dpi);
  // The memo's height is scaled and the status bar takes the rest, so the
  // two always fill the client area exactly.
  const int memoHeight = Scale(kDesign.MemoHeight(), dpi);
  return {Scale(kDesign.Left, dpi),        Scale(kDesign.Top, dpi),
          Scale(kDesign.ClientWidth, dpi), clientHeight,
          clientHeight - memoHeight,       Scale(kDesign.FontHeight, dpi)};
}

}  // namespace korvane::win
