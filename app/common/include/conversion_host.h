// What one conversion needs from the front end that runs it (the window or
// the command line): the engine's needs, the current settings, and the
// clipboard's image.
#pragma once

#include <string>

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
  KeepTransparency,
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

  // Where and how the output is written. The defaults are the windows': the
  // output lies beside its input, one conversion at a time on every
  // processor, and is written whatever its size.

  // The name the output's is made from by changing its extension: the
  // input's own by default ("screenshot.bmp" in the current folder stands
  // for the clipboard's image).
  virtual std::string OutputBase(const std::string& inputName) { return inputName; }
  // Called once the output's bytes are ready, just before its name is chosen
  // and its file created, with the name it has without a counter. A front
  // end that converts several files at once waits here until the files
  // before this one are named, so that the counters come out as one at a
  // time; it may also make the output's folder here.
  virtual void BeforeNaming(const std::string& /*outputName*/) {}
  // Whether an output larger than its input file is left unwritten.
  virtual bool SkipsLargerOutput() { return false; }
  // The processors this conversion may share its reduction among; 0 for
  // all that the process may run on.
  virtual unsigned Processors() { return 0; }
};

}  // namespace korvane
