/*
 * Reads the steady clock, so adjusting the system time cannot distort measured intervals.
 */
#include "reduction_host.h"

#include <chrono>

namespace korvane {

uint32_t TReductionHost::Milliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Keeps the low 32 bits, so readings wrap about every 49.7 days.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace korvane
