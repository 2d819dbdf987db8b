# bench: the benchmark context and statistics, and benchmark mode end to end in every format.
unit_test(bench_test)

fixture(bench_fixture)
# The JSON and XML outputs are checked with these tools when they are installed.
find_program(JQ_PROGRAM jq)
find_program(XMLLINT_PROGRAM xmllint)
e2e_test(bench_e2e_test bench_test
  PROGRAMS bench_fixture
  DEFINITIONS JQ_PATH="${JQ_PROGRAM}" XMLLINT_PATH="${XMLLINT_PROGRAM}")

# The accuracy comparison with Google Benchmark, run by perf/bench_accuracy/run.sh.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(bench_accuracy ${PROJECT_SOURCE_DIR}/perf/bench_accuracy/compare.cpp)
  target_link_libraries(bench_accuracy PRIVATE testrunner benchmark::benchmark)
else()
  message(STATUS "Google Benchmark not found: the benchmark accuracy comparison is not built")
endif()
