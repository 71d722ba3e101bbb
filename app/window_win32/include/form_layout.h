// The window's geometry. It is designed at 96 dots per inch; on a display
// scaled to 125-200 % every length grows by the same factor, so the window
// is drawn sharp by the program itself and keeps its proportions.
#pragma once

namespace korvane::win {

inline constexpr int kDesignDpi = 96;

struct TFormLayout {
  int Left;
  int Top;
  int ClientWidth;
  int ClientHeight;
  int StatusBarHeight;
  int FontHeight;  // negative: the character height, as the font asks for it

  int MemoHeight() const { return ClientHeight - StatusBarHeight; }
};

// A rectangle of the screen: left and top inside, right and bottom just
// outside, as Windows' RECT.
struct TScreenRect {
  long Left;
  long Top;
  long Right;
  long Bottom;
};

// The window's rectangle moved up and left into the area (its monitor's
// work area, without the taskbar), and first made as small as the area
// where it is larger: at 200 % on a 1600 x 1000 monitor the designed place
// would put the right edge off the screen. A window that fits stays.
TScreenRect KeptInArea(const TScreenRect& window, const TScreenRect& area);

// The layout at the given dots per inch; at 96 it is the design itself:
// 342, 217, a client area of 506 x 340, a 19-pixel status bar, font -12.
TFormLayout ScaledFormLayout(int dpi);

}  // namespace korvane::win
