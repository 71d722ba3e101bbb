// The clipboard's CF_BITMAP as a raster image, in its own pixel format: a
// monochrome bitmap as 1 bit per pixel with its two colors, a
// device-independent section as its own depth and color table, any other
// device-dependent bitmap as 32-bit pixels.
#pragma once

#include <windows.h>

#include "bitmap.h"

namespace korvane::win {

// A copy of the bitmap, independent of the handle. Throws TClipboardError
// when the handle cannot be read, TLimitError when it is too large.
TBitmap CopyBitmapHandle(HBITMAP handle);

// Whether the clipboard offers a bitmap now.
bool ClipboardHasBitmap();

// A copy of the clipboard's bitmap; the clipboard stays open until the copy
// is made, so no other program can free the bitmap meanwhile.
// While another program holds the clipboard open, opening it is tried again
// for about half a second.
// keepAlpha: a CF_DIBV5 with alpha beside it is taken instead
// (clipboard_alpha_bitmap.h); without one, the CF_BITMAP as always.
TBitmap ReadClipboardBitmap(HWND owner, bool keepAlpha = false);

}  // namespace korvane::win
