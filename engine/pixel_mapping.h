// Mapping the 32-bit source to palette indices in the 8-bit destination,
// plainly or with Floyd-Steinberg or three-row Sierra error diffusion. Rows
// run top to bottom, pixels left to right in every row; after each row the
// host may process pending messages, also for a row without pixels.
#pragma once

#include "bitmap.h"
#include "color_types.h"
#include "nearest_search.h"
#include "reduction_host.h"

namespace korvane {

void MapPlain(const TBitmap& source, TBitmap& destination, const TPalette& palette,
              TSearchState& search, TReductionHost& host);

void MapFloydSteinberg(const TBitmap& source, TBitmap& destination, const TPalette& palette,
                       TSearchState& search, TReductionHost& host);

void MapSierra(const TBitmap& source, TBitmap& destination, const TPalette& palette,
               TSearchState& search, TReductionHost& host);

}  // namespace korvane
