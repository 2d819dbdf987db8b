// Reading the environment: a variable counts only when it is set and valid UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace runner::process {

// The environment as the runner reads it: a variable's value, or nothing when it is unset or
// not valid UTF-8. Code that decides from the environment takes one, so that it can be run
// against any environment without touching the process's.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's environment, as an EnvLookup.
std::optional<std::string> env_var(std::string_view name);

}  // namespace runner::process
