/*
 * Turns the value of TERM into a parsed terminal description. load_terminal_description drives the
 * rest: it builds the directory list, picks the first entry file that exists, reads it into memory
 * and hands the bytes to parse_terminfo. Environment and home directory come in through callables,
 * and nothing is kept between calls. A step that fails yields an empty optional, after which the
 * built-in mintty description is the last resort.
 */
#include "report/terminal/terminfo_search.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "report/text/utf8.h"

namespace report::terminal {

namespace {

// ncurses reads no more than this of an entry file, and tic writes no larger entries; the limit
// also keeps an entry that names an endless device from being read forever.
constexpr std::size_t max_entry_size = 32768;

// Opened without blocking and read only when it is a regular file: an entry that names a FIFO or
// a device must not stop the program before it prints anything.
std::optional<std::vector<unsigned char>> read_entry_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return std::nullopt;
  std::optional<std::vector<unsigned char>> bytes;
  struct stat status {};
  // The check runs on the open descriptor, not on the path, so it holds for the very file that is
  // read below.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes.emplace(max_entry_size);
    std::size_t filled = 0;
    while (filled < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + filled, bytes->size() - filled);
      // A signal can interrupt the read before any byte arrives; that is no failure, so the same
      // read is tried again.
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        // A read error drops the bytes gathered so far, so a partial entry never reaches the
        // parser.
        bytes.reset();
        break;
      }
      if (n == 0)
        break;
      filled += static_cast<std::size_t>(n);
    }
    // Trims the buffer to what was read. An empty file gives an empty vector, not an empty
    // optional.
    if (bytes)
      bytes->resize(filled);
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::optional<std::string> process_environment(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) {
    return std::string(value);
  }
  return std::nullopt;
}

std::optional<std::string> password_database_home() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size, so the buffer then starts at 1024 bytes.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int status = 0;
  // ERANGE means the buffer is too small for the entry. From 1024 bytes, ten doublings reach the
  // cap of 1 MiB; if that is still too small, the loop ends with status set and the function
  // returns nothing.
  while ((status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (std::size_t{1} << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  // A user without an entry shows as status 0 with found left null, so both must be checked.
  if (status != 0 || found == nullptr || entry.pw_dir == nullptr) {
    return std::nullopt;
  }
  // pw_dir points into buffer, so the text is copied before buffer goes away.
  return std::string(entry.pw_dir);
}

std::vector<std::filesystem::path> terminfo_directories(const EnvLookup& env,
                                                        const HomeLookup& password_home) {
  std::vector<std::filesystem::path> directories;
  if (std::optional<std::string> terminfo = env("TERMINFO")) {
    directories.emplace_back(*terminfo);
  }
  if (std::optional<std::string> list = env("TERMINFO_DIRS")) {
    std::string_view rest = *list;
    while (true) {
      // "a::b" gives a, /usr/share/terminfo and b. An empty list still runs the loop once and
      // gives the default directory alone.
      std::size_t colon = rest.find(':');
      std::string_view element = rest.substr(0, colon);
      directories.emplace_back(element.empty() ? std::string_view("/usr/share/terminfo") : element);
      if (colon == std::string_view::npos) {
        break;
      }
      rest.remove_prefix(colon + 1);
    }
    return directories;
  }
  std::optional<std::string> home = env("HOME");
  // An empty HOME counts as unset; the password database is asked only in these two cases.
  if (!home || home->empty()) {
    home = password_home();
  }
  if (home) {
    directories.push_back(std::filesystem::path(*home) / ".terminfo");
  }
  for (const char* fixed :
       {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/boot/system/data/terminfo"}) {
    directories.emplace_back(fixed);
  }
  return directories;
}

std::optional<std::filesystem::path> find_terminfo_entry(
    const std::string& name, std::span<const std::filesystem::path> directories) {
  // A name with a slash would reach outside the directories; terminal names never hold one.
  if (name.empty() || name.find('/') != std::string::npos)
    return std::nullopt;
  const text::Utf8Step first = text::decode_utf8(name);
  if (!first.valid)
    return std::nullopt;
  // Eight digits are enough, as the largest code point, 10FFFF, takes six. to_chars writes no
  // terminator, so end.ptr marks the end.
  char hex[8];
  std::to_chars_result end =
      std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(first.code_point), 16);
  // With an error code the filesystem calls do not throw: a directory that cannot be examined
  // counts as absent and the search goes on.
  std::error_code error;
  for (const std::filesystem::path& directory : directories) {
    if (!std::filesystem::is_directory(directory, error)) {
      continue;
    }
    // For "xterm" this tries x/xterm and then 78/xterm within one directory before moving to the
    // next.
    for (const std::string& subdirectory :
         {name.substr(0, first.length), std::string(hex, end.ptr)}) {
      std::filesystem::path candidate = directory / subdirectory / name;
      if (std::filesystem::exists(candidate, error)) {
        return candidate;
      }
    }
  }
  return std::nullopt;
}

TerminalDescription mintty_fallback_description() {
  TerminalDescription description;
  description.names = {"cygwin"};
  description.numbers = {{"colors", 8}};
  // In setaf and setab, %p1 pushes the colour number and %d prints it, so colour 1 as foreground
  // gives ESC[31m.
  description.strings = {{"sgr0", "\x1b[0m"},
                         {"bold", "\x1b[1m"},
                         {"setaf", "\x1b[3%p1%dm"},
                         {"setab", "\x1b[4%p1%dm"}};
  return description;
}

std::optional<TerminalDescription> load_terminal_description(const EnvLookup& env,
                                                             const HomeLookup& password_home) {
  std::optional<std::string> term = env("TERM");
  // Without a usable TERM the function ends here, before the mintty check; an empty TERM skips
  // only the database search.
  if (!term || !text::is_valid_utf8(*term)) {
    return std::nullopt;
  }
  if (!term->empty()) {
    std::vector<std::filesystem::path> directories = terminfo_directories(env, password_home);
    // Only the first file found is tried. If it cannot be read or parsed, later directories are
    // not searched.
    if (std::optional<std::filesystem::path> path = find_terminfo_entry(*term, directories)) {
      if (std::optional<std::vector<unsigned char>> bytes = read_entry_file(*path)) {
        if (TerminfoParse parsed = parse_terminfo(*bytes); parsed.description) {
          return std::move(parsed.description);
        }
      }
    }
  }
  if (env("MSYSCON") == "mintty.exe") {
    return mintty_fallback_description();
  }
  return std::nullopt;
}

}  // namespace report::terminal
