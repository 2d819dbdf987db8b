// The header a test program includes for its table: TestRecord, make_test and test_wrapper.
#pragma once

#include "runner/record.h"
