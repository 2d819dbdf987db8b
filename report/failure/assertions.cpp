/*
 * Raises failures with the thread's context added to the message; overflow goes through fail_at to
 * get it too.
 */
#include "report/failure/assertions.h"

#include <utility>

#include "report/failure/context.h"

namespace report::failure {

void fail_at(std::string message, SourceLocation location) {
  raise_failure(with_context(std::move(message)), location);
}

void fail_overflow(SourceLocation location) {
  fail_at("attempt to add with overflow", location);
}

}  // namespace report::failure
