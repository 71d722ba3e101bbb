// What one conversion needs from the front end that runs it (the window or
// the command line): the engine's needs, the current settings, and the
// clipboard's image.
#pragma once

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// The settings, named after the menu items that hold them. A radio group can
// end up with no item checked; the readers then fall back (colors: 4,
// dither: none, format: no file is written).
enum class TSettingItem {
  Colors256,
  Colors64,
  Colors16,
  Colors4,
  WithoutDither,
  FloydSteinberg,
  Sierra,
  KMeans,
  Grayscale,
  Gif,
  Png,
};

class TConversionHost : public TReductionHost {
 public:
  // The state of a setting at the moment of the call; each step asks when it
  // reaches the point that needs it.
  virtual bool IsChecked(TSettingItem item) = 0;
  // A copy of the clipboard's image, for an input with an empty file name.
  // Throws TClipboardError when the clipboard holds none.
  virtual TBitmap ReadClipboardBitmap() = 0;

  bool KMeansEnabled() override { return IsChecked(TSettingItem::KMeans); }
};

}  // namespace korvane
