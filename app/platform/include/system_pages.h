// The system's fresh zero-filled pages for the engine's largest blocks (the
// 64 MiB histogram, the pixel buffers): cheaper from the system's page
// allocator than from the heap, and huge pages where the system has them.
// zeroed_pages_posix.cpp and zeroed_pages_windows.cpp hold the two systems'
// halves.
#pragma once

#include <cstddef>

#include "large_block.h"

namespace korvane {

// Hands the engine these pages for its large blocks. Each program calls it
// once at its start, before its first image.
void UseSystemPages() noexcept;

// Throws std::bad_alloc when the memory cannot be had.
TZeroedPages AllocateZeroedPages(std::size_t bytes);
void ReleaseZeroedPages(const TZeroedPages& pages) noexcept;

}  // namespace korvane
