// Finding the terminal's description in the terminfo database named by the environment.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "report/terminal/terminfo.h"

namespace report::terminal {

// The value of an environment variable, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The home directory of the current user from the password database, when it has one.
using HomeLookup = std::function<std::optional<std::string>()>;

// Reads the process environment.
std::optional<std::string> process_environment(const std::string& name);

// Reads the password database entry of the current user.
std::optional<std::string> password_database_home();

// The directories to search, in order: TERMINFO, then either the elements of TERMINFO_DIRS (an
// empty element stands for /usr/share/terminfo) or ~/.terminfo and the system directories.
// Whether they exist is checked by the search.
std::vector<std::filesystem::path> terminfo_directories(const EnvLookup& env,
                                                        const HomeLookup& password_home);

// The file of the named entry in the first existing directory that has one, under the entry's
// first character or that character's code in lower-case hexadecimal; nothing for a name that
// holds a slash.
std::optional<std::filesystem::path> find_terminfo_entry(
    const std::string& name, std::span<const std::filesystem::path> directories);

// The description built into the runner for mintty, which may lack a database.
TerminalDescription mintty_fallback_description();

// The description of the terminal named by TERM; nothing when TERM is unset or not UTF-8, or
// when the entry is missing or unusable and MSYSCON does not name mintty.
std::optional<TerminalDescription> load_terminal_description(
    const EnvLookup& env, const HomeLookup& password_home = password_database_home);

}  // namespace report::terminal
