# Writes the CTest registrations of one test program from its listing. testrunner_discover_tests
# runs it after each build of the program:
#   cmake -DTEST_EXECUTABLE=<program> -DPARAMS_FILE=<file> -DTESTS_FILE=<output> -P <this file>
# PARAMS_FILE sets `target`, and `extra_args` and `properties` as quoted CMake arguments.
include("${CMAKE_CURRENT_LIST_DIR}/TestrunnerDiscovery.cmake")
include("${PARAMS_FILE}")

# The name lines of one listing ("NAME: test" or "NAME: benchmark", each with its line feed).
# Names may hold any character but a line break: the count of lines against the totals line
# tells a name that holds one from a test.
function(read_listing out)
  execute_process(COMMAND "${TEST_EXECUTABLE}" ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors
    # A program that hangs while listing fails the build after a minute instead of hanging it.
    TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${target}: listing its tests with ${ARGN} failed (${status}):\n${errors}")
  endif()
  if(listing STREQUAL "0 tests, 0 benchmarks\n")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT listing MATCHES "^(.*\n)\n([0-9]+) tests?, ([0-9]+) benchmarks?\n$")
    message(FATAL_ERROR "${target}: ${ARGN} did not print a listing of tests:\n${listing}")
  endif()
  set(lines "${CMAKE_MATCH_1}")
  math(EXPR expected "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3}")
  string(REGEX MATCHALL "\n" breaks "${lines}")
  list(LENGTH breaks count)
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "${target}: ${ARGN} printed ${count} lines for ${expected} tests; "
                        "a test name that holds a line break cannot be registered with CTest")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

read_listing(all --list)
read_listing(ignored --ignored --list)

# Every name becomes a bracket argument of one length, long enough for all of them, so that the
# whole listing turns into CTest code in one replacement.
_testrunner_bracket_level(level "${all}${ignored}")
set(name "[${level}[\\1]${level}]")
_testrunner_bracket(executable "${TEST_EXECUTABLE}")
# A run that selects no test prints this; under --exact it means the name is gone.
_testrunner_bracket(nothing_selected "\nrunning 0 tests\n")
# Backslashes are the replacement's escapes; those of the path and the arguments are kept.
foreach(part executable extra_args properties)
  string(REPLACE "\\" "\\\\" ${part} "${${part}}")
endforeach()
set(test_code "add_test(${name} ${executable}${extra_args} --exact -- ${name})\n")
string(APPEND test_code
  "set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION ${nothing_selected}${properties})\n")
string(REGEX REPLACE "([^\n]*): (test|benchmark)\n" "${test_code}" code "${all}")
string(REGEX REPLACE "([^\n]*): (test|benchmark)\n"
       "set_tests_properties(${name} PROPERTIES DISABLED TRUE)\n" disabled "${ignored}")

file(WRITE "${TESTS_FILE}"
  "# The tests of ${target}, from its listing after its last build.\n${code}${disabled}")
