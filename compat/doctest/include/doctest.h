// The same header under the name a suite gets when it keeps its own copy beside its tests.
#pragma once

#include "doctest/doctest.h"
