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

// The layout at the given dots per inch; at 96 it is the design itself:
// 342, 217, a client area of 506 x 340, a 19-pixel status bar, font -12.
TFormLayout ScaledFormLayout(int dpi);

}  // namespace korvane::win
