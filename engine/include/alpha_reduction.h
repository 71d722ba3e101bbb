// The reduction of an image that keeps its transparency: the counterpart of
// ReduceColors for a 32-bit image whose fourth byte is alpha (HasAlpha).
// Colors are reduced together with their alpha, in premultiplied form, and
// the result is an 8-bit indexed image whose color table carries each
// entry's alpha in its fourth byte (HasAlpha stays set).
//
// The stages, in the order alpha_reduce.cpp runs them:
//   1. alpha_color_count  the premultiplied colors with their counts (every
//                         fully clear pixel is the one color 0), by sorting
//   2. alpha_box_split    boxes of the four channels split where the summed
//                         squared error falls most, one entry per box
//   3. alpha_kmeans       optional refinement, alpha as a fourth channel
//   4. alpha_nearest      the nearest entry of a premultiplied color
//   5. alpha_mapping      plain mapping or Floyd-Steinberg / Sierra diffusion
//                         of premultiplied errors
// alpha_channels holds what they share: the premultiplied form and the
// weights of the distance.
#pragma once

#include "NColorReduction.h"
#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// Whether some pixel of a 32-bit image with alpha is not fully opaque. An
// image without one is reduced by ReduceColors, exactly as without alpha.
bool HasTranslucentPixel(const TBitmap& bitmap);

// Reduces `bitmap` (32 bits, HasAlpha) to at most colorCount entries (1 to
// 256), in place, logging "Pixels / Colors (with alpha)", the average error
// and the timing line as ReduceColors does. Entries are sorted by ascending
// alpha, so the translucent ones come first; a fully clear pixel, whatever
// its color, always gets the one fully clear entry (color 0, alpha 0). The
// work runs on the calling thread, which also makes the result independent
// of any thread count.
void ReduceColorsWithAlpha(TBitmap& bitmap, int colorCount, TDitherMode mode, TReductionHost& host);

}  // namespace korvane
