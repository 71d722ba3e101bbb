#include "index_rows.h"

#include <cstring>

namespace korvane {

void WidenTwoBitIndices(uint8_t* row, int width) {
  for (int x = ((width + 1) & ~1) - 2; x >= 0; x -= 2) {
    const uint8_t in = row[x >> 2];
    const int shift = 6 - 2 * (x & 3);  // x is even: the pair sits in one input byte
    const unsigned left = (in >> shift) & 3u;
    const unsigned right = (in >> (shift - 2)) & 3u;
    row[x >> 1] = static_cast<uint8_t>((left << 4) | right);
  }
  // An odd width leaves the right nibble of the last byte holding a stray
  // index from the padding; rows are zero beyond the image elsewhere too.
  if (width & 1) row[width >> 1] &= 0xF0;
}

void ExpandIndicesToColors(uint8_t* row, int width, const uint32_t (&colors)[256]) {
  for (int x = width - 1; x >= 0; --x) {
    const uint32_t c = colors[row[x]];
    const uint8_t bytes[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                              static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 24)};
    std::memcpy(row + 4 * x, bytes, 4);
  }
}

}  // namespace korvane
