// The processors a Linux control group's CPU quota grants (cgroup v2's
// cpu.max, which Docker's --cpus, Kubernetes' CPU limits and systemd's
// CPUQuota set): a process held to 2 processors' time on a 64-processor
// host gains nothing from 64 threads, only their switching. The POSIX half
// of UsableCores reads it; the parts are apart so that the tests can give
// the texts and a folder of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The processors a cpu.max text ("200000 100000": 200 ms of CPU time in
// each 100 ms) grants, rounded up and at least 1; none for "max" (no quota)
// or a text that is not of that form.
std::optional<unsigned> CoresOfCpuMax(std::string_view cpuMax);

// The process's control group in the unified (v2) hierarchy, from the text
// of /proc/self/cgroup (its "0::/path" line); none without one, or for a
// group outside the process's view ("/../..").
std::optional<std::string> UnifiedCgroupOf(std::string_view procSelfCgroup);

// The smallest quota of the group and of each group above it up to the
// hierarchy's root (a parent's quota bounds its children), read from
// cgroupRoot (/sys/fs/cgroup) + the group + "/cpu.max"; none where no
// group has one or the files cannot be read.
std::optional<unsigned> CgroupCpuQuotaCores(const std::string& cgroupRoot,
                                            std::string_view procSelfCgroup);

// The same for this process, from /proc/self/cgroup and /sys/fs/cgroup,
// where the unified hierarchy is mounted on its own (a system that mounts
// it elsewhere beside the older hierarchies keeps its CPU controller there).
std::optional<unsigned> ProcessCpuQuotaCores();

}  // namespace korvane
