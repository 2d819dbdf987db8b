// The program's main, as a doctest suite usually has it: one file that defines the
// implementation together with main.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
