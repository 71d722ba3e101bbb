// Mapping the 32-bit source to palette indices in the 8-bit destination,
// plainly or with Floyd-Steinberg or three-row Sierra error diffusion. Rows
// run top to bottom, pixels left to right in every row; after each row the
// host may process pending messages, also for a row without pixels. Up to
// `threads` threads map at once, with the same result for any number; only
// the calling thread talks to the host, and it does so once per row; it also
// tells the host, as they become final, how many rows from the top are done.
#pragma once

#include "bitmap.h"
#include "color_types.h"
#include "color_cache.h"
#include "reduction_host.h"

namespace korvane {

void MapPlain(const TBitmap& source, TBitmap& destination, const TPalette& palette,
              TColorCache& cache, TReductionHost& host, int threads = 1);

void MapFloydSteinberg(const TBitmap& source, TBitmap& destination, const TPalette& palette,
                       TColorCache& cache, TReductionHost& host, int threads = 1);

void MapSierra(const TBitmap& source, TBitmap& destination, const TPalette& palette,
               TColorCache& cache, TReductionHost& host, int threads = 1);

}  // namespace korvane
