# The checks that every example project passes, for the check_<way>_example.cmake scripts to
# include once they have configured the example into a build directory.

cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)

# Configures the example project in SOURCE into BINARY, in Release with the C++ compiler CXX
# (when given), and with the further cache settings in ARGN.
function(configure_example source binary)
  set(compiler "")
  if(CXX)
    set(compiler -DCMAKE_CXX_COMPILER=${CXX})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source} -B ${binary} -DCMAKE_BUILD_TYPE=Release ${compiler} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring ${source} failed:\n${output}")
  endif()
endfunction()

# Builds the project configured in BINARY.
function(build_example binary)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${binary} -j ${cores} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building ${binary} failed:\n${output}")
  endif()
endfunction()

# Builds the example in BINARY and checks its program example_tests: its tests pass, run
# directly and as the CTest tests that testrunner_discover_tests registered; its failing test
# names its source relative to the example's root, and a failure that the runner raises itself
# names a source relative to the runner's root. The output of the failing test is left in
# `out_var` for further checks.
function(check_built_example binary out_var)
  build_example(${binary})

  execute_process(COMMAND ${binary}/example_tests RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "test result: ok\\. 4 passed; 0 failed; 1 ignored")
    message(FATAL_ERROR "the example's tests did not pass (${status}):\n${out}")
  endif()

  execute_process(COMMAND ${binary}/example_tests --ignored RESULT_VARIABLE status
                  OUTPUT_VARIABLE failing ERROR_VARIABLE failing)
  if(NOT status EQUAL 101
     OR NOT failing MATCHES "\nthread 'example::fails_on_purpose' panicked at example_tests\\.cpp:[0-9]+:[0-9]+:\n")
    message(FATAL_ERROR "the failing test should name its source relative to the example (${status}):\n${failing}")
  endif()

  execute_process(COMMAND ${CMAKE_COMMAND} -E env TEST_THREADS=0 ${binary}/example_tests
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 101 OR NOT err MATCHES "^thread 'main' panicked at runner/[a-z_]+/[a-z_]+\\.cpp:[0-9]+:[0-9]+:\n")
    message(FATAL_ERROR "the runner's own failure should name a path inside the runner (${status}):\n${err}")
  endif()

  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${binary} --output-on-failure
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out MATCHES "100% tests passed, 0 tests failed out of 4\n"
     OR NOT out MATCHES "\n\t[ 0-9]+- example::fails_on_purpose \\(Disabled\\)\n")
    message(FATAL_ERROR "ctest should pass the example's 4 tests and skip the ignored one (${status}):\n${out}")
  endif()
  set(${out_var} "${failing}" PARENT_SCOPE)
endfunction()
