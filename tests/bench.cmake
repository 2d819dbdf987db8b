# Benchmark mode end to end: a fixture program holding benchmarks, run in every format.
add_executable(bench_fixture fixtures/bench_fixture.cpp)
target_link_libraries(bench_fixture PRIVATE testrunner)

# The JSON and XML outputs are checked with these tools when they are installed.
find_program(JQ_PROGRAM jq)
find_program(XMLLINT_PROGRAM xmllint)

add_executable(bench_e2e_test e2e/bench_test.cpp)
target_link_libraries(bench_e2e_test PRIVATE testsupport GTest::gtest_main)
target_compile_definitions(bench_e2e_test PRIVATE
  BENCH_FIXTURE_PATH="$<TARGET_FILE:bench_fixture>"
  JQ_PATH="${JQ_PROGRAM}"
  XMLLINT_PATH="${XMLLINT_PROGRAM}")
add_dependencies(bench_e2e_test bench_fixture)
gtest_discover_tests(bench_e2e_test DISCOVERY_TIMEOUT 60)

# The accuracy comparison with Google Benchmark, run by perf/bench_accuracy/run.sh.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(bench_accuracy ${PROJECT_SOURCE_DIR}/perf/bench_accuracy/compare.cpp)
  target_link_libraries(bench_accuracy PRIVATE testrunner benchmark::benchmark)
else()
  message(STATUS "Google Benchmark not found: the benchmark accuracy comparison is not built")
endif()
