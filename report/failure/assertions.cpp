#include "report/failure/assertions.h"

namespace report::failure {

void fail_at(std::string message, SourceLocation location) {
  raise_failure(std::move(message), location);
}

}  // namespace report::failure
