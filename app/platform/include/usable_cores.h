// How many processors this process may run on: the system's count narrowed
// by the process's affinity (taskset, start /affinity, a container's CPU
// set) and, on Linux, by the CPU quota of its control group (a container's
// --cpus, rounded up), so that work shared between threads starts no more
// of them than can run at once.
#pragma once

namespace korvane {

// At least 1. Where the system does not say, the processors it has.
unsigned UsableCores();

}  // namespace korvane
