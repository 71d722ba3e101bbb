// What a PNG file becomes as a raster image, decided from its header and its
// PLTE, tRNS and gAMA chunks alone, before any pixel is read; and the work
// left on each row once the PNG library has written it.
//
// Gamma: each stored color value (8-bit sample, high byte of a 16-bit one,
// palette entry, gray level, tRNS color) is corrected first, exactly as the
// pixels are, so a transparency mark keeps matching the pixels it marks.
// Compositing over black then works on corrected values; alpha itself is a
// coverage, not a color, and is never corrected.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap.h"

namespace korvane {

// PNG's own color type codes.
enum class TPngColorType { Gray = 0, Rgb = 2, Palette = 3, GrayAlpha = 4, Rgba = 6 };

// The facts of the file that decide the result.
struct TPngSource {
  int Width = 0;
  TPngColorType ColorType = TPngColorType::Gray;
  int BitDepth = 8;
  std::vector<TRGBQuad> Palette;  // PLTE, for palette images
  bool HasTrns = false;
  std::vector<uint8_t> PaletteAlpha;  // tRNS of a palette image; later entries are opaque
  uint16_t TrnsGray = 0;              // tRNS of a gray image, in its bit depth
  uint16_t TrnsRed = 0, TrnsGreen = 0, TrnsBlue = 0;  // tRNS of a truecolor image
  bool HasGamma = false;
  uint32_t Gamma = 100000;  // gAMA value, times 100,000
};

// What is left to do on a row after the library has written it.
enum class TPngRowFinish {
  None,
  WidenTwoBit,      // 2-bit indices to 4-bit ones
  Gamma,            // correct every byte of a 24-bit row
  GammaAndAlpha,    // correct the colors of a 32-bit row, then composite over black
  GammaKeepAlpha,   // correct the colors of a 32-bit row, alpha left beside them
  PaletteToColors,  // one index a byte to composited (or straight) 32-bit colors
};

struct TPngReadPlan {
  TPixelFormat Format = TPixelFormat::pfDevice;
  // Transforms the PNG library is asked for.
  bool StripSixteen = false;  // keep the high byte of 16-bit samples
  bool GrayToRgb = false;
  bool Bgr = false;          // truecolor samples in blue, green, red order
  bool Packing = false;      // indices below 8 bits widened to one a byte
  bool TrnsToAlpha = false;  // a tRNS color becomes an alpha channel
  // The result keeps straight alpha in its fourth byte (TBitmap::HasAlpha).
  bool Alpha = false;
  TPngRowFinish Finish = TPngRowFinish::None;
  std::vector<TRGBQuad> ColorTable;  // for indexed results
  bool Transparent = false;
  TRGBQuad TransparentColor;
  uint8_t GammaTable[256] = {};  // the correction, identity without gAMA
  uint32_t Colors[256] = {};     // for PaletteToColors: bytes 0-3 little-endian
};

// keepAlpha: alpha and tRNS are kept as straight alpha instead of being
// composited over black, except where an image stays indexed with a
// transparency mark (a palette or a gray image of 1, 2 or 4 bits whose one
// transparent entry is fully clear), which keeps its transparency anyway.
TPngReadPlan PlanPngRead(const TPngSource& source, bool keepAlpha = false);

// Finishes one row of `width` pixels as the layout says.
void FinishPngRow(const TPngReadPlan& layout, uint8_t* row, int width);

}  // namespace korvane
