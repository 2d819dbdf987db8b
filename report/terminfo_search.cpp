/*
 * Finds and loads the terminfo entry for the terminal that TERM names. The work runs from the
 * environment to a list of directories, from there to the path of an existing entry, and then to
 * its bytes, which parse_terminfo decodes. load_terminal_description ties these steps together and
 * falls back to a built-in description under mintty. The UTF-8 helpers serve both to reject a
 * malformed TERM and to take the first character of the name, which selects the subdirectory. No
 * state outlives a call.
 */
#include "report/terminfo_search.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

namespace report {

namespace {

// ncurses reads no more than this of an entry file, and tic writes no larger entries; the limit
// also keeps an entry that names an endless device from being read forever.
constexpr std::size_t max_entry_size = 32768;

// A decoded UTF-8 character: its code point and the number of bytes it takes.
struct Utf8Character {
  char32_t code_point;
  std::size_t length;
};

// Reads the lead byte at once, so text must not be empty. The lead byte sets the length, the
// payload bits and the smallest code point that needs that length; the result is checked against
// the latter after the loop.
std::optional<Utf8Character> decode_utf8(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) {
    return Utf8Character{lead, 1};
  }
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t minimum = 0;
  // C0 and C1 are left out because they could only start overlong forms, and leads above F4
  // because they would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
    minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // The length is checked first, as the loop below indexes the continuation bytes without a bounds
  // check.
  if (text.size() < length) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 = 0xE9.
    code_point = (code_point << 6) | (byte(i) & 0x3Fu);
  }
  // Catches what the byte patterns let through: E0 80 80 decodes to 0, below the minimum 0x800,
  // and ED A0 80 decodes to the surrogate D800.
  if (code_point < minimum || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Character{code_point, length};
}

// Strips one decoded character per round, so decode_utf8 never sees an empty text; an empty text
// is valid.
bool is_valid_utf8(std::string_view text) {
  while (!text.empty()) {
    std::optional<Utf8Character> character = decode_utf8(text);
    if (!character) {
      return false;
    }
    text.remove_prefix(character->length);
  }
  return true;
}

std::optional<std::vector<unsigned char>> read_entry_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes(max_entry_size);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer ends the read with eofbit and failbit set, which is the normal
  // case. Only badbit signals a real read error, so testing the stream as a whole would reject
  // ordinary entries.
  if (file.bad()) {
    return std::nullopt;
  }
  // gcount is the number of bytes the read delivered; the zero-filled rest of the buffer is cut
  // off.
  bytes.resize(static_cast<std::size_t>(file.gcount()));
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
  // The size from sysconf is only a suggestion and may be -1, hence the fixed start of 1024 and
  // the growing loop.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int status = 0;
  // Retries with a doubled buffer while the entry does not fit. Growth stops at 1 MiB, and an
  // ERANGE at that size is handled as a failure below.
  while ((status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (std::size_t{1} << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0 || found == nullptr || entry.pw_dir == nullptr) {
    return std::nullopt;
  }
  // The copy is needed because pw_dir refers to memory inside the local buffer.
  return std::string(entry.pw_dir);
}

std::vector<std::filesystem::path> terminfo_directories(const EnvLookup& env,
                                                        const HomeLookup& password_home) {
  std::vector<std::filesystem::path> directories;
  if (std::optional<std::string> terminfo = env("TERMINFO")) {
    directories.emplace_back(*terminfo);
  }
  if (std::optional<std::string> list = env("TERMINFO_DIRS")) {
    // rest and element are views into list, which stays alive until the loop is done; emplace_back
    // builds a path of its own from each element.
    std::string_view rest = *list;
    while (true) {
      std::size_t colon = rest.find(':');
      std::string_view element = rest.substr(0, colon);
      directories.emplace_back(element.empty() ? std::string_view("/usr/share/terminfo") : element);
      // The end is tested after the element is added, so the last one is kept, and a trailing
      // colon adds the default directory once more.
      if (colon == std::string_view::npos) {
        break;
      }
      rest.remove_prefix(colon + 1);
    }
    // A set TERMINFO_DIRS replaces the home and system directories, while a TERMINFO directory
    // added above stays in front.
    return directories;
  }
  std::optional<std::string> home = env("HOME");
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
  // The empty name is sorted out before decode_utf8, which needs at least one byte.
  std::optional<Utf8Character> first = name.empty() ? std::nullopt : decode_utf8(name);
  if (!first) {
    return std::nullopt;
  }
  char hex[8];
  std::to_chars_result end =
      std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(first->code_point), 16);
  std::error_code error;
  for (const std::filesystem::path& directory : directories) {
    if (!std::filesystem::is_directory(directory, error)) {
      continue;
    }
    // The literal character comes first, then its code in hexadecimal: é/name before e9/name. The
    // prefix is cut by byte length, so a multi-byte character stays whole.
    for (const std::string& subdirectory :
         {name.substr(0, first->length), std::string(hex, end.ptr)}) {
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
  // These strings are in terminfo form: setab with parameter 4 expands to ESC[44m.
  description.strings = {{"sgr0", "\x1b[0m"},
                         {"bold", "\x1b[1m"},
                         {"setaf", "\x1b[3%p1%dm"},
                         {"setab", "\x1b[4%p1%dm"}};
  return description;
}

std::optional<TerminalDescription> load_terminal_description(const EnvLookup& env,
                                                             const HomeLookup& password_home) {
  std::optional<std::string> term = env("TERM");
  if (!term || !is_valid_utf8(*term)) {
    return std::nullopt;
  }
  // An empty TERM names no entry but still reaches the mintty check.
  if (!term->empty()) {
    std::vector<std::filesystem::path> directories = terminfo_directories(env, password_home);
    if (std::optional<std::filesystem::path> path = find_terminfo_entry(*term, directories)) {
      if (std::optional<std::vector<unsigned char>> bytes = read_entry_file(*path)) {
        if (TerminfoParse parsed = parse_terminfo(*bytes); parsed.description) {
          return std::move(parsed.description);
        }
      }
    }
  }
  // An unset MSYSCON is an empty optional, which compares unequal to the text.
  if (env("MSYSCON") == "mintty.exe") {
    return mintty_fallback_description();
  }
  return std::nullopt;
}

}  // namespace report
