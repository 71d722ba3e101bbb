/*
 * Takes the group's path from the kernel's text, then walks it upward one folder at a time and
 * keeps the lowest quota met. A file that cannot be read, or a text that does not parse, counts as
 * no quota there, and the walk goes on to the next folder. The two parsers touch no files,
 * ReadText does the reading, and ProcessCpuQuotaCores supplies the system's paths.
 */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "cgroup_cpu_quota.h"

namespace korvane {

namespace {

std::optional<uint64_t> PositiveNumber(std::string_view text) {
  // from_chars stops at the first character that is no digit, so the end check refuses "max" or
  // "100 5". Zero is refused too, which keeps CoresOfCpuMax from dividing by it.
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// The whole text of a small file of the kernel's; none when it cannot be read.
std::optional<std::string> ReadText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<unsigned> CoresOfCpuMax(std::string_view cpuMax) {
  while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' '))
    cpuMax.remove_suffix(1);
  const auto space = cpuMax.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::optional<uint64_t> quota = PositiveNumber(cpuMax.substr(0, space));
  const std::optional<uint64_t> period = PositiveNumber(cpuMax.substr(space + 1));
  if (!quota || !period) return std::nullopt;  // "max": no quota
  // Rounded up: 1.5 processors' time keeps two busy half the time.
  const uint64_t cores = *quota / *period + (*quota % *period != 0 ? 1 : 0);
  // "150000 100000" gives 1 and a remainder, so 2. The upper bound keeps a huge quota from
  // wrapping in the cast.
  return static_cast<unsigned>(std::clamp<uint64_t>(cores, 1, UINT_MAX));
}

std::optional<std::string> UnifiedCgroupOf(std::string_view procSelfCgroup) {
  constexpr std::string_view kUnified = "0::";
  while (!procSelfCgroup.empty()) {
    const auto end = procSelfCgroup.find('\n');
    const std::string_view line = procSelfCgroup.substr(0, end);
    // A last line without a newline empties the text; npos + 1 would wrap to 0 and the loop would
    // never end.
    procSelfCgroup.remove_prefix(end == std::string_view::npos ? procSelfCgroup.size() : end + 1);
    if (!line.starts_with(kUnified)) continue;
    const std::string_view path = line.substr(kUnified.size());
    if (!path.starts_with('/') || path.find("/..") != std::string_view::npos) return std::nullopt;
    return std::string(path);
  }
  return std::nullopt;
}

std::optional<unsigned> CgroupCpuQuotaCores(const std::string& cgroupRoot,
                                            std::string_view procSelfCgroup) {
  const std::optional<std::string> group = UnifiedCgroupOf(procSelfCgroup);
  if (!group) return std::nullopt;
  std::optional<unsigned> smallest;
  // From the group itself up to the root, whose own folder holds no cpu.max
  // on a host but is the container's group inside a container.
  std::string path = *group;
  for (;;) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::string folder = path == "/" ? cgroupRoot : cgroupRoot + path;
    if (const std::optional<std::string> text = ReadText(folder + "/cpu.max")) {
      if (const std::optional<unsigned> cores = CoresOfCpuMax(*text)) {
        smallest = std::min(smallest.value_or(UINT_MAX), *cores);
      }
    }
    if (path == "/") return smallest;
    // "/a/b" becomes "/a", then "/": the minimum of 1 keeps the leading slash, which the test
    // above needs to end the walk.
    path.erase(std::max<std::size_t>(path.rfind('/'), 1));
  }
}

std::optional<unsigned> ProcessCpuQuotaCores() {
  const std::optional<std::string> groups = ReadText("/proc/self/cgroup");
  if (!groups) return std::nullopt;
  return CgroupCpuQuotaCores("/sys/fs/cgroup", *groups);
}

}  // namespace korvane
