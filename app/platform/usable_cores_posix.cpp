#include "usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "cgroup_cpu_quota.h"

namespace korvane {

namespace {

unsigned AffinityCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// Read afresh on every call: a container's quota may change while the
// program runs, and the files are a few bytes each.
unsigned UsableCores() {
  const unsigned affinity = AffinityCores();
  const std::optional<unsigned> quota = ProcessCpuQuotaCores();
  return quota ? std::min(affinity, *quota) : affinity;
}

}  // namespace korvane
