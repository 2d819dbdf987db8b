# report/failure: failure reports, backtraces, assertions and the debug rendering of values, and
# the process's fatal paths, seen from outside as a user sees them.
unit_test(failure_test)
unit_test(render_debug_test)
unit_test(printer_test)
unit_test(assert_test)
# Assertions whose operands refer into temporaries of their own expression.
unit_test(operand_lifetime_test)

fixture(failure_fixture)
fixture(wrong_factorial)
# A sanitizer owns SIGSEGV, so the stack-overflow report is not ours to check there; without
# libbacktrace frames carry no names to check.
set(failure_definitions SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(SANITIZE)
  list(APPEND failure_definitions SANITIZED_BUILD=1)
endif()
# Frames are named only where the build keeps debug information and the test's frames (an
# optimised build inlines them away).
if(TESTRUNNER_LIBBACKTRACE AND CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  list(APPEND failure_definitions SYMBOLIZED_BACKTRACES=1)
endif()
e2e_test(failures_e2e_test failures_test
  PROGRAMS maybes2 tallies4 failure_fixture wrong_factorial
  DEFINITIONS ${failure_definitions})
# Failures that count wherever they are raised: caught by the test, made on its threads, raised
# in a fixture's tear-down, thrown as values of any type.
fixture(counted_failures)
target_link_libraries(counted_failures PRIVATE testrunner_thread_capture)
e2e_test(counted_failures_e2e_test counted_failures_test PROGRAMS counted_failures)
