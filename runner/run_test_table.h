// The header a test program includes for its entry: run_test_table and test_main.
#pragma once

#include "runner/driver.h"
