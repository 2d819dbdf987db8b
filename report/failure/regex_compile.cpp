/*
 * Compiles patterns under one process-wide mutex, turning std::regex_error into an empty result.
 */
#include "report/failure/regex_compile.h"

#include <mutex>

namespace report::failure {

namespace {

std::mutex compiling;

}  // namespace

std::optional<std::regex> compile_regex(std::string_view pattern, std::string* error,
                                        std::regex::flag_type syntax) {
  const std::lock_guard lock(compiling);
  try {
    return std::regex(pattern.begin(), pattern.end(), syntax);
  } catch (const std::regex_error& failure) {
    // Written only on failure; after success the caller's string keeps its old content.
    if (error != nullptr)
      *error = failure.what();
    return std::nullopt;
  }
}

}  // namespace report::failure
