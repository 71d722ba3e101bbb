// The zlib stream of a PNG's image data, compressed on several cores.
//
// Deflate at level 9 is the slowest step of writing a PNG. The filtered row
// stream is cut into slices at row boundaries; each slice becomes a raw
// deflate stream primed with the 32 KiB of rows before it, so matches reach
// back across the cut as they would in one stream. Slices other than the last
// end on a byte boundary (a sync flush), so laid one after another behind the
// zlib header and followed by the Adler-32 of the whole they are one valid
// zlib stream at level 9 with the default window and memory settings.
//
// The slices depend only on the image's size, never on how many threads
// run, so the same image always gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap.h"
#include "reduction_host.h"

namespace korvane {

// The stream in the pieces it was made in (header, slices, checksum);
// joining them would only cost a copy, the chunk framing reads them in turn.
struct TZlibStream {
  std::vector<std::vector<uint8_t>> Pieces;

  std::size_t Size() const;
  std::vector<uint8_t> Joined() const;
};

struct TDeflateOptions {
  // Uncompressed bytes a slice takes at least (whole rows); an image with
  // fewer is compressed as one slice on the calling thread.
  std::size_t SliceBytes = std::size_t{1} << 20;
  // 0: one per core.
  unsigned Threads = 0;
  // Gets its pending events after each slice the calling thread compresses;
  // null when nobody waits for events.
  TReductionHost* Events = nullptr;
};

// Bytes of one packed row of an indexed image, as PNG stores it.
std::size_t PngRowBytes(const TBitmap& image);

// Every row of the indexed image with filter type 0 (None) in front,
// compressed at level 9. Unused bits at the end of a packed row are written
// as 0. Throws TEncodeError when zlib fails, std::bad_alloc when memory
// runs out. When no thread can be started the calling thread does it all.
TZlibStream DeflateFilteredRows(const TBitmap& image, const TDeflateOptions& options = {});

}  // namespace korvane
