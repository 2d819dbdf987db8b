#include "runner/process/concurrency.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace runner::process {

namespace {

namespace fs = std::filesystem;

// Read with plain system calls: these files are small, and a run reads them at start-up.
std::optional<std::string> read_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      ::close(fd);
      if (got < 0)
        return std::nullopt;
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// The lines of a text, without their line ends; views into the text.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const auto end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      return pieces;
    }
    text.remove_prefix(end + 1);
  }
}

bool contains(const std::vector<std::string_view>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename Int>
std::optional<Int> parse_int(std::string_view text) {
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// The whitespace-separated tokens of a file such as cpu.max or cpu.cfs_quota_us.
std::vector<std::string> tokens_of(const fs::path& path) {
  std::vector<std::string> tokens;
  if (const auto text = read_file(path)) {
    std::string_view rest = *text;
    constexpr std::string_view blanks = " \t\n\r\f\v";
    while (true) {
      const auto start = rest.find_first_not_of(blanks);
      if (start == std::string_view::npos)
        break;
      rest.remove_prefix(start);
      const auto end = rest.find_first_of(blanks);
      tokens.emplace_back(rest.substr(0, end));
      if (end == std::string_view::npos)
        break;
      rest.remove_prefix(end);
    }
  }
  return tokens;
}

std::optional<std::uint64_t> whole_processors(std::uint64_t quota, std::uint64_t period) {
  if (period == 0) {
    return std::nullopt;
  }
  return std::max<std::uint64_t>(1, quota / period);
}

// cpu.max holds "QUOTA PERIOD", or "max PERIOD" for no quota.
std::optional<std::uint64_t> v2_limit(const fs::path& dir) {
  const auto tokens = tokens_of(dir / "cpu.max");
  if (tokens.size() < 2) {
    return std::nullopt;
  }
  const auto quota = parse_int<std::uint64_t>(tokens[0]);
  const auto period = parse_int<std::uint64_t>(tokens[1]);
  if (!quota || !period) {
    return std::nullopt;
  }
  return whole_processors(*quota, *period);
}

// cpu.cfs_quota_us is -1 when no quota is set.
std::optional<std::uint64_t> v1_limit(const fs::path& dir) {
  const auto quota_tokens = tokens_of(dir / "cpu.cfs_quota_us");
  const auto period_tokens = tokens_of(dir / "cpu.cfs_period_us");
  if (quota_tokens.empty() || period_tokens.empty()) {
    return std::nullopt;
  }
  const auto quota = parse_int<std::int64_t>(quota_tokens[0]);
  const auto period = parse_int<std::uint64_t>(period_tokens[0]);
  if (!quota || *quota <= 0 || !period) {
    return std::nullopt;
  }
  return whole_processors(static_cast<std::uint64_t>(*quota), *period);
}

// The cgroup path below a hierarchy's mounted root, or nothing when the process's group lies
// outside it (as "/../x" does for a group beyond the cgroup namespace).
std::optional<fs::path> path_below(std::string_view group, std::string_view mount_root) {
  if (!group.starts_with('/')) {
    return std::nullopt;
  }
  fs::path relative = fs::path(group).lexically_relative(mount_root).lexically_normal();
  if (relative == ".") {
    return fs::path();
  }
  if (relative.empty() || *relative.begin() == "..") {
    return std::nullopt;
  }
  return relative;
}

// A parent's quota also binds its children, so every level up to the hierarchy's root
// counts.
template <typename LimitAt>
std::optional<std::uint64_t> tightest_limit(const fs::path& mount_point, fs::path relative,
                                            LimitAt limit_at) {
  std::optional<std::uint64_t> tightest;
  while (true) {
    const auto limit = limit_at(mount_point / relative);
    if (limit && (!tightest || *limit < *tightest)) {
      tightest = limit;
    }
    if (relative.empty()) {
      return tightest;
    }
    relative = relative.parent_path();
  }
}

// Mount information escapes blanks, tabs, newlines and backslashes as three octal digits.
std::string unescape_mount_field(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const auto code = field.substr(i + 1, 3);
      if (std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>((code[0] - '0') * 64 + (code[1] - '0') * 8 + (code[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

struct MountEntry {
  std::string root;
  std::string mount_point;
};

// The mounts of the unified (v2) hierarchy, or of the v1 hierarchies that carry the cpu
// controller.
std::vector<MountEntry> cgroup_mounts(const std::optional<std::string>& mountinfo, bool unified) {
  std::vector<MountEntry> mounts;
  if (!mountinfo) {
    return mounts;
  }
  for (const auto& line : lines_of(*mountinfo)) {
    // Most mounts are no control groups: those lines are passed over without splitting them.
    if (line.find(" - cgroup") == std::string_view::npos)
      continue;
    const auto fields = split(line, ' ');
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || separator == fields.end() || fields.end() - separator < 4) {
      continue;
    }
    const bool wanted = unified
                            ? separator[1] == "cgroup2"
                            : separator[1] == "cgroup" && contains(split(separator[3], ','), "cpu");
    if (wanted) {
      mounts.push_back({unescape_mount_field(fields[3]), unescape_mount_field(fields[4])});
    }
  }
  return mounts;
}

fs::path under_root(const fs::path& fs_root, std::string_view absolute) {
  return fs_root / fs::path(absolute).relative_path();
}

std::optional<std::uint64_t> tighter(std::optional<std::uint64_t> a,
                                     std::optional<std::uint64_t> b) {
  if (a && b) {
    return std::min(*a, *b);
  }
  return a ? a : b;
}

struct CpuSetFree {
  void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

std::optional<std::uint64_t> affinity_count() {
  // The kernel refuses a mask smaller than its own, so grow it until the call succeeds; this
  // keeps machines with more than CPU_SETSIZE processors working.
  for (std::size_t cpus = CPU_SETSIZE; cpus <= (std::size_t{1} << 22); cpus *= 2) {
    const std::unique_ptr<cpu_set_t, CpuSetFree> set(CPU_ALLOC(cpus));
    if (!set) {
      return std::nullopt;
    }
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    if (sched_getaffinity(0, size, set.get()) == 0) {
      return static_cast<std::uint64_t>(CPU_COUNT_S(size, set.get()));
    }
    if (errno != EINVAL) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> online_count() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online <= 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(online);
}

}  // namespace

std::optional<std::uint64_t> cgroup_cpu_limit(const fs::path& fs_root) {
  const auto text = read_file(fs_root / "proc/self/cgroup");
  if (!text) {
    return std::nullopt;
  }
  std::optional<std::uint64_t> limit;
  // Read once, when a line names a hierarchy with the cpu controller.
  std::optional<std::optional<std::string>> mountinfo;
  for (const auto& line : lines_of(*text)) {
    // "ID:CONTROLLERS:PATH"; the path may itself contain colons.
    const auto first = line.find(':');
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) {
      continue;
    }
    const std::string_view id(line.data(), first);
    const std::string_view controllers(line.data() + first + 1, second - first - 1);
    const std::string_view group(line.data() + second + 1, line.size() - second - 1);

    const bool unified = id == "0" && controllers.empty();
    if (!unified && !contains(split(controllers, ','), "cpu")) {
      continue;
    }
    if (!mountinfo)
      mountinfo = read_file(fs_root / "proc/self/mountinfo");
    auto mounts = cgroup_mounts(*mountinfo, unified);
    // Without mount information the unified hierarchy sits at its usual place.
    if (unified && mounts.empty()) {
      mounts.push_back({"/", "/sys/fs/cgroup"});
    }
    for (const auto& mount : mounts) {
      if (const auto relative = path_below(group, mount.root)) {
        limit = tighter(limit, tightest_limit(under_root(fs_root, mount.mount_point), *relative,
                                              unified ? v2_limit : v1_limit));
        break;
      }
    }
  }
  return limit;
}

std::optional<std::uint64_t> available_processors(const fs::path& fs_root) {
  auto count = affinity_count();
  if (!count) {
    count = online_count();
  }
  if (!count) {
    return std::nullopt;
  }
  return tighter(count, cgroup_cpu_limit(fs_root));
}

}  // namespace runner::process
