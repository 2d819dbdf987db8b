// Regular expressions as the assertions, death tests and front ends compile them: ECMAScript
// unless asked otherwise, one at a time.
#pragma once

#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace report::failure {

// The compiled pattern; nothing when it is no valid expression, with the reason in `error` when
// one is given. Compiling fills the locale's character caches, which the standard library does
// without a lock, so compilations on several threads take turns.
std::optional<std::regex> compile_regex(std::string_view pattern, std::string* error = nullptr,
                                        std::regex::flag_type syntax = std::regex::ECMAScript);

}  // namespace report::failure
