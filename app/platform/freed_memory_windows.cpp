#include "freed_memory.h"

namespace korvane {

// The C runtime's heap on Windows keeps freed memory for reuse by itself.
void KeepFreedMemoryForReuse() {}

}  // namespace korvane
