#include "report/failure/regex_compile.h"

#include <mutex>

namespace report::failure {

namespace {

std::mutex compiling;

}  // namespace

std::optional<std::regex> compile_regex(std::string_view pattern, std::string* error) {
  const std::lock_guard lock(compiling);
  try {
    return std::regex(pattern.begin(), pattern.end(), std::regex::ECMAScript);
  } catch (const std::regex_error& failure) {
    if (error != nullptr)
      *error = failure.what();
    return std::nullopt;
  }
}

}  // namespace report::failure
