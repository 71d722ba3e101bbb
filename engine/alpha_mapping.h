// Mapping an image with alpha to the entries of its palette, plainly or with
// Floyd-Steinberg or three-row Sierra diffusion. The errors diffused are
// those of premultiplied colors and of alpha, so a nearly clear pixel
// passes on only as much color as it shows; a fully clear pixel always
// takes the clear entry, passes on nothing and takes nothing from its
// neighbours. Rows run top to bottom, pixels left to right, all in integer
// arithmetic; after each row the host may process pending messages and
// hears that the row is final.
#pragma once

#include "NColorReduction.h"
#include "alpha_channels.h"
#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// source: 32 bits, straight alpha in the fourth byte; destination: 8 bits
// of the same size. clearIndex is the clear entry's index, or -1 when the
// palette has none (then the image has no clear pixel).
void MapWithAlpha(const TBitmap& source, TBitmap& destination, const TAlphaPalette& palette,
                  int clearIndex, TDitherMode mode, TReductionHost& host);

}  // namespace korvane
