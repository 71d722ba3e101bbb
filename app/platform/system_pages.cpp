/*
 * Hands UsePageSource a static table pairing page allocation with its release.
 */
#include "system_pages.h"

namespace korvane {

void UseSystemPages() noexcept {
  static constexpr TPageSource kSystemPages{&AllocateZeroedPages, &ReleaseZeroedPages};
  UsePageSource(&kSystemPages);
}

}  // namespace korvane
