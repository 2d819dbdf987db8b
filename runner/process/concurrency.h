// How many processors the process may use, for the default number of test threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace runner::process {

// The processors in the process's CPU-affinity mask (the online processors when the mask
// cannot be read), lowered to the control group's CPU quota when one is set. Nothing when the
// processor count cannot be determined. /proc and /sys are looked up under fs_root, so tests
// can supply a fake tree; the affinity mask is always the real one.
std::optional<std::uint64_t> available_processors(const std::filesystem::path& fs_root = "/");

// The whole processors, at least 1, that the tightest CPU quota of the process's control
// group or one of its ancestors grants, from cgroup v2 and v1 alike. Nothing when no quota is
// set or none can be read.
std::optional<std::uint64_t> cgroup_cpu_limit(const std::filesystem::path& fs_root = "/");

}  // namespace runner::process
