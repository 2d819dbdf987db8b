// A made-up environment for code that reads the environment through a lookup.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runner/process/environment.h"

namespace testsupport {

using Env = std::map<std::string, std::string>;

// `env` as the environment; the names looked up are appended to `read` when given.
inline runner::process::EnvLookup lookup_in(Env env, std::vector<std::string>* read = nullptr) {
  return [env = std::move(env), read](std::string_view name) -> std::optional<std::string> {
    if (read != nullptr)
      read->emplace_back(name);
    auto found = env.find(std::string(name));
    if (found == env.end())
      return std::nullopt;
    return found->second;
  };
}

}  // namespace testsupport
