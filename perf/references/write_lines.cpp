// The same lines as the capture workload, written by a plain program to its standard output.
//
//   ref_write_lines [LINES]
#include <cstdlib>
#include <iostream>

#include "../workloads/write_lines.h"

int main(int argc, char** argv) {
  perf::write_lines(std::cout, argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000);
  return 0;
}
