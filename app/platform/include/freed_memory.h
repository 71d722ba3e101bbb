// What the C library's allocator does with memory a conversion frees.
#pragma once

namespace korvane {

// Keeps memory that is freed for the next allocations instead of giving it
// back to the system at once. A batch converts one image after another of
// like sizes: given back, the same pages are asked for again and faulted
// in afresh for every file, and with several files at once each thread's
// pool is given back and faulted in by turns (about 20 ms of system time
// per 100 small photos, more with more threads). The peak stays what the
// largest file needs. Nothing to do where the allocator keeps freed memory
// anyway (Windows' heap). Call once, early in main.
void KeepFreedMemoryForReuse();

}  // namespace korvane
