// A program with a main of its own that sets options through doctest::Context before the
// command line's, and goes on after the tests when no query ended it.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <cstdio>

int main(int argc, char** argv) {
  doctest::Context context;
  context.addFilter("test-case-exclude", "*left out by main*");
  context.setOption("no-breaks", true);
  context.applyCommandLine(argc, argv);
  const int status = context.run();
  if (context.shouldExit())
    return status;
  std::printf("main goes on after the tests\n");
  return status;
}
