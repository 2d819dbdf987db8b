// The header test code includes for its assertions. The failure type and raise_failure are
// reachable under report:: as well, as test code has always named them.
#pragma once

#include "report/failure/assertions.h"

namespace report {
using failure::Failure;
using failure::raise_failure;
using failure::SourceLocation;
}  // namespace report
