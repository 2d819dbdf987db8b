/*
 * Looks variables up with getenv and returns validated copies of their values.
 */
#include "runner/process/environment.h"

#include <cstdlib>

#include "report/text/utf8.h"

namespace runner::process {

std::optional<std::string> env_var(std::string_view name) {
  // The temporary string supplies the terminating null that a string_view may lack.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || !report::text::is_valid_utf8(value))
    return std::nullopt;
  return std::string(value);
}

}  // namespace runner::process
