/*
 * Composes the text of a failed comparison and raises failures at the location the caller hands
 * in.
 */
#include "report/failure/assert.h"

namespace report::failure {

std::string assertion_message(std::string_view op, std::string_view left, std::string_view right,
                              const std::optional<std::string>& message) {
  std::string text = "assertion `left ";
  text += op;
  text += " right` failed";
  // An empty message still adds the colon; only an absent one leaves it out.
  if (message) {
    text += ": ";
    text += *message;
  }
  text += "\n  left: ";
  text += left;
  text += "\n right: ";
  text += right;
  return text;
}

void fail_at(std::string message, SourceLocation location) {
  raise_failure(std::move(message), location);
}

}  // namespace report::failure
