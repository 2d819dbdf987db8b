// A Catch2 v3 header on the runner; all of them share one implementation.
#pragma once

#include "catch2/internal/catch_front_end.hpp"
