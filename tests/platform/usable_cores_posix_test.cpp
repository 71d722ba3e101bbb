// The PNG writer and the engine start one thread per processor the process
// may run on: narrowed by the affinity, or held by a control group's CPU
// quota, they count those.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "cgroup_cpu_quota.h"
#include "folders.h"
#include "temp_dir.h"
#include "usable_cores.h"
#include "whole_files.h"

namespace korvane {
namespace {

// What a quota of this machine's allows on top of the affinity.
unsigned WithQuota(unsigned affinity) {
  const std::optional<unsigned> quota = ProcessCpuQuotaCores();
  return quota ? std::min(affinity, *quota) : affinity;
}

TEST(UsableCoresPosix, FollowsTheAffinity) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(UsableCores(), WithQuota(static_cast<unsigned>(CPU_COUNT(&before))));
  // Narrowed to the first allowed processor, and to the first two where
  // there are two.
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  unsigned chosen = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && chosen < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &before)) continue;
    CPU_SET(cpu, &narrowed);
    ++chosen;
    ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
    EXPECT_EQ(UsableCores(), WithQuota(chosen));
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(CgroupCpuQuota, CpuMaxTextsGiveTheirProcessorsRoundedUp) {
  const struct {
    const char* Text;
    std::optional<unsigned> Cores;
  } cases[] = {
      {"max 100000\n", std::nullopt},
      {"200000 100000\n", 2u},
      {"150000 100000\n", 2u},  // one and a half: rounded up
      {"100001 100000", 2u},
      {"50000 100000\n", 1u},  // half a processor still runs one thread
      {"1 1000000\n", 1u},
      {"400000 50000\n", 8u},
      {"18446744073709551615 1\n", 4294967295u},  // beyond any count: held to the largest
      {"", std::nullopt},
      {"max\n", std::nullopt},
      {"200000\n", std::nullopt},
      {"0 100000\n", std::nullopt},
      {"200000 0\n", std::nullopt},
      {"-200000 100000\n", std::nullopt},
      {"2e5 100000\n", std::nullopt},
      {"200000 100000 7\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CoresOfCpuMax(c.Text), c.Cores) << '"' << c.Text << '"';
}

TEST(CgroupCpuQuota, TheUnifiedGroupIsTheZeroLine) {
  const struct {
    const char* Text;
    std::optional<std::string> Group;
  } cases[] = {
      {"0::/user.slice/user-1000.slice/session-2.scope\n",
       "/user.slice/user-1000.slice/session-2.scope"},
      // A system with the older hierarchies beside the unified one.
      {"12:cpu,cpuacct:/docker/abc\n1:name=systemd:/docker/abc\n0::/docker/abc\n", "/docker/abc"},
      {"0::/\n", "/"},                           // a container's own namespace
      {"4:memory:/x\n1:cpu:/\n", std::nullopt},  // older hierarchies only
      {"0::/../../elsewhere\n", std::nullopt},   // outside the process's view
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(UnifiedCgroupOf(c.Text), c.Group) << c.Text;
}

// Prepared hierarchies: the files each folder holds, the process's group,
// and the processors the quotas allow.
struct THierarchyCase {
  const char* Name;
  std::map<std::string, std::string> Files;  // relative to the root
  const char* ProcSelfCgroup;
  std::optional<unsigned> Cores;
};

std::ostream& operator<<(std::ostream& out, const THierarchyCase& c) { return out << c.Name; }

const THierarchyCase kHierarchies[] = {
    {"GroupsOwnQuota",
     {{"a/cpu.max", "max 100000\n"}, {"a/b/cpu.max", "300000 100000\n"}},
     "0::/a/b\n",
     3u},
    {"ParentsQuotaBoundsTheChild",
     {{"a/cpu.max", "150000 100000\n"}, {"a/b/cpu.max", "max 100000\n"}},
     "0::/a/b\n",
     2u},
    {"SmallestOnThePath",
     {{"a/cpu.max", "400000 100000\n"},
      {"a/b/cpu.max", "100000 100000\n"},
      {"a/b/c/cpu.max", "800000 100000\n"}},
     "0::/a/b/c\n",
     1u},
    // Inside a container the root folder is the container's own group.
    {"ContainersRoot", {{"cpu.max", "250000 100000\n"}}, "0::/\n", 3u},
    {"NoQuotaAnywhere", {{"a/cpu.max", "max 100000\n"}}, "0::/a\n", std::nullopt},
    // The CPU controller not enabled for the group: no file at all.
    {"NoFiles", {}, "0::/a/b\n", std::nullopt},
    {"SiblingsQuotaIsNotOurs", {{"x/cpu.max", "100000 100000\n"}}, "0::/a\n", std::nullopt},
    {"OlderHierarchyOnly", {{"a/cpu.max", "100000 100000\n"}}, "1:cpu:/a\n", std::nullopt},
};

class CgroupHierarchy : public testing::TestWithParam<THierarchyCase> {};

TEST_P(CgroupHierarchy, GivesTheSmallestQuotaOfTheGroupAndItsParents) {
  const THierarchyCase& c = GetParam();
  const test::TTempDir root;
  test::MakeFolders(root.File("a/b/c"));
  test::MakeFolders(root.File("x"));
  for (const auto& [name, text] : c.Files) test::WriteFileBytes(root.File(name), text);
  EXPECT_EQ(CgroupCpuQuotaCores(root.Path(), c.ProcSelfCgroup), c.Cores);
}

INSTANTIATE_TEST_SUITE_P(Prepared, CgroupHierarchy, testing::ValuesIn(kHierarchies),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace korvane
