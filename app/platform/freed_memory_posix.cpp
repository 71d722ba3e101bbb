#include <malloc.h>

#include "freed_memory.h"

namespace korvane {

namespace {

// Free memory at the top of a pool is given back only beyond this, above
// what any image within the limits needs at once.
constexpr int kKeptBytes = 1 << 30;

}  // namespace

void KeepFreedMemoryForReuse() {
  if (mallopt(M_TRIM_THRESHOLD, kKeptBytes) != 1) {
    // Refused (an allocator without the setting): that changes nothing but
    // the speed, and the program goes on as before.
    return;
  }
}

}  // namespace korvane
