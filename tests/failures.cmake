# Failure reports, backtraces and the process's fatal paths, seen from outside as a user sees
# them, plus the pure parts of the report machinery.
add_executable(failure_fixture fixtures/failure_fixture.cpp)
target_link_libraries(failure_fixture PRIVATE testrunner)
add_executable(wrong_factorial fixtures/wrong_factorial.cpp)
target_link_libraries(wrong_factorial PRIVATE testrunner)

add_executable(failures_e2e_test e2e/failures_test.cpp)
target_link_libraries(failures_e2e_test PRIVATE testsupport GTest::gtest_main)
target_compile_definitions(failures_e2e_test PRIVATE
  MAYBES2_PATH="$<TARGET_FILE:maybes2>"
  TALLIES4_PATH="$<TARGET_FILE:tallies4>"
  FAILURE_FIXTURE_PATH="$<TARGET_FILE:failure_fixture>"
  WRONG_FACTORIAL_PATH="$<TARGET_FILE:wrong_factorial>"
  SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# A sanitizer owns SIGSEGV, so the stack-overflow report is not ours to check there; without
# libbacktrace frames carry no names to check.
if(SANITIZE)
  target_compile_definitions(failures_e2e_test PRIVATE SANITIZED_BUILD=1)
endif()
if(TESTRUNNER_LIBBACKTRACE)
  target_compile_definitions(failures_e2e_test PRIVATE SYMBOLIZED_BACKTRACES=1)
endif()
add_dependencies(failures_e2e_test maybes2 tallies4 failure_fixture wrong_factorial)
gtest_discover_tests(failures_e2e_test DISCOVERY_TIMEOUT 60)

unit_test(failure_test)
