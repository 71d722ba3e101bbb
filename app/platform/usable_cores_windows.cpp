#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "usable_cores.h"

namespace korvane {

// The process's mask covers its own processor group, at most 64 processors,
// which is what its threads run on unless they are moved to another group.
unsigned UsableCores() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace korvane
