// PNG encoding of an indexed image into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap.h"
#include "png_deflate.h"

namespace korvane {

// The whole PNG file of an indexed image: IHDR with the image's own bit depth
// (1, 4 or 8) and color type 3, a PLTE of 2^depth entries, tRNS for a
// transparency mark that names a color of the table, the rows unfiltered and
// compressed into one zlib stream (png_deflate.h) in IDAT chunks of at most
// 65535 bytes, IEND. Throws TEncodeError for an image without pixels (PNG
// has no 0 x 0 image), a direct-color image or a failure of libpng or of the
// compression; std::bad_alloc when
// memory runs out. The options only choose how the compression is shared
// out; the decoded image never depends on them.
std::vector<uint8_t> EncodePng(const TBitmap& image, const TDeflateOptions& options = {});

// The same file around image data already compressed (DeflateFilteredRows
// or TBandDeflater of the image's rows); throws as EncodePng.
std::vector<uint8_t> FramePng(const TBitmap& image, const TZlibStream& data);

}  // namespace korvane
