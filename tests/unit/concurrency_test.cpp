/*
 * Checks how control group files turn into a CPU limit and how that limit caps the number of
 * available processors. Each set of files is written to its own temporary tree, whose path is
 * passed to the function under test in place of the real root. The first test compares every
 * result with a fixed expectation. The second also calls the function without a path, and compares
 * the counts that depend on the machine with one another.
 */
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/process/concurrency.h"

namespace runner::process {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // path below the fake root -> content

// A fake root holding /proc/self and /sys/fs/cgroup files, removed afterwards.
class FakeRoot {
 public:
  // The process id keeps test processes running side by side apart, and the running number
  // separates trees that are alive together in one process.
  explicit FakeRoot(const Files& files)
      : root_(fs::temp_directory_path() /
              ("concurrency_test." + std::to_string(getpid()) + "." + std::to_string(next_++))) {
    // Needed for an empty file set too, where the loop below creates nothing and the root must
    // still exist.
    fs::create_directories(root_);
    for (const auto& [path, content] : files) {
      // An output stream creates the file but not its directories.
      fs::create_directories((root_ / path).parent_path());
      // The temporary stream closes at the end of this statement, so the content is on file before
      // the constructor returns.
      std::ofstream(root_ / path, std::ios::binary) << content;
    }
  }
  ~FakeRoot() { fs::remove_all(root_); }
  // A copy would delete the tree while the other object still relies on it.
  FakeRoot(const FakeRoot&) = delete;
  FakeRoot& operator=(const FakeRoot&) = delete;

  const fs::path& path() const { return root_; }

 private:
  static inline int next_ = 0;
  fs::path root_;
};

// The fourth field is the group at the root of the mount and the fifth the mount point, so group
// /job of cpu,cpuacct is looked up in /sys/fs/cgroup/cpu,cpuacct/job.
const std::string v1_mounts =
    "25 1 0:22 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
    "30 25 0:26 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid - cgroup cgroup rw,cpu,cpuacct\n"
    "31 25 0:27 / /sys/fs/cgroup/memory rw,nosuid - cgroup cgroup rw,memory\n";

struct Case {
  const char* name;
  Files files;
  // Whole processors, or nullopt when no quota applies.
  std::optional<std::uint64_t> expected;
};

TEST(CgroupCpuLimit, ReadsQuotasOfBothVersions) {
  // The limit is quota divided by period, rounded down but at least one: 250000/100000 gives 2 and
  // 50000/100000 gives 1. Along a group's ancestors the smallest wins, so 4 below a parent with 3
  // gives 3. In the mount table \040 is an octal escape for a blank, and a mount whose root is the
  // group itself has the quota files directly at its mount point.
  const std::vector<Case> cases = {
      {"v2 quota",
       {{"proc/self/cgroup", "0::/app.slice/run.scope\n"},
        {"sys/fs/cgroup/app.slice/run.scope/cpu.max", "250000 100000\n"}},
       2},
      {"v2 without quota",
       {{"proc/self/cgroup", "0::/app.slice\n"},
        {"sys/fs/cgroup/app.slice/cpu.max", "max 100000\n"}},
       std::nullopt},
      {"v2 ancestor is tighter",
       {{"proc/self/cgroup", "0::/app.slice/run.scope\n"},
        {"sys/fs/cgroup/app.slice/run.scope/cpu.max", "400000 100000\n"},
        {"sys/fs/cgroup/app.slice/cpu.max", "300000 100000\n"}},
       3},
      {"v2 quota below one processor",
       {{"proc/self/cgroup", "0::/small\n"}, {"sys/fs/cgroup/small/cpu.max", "50000 100000\n"}},
       1},
      {"v2 group outside the namespace",
       {{"proc/self/cgroup", "0::/../other\n"}, {"sys/fs/cgroup/cpu.max", "100000 100000\n"}},
       std::nullopt},
      {"v1 quota beside a v2 root",
       {{"proc/self/cgroup", "12:memory:/job\n4:cpu,cpuacct:/job\n0::/\n"},
        {"proc/self/mountinfo", v1_mounts},
        {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "300000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1 without quota",
       {{"proc/self/cgroup", "4:cpu,cpuacct:/job\n"},
        {"proc/self/mountinfo", v1_mounts},
        {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "-1\n"},
        {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"v1 container mounting its own group, with an escaped blank",
       {{"proc/self/cgroup", "3:cpu:/docker/abc\n"},
        {"proc/self/mountinfo",
         "40 25 0:30 /docker/abc /sys/fs/cgroup/cpu\\040quota ro - cgroup cgroup ro,cpu\n"},
        {"sys/fs/cgroup/cpu quota/cpu.cfs_quota_us", "200000\n"},
        {"sys/fs/cgroup/cpu quota/cpu.cfs_period_us", "100000\n"}},
       2},
      {"v1 cpuacct alone is not the cpu controller",
       {{"proc/self/cgroup", "3:cpuacct:/job\n"},
        {"proc/self/mountinfo",
         "40 25 0:30 / /sys/fs/cgroup/cpuacct rw - cgroup cgroup rw,cpuacct\n"},
        {"sys/fs/cgroup/cpuacct/job/cpu.cfs_quota_us", "100000\n"},
        {"sys/fs/cgroup/cpuacct/job/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"v2 mounted beside v1 hierarchies, found through the mount table",
       {{"proc/self/cgroup", "0::/user.slice\n"},
        {"proc/self/mountinfo",
         v1_mounts + "32 25 0:28 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"},
        {"sys/fs/cgroup/unified/user.slice/cpu.max", "200000 100000\n"}},
       2},
      {"no control group file", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const FakeRoot root(c.files);
    EXPECT_EQ(cgroup_cpu_limit(root.path()), c.expected) << c.name;
  }
}

TEST(AvailableProcessors, QuotaLowersTheAffinityCount) {
  // With no files there is no quota, which leaves the count the other results are measured
  // against.
  const FakeRoot no_quota({});
  const auto unlimited = available_processors(no_quota.path());
  ASSERT_TRUE(unlimited.has_value());
  EXPECT_GE(*unlimited, 1u);
  // The real control group can only lower the count.
  const auto real = available_processors();
  ASSERT_TRUE(real.has_value());
  EXPECT_GE(*real, 1u);
  EXPECT_LE(*real, *unlimited);

  const FakeRoot one_cpu(
      {{"proc/self/cgroup", "0::/one\n"}, {"sys/fs/cgroup/one/cpu.max", "100000 100000\n"}});
  // 100000/100000 is one processor, which caps the count however many the machine offers.
  EXPECT_EQ(available_processors(one_cpu.path()), 1u);

  // This quota equals 1000000 processors, far above a usual affinity count, so it must change
  // nothing. The number also exceeds 32 bits.
  const FakeRoot generous({{"proc/self/cgroup", "0::/many\n"},
                           {"sys/fs/cgroup/many/cpu.max", "100000000000 100000\n"}});
  EXPECT_EQ(available_processors(generous.path()), unlimited);
}

}  // namespace
}  // namespace runner::process
