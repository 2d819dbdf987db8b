// The Catch2 v2 single header under its plain name.
#pragma once

#include "catch2/catch.hpp"
