// Reading the environment: a variable counts only when it is set and valid UTF-8.
#pragma once

#include <optional>
#include <string>

namespace runner {

std::optional<std::string> env_var(const char* name);

}  // namespace runner
