// The clipboard's image as the raster image a conversion starts from. This
// copy is the only pixel work the window does.
#pragma once

#include "bitmap.h"

class QImage;

namespace korvane {

// A 32-bit copy (blue, green, red, fourth byte) of any image Qt can hold.
// Throws TLimitError for a size beyond what Korvane accepts from any input.
// keepAlpha: an image with an alpha channel keeps it, straight, in the
// fourth byte (HasAlpha); otherwise Qt's opaque form is copied.
TBitmap BitmapFromImage(const QImage& image, bool keepAlpha = false);

// The image on the clipboard right now. Throws TClipboardError when the
// clipboard holds none, which can happen when another program replaces the
// clipboard between the menu command's check and this read.
TBitmap CopyClipboardImage(bool keepAlpha = false);

}  // namespace korvane
