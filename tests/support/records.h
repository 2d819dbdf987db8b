// Test descriptions for unit tests of the writers.
#pragma once

#include <string>
#include <utility>

#include "runner/record.h"

namespace testsupport {

// A description with only its name (and kind) set.
inline runner::TestDescription named(std::string name,
                                     runner::TestKind kind = runner::TestKind::Unknown) {
  runner::TestDescription desc;
  desc.name = std::move(name);
  desc.kind = kind;
  return desc;
}

}  // namespace testsupport
