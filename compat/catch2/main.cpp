// The main of a program of Catch2 test files that has none of its own.
#include "catch2/catch_session.hpp"

int main(int argc, char* argv[]) {
  return Catch::Session().run(argc, argv);
}
