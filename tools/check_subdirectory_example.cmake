# Configures, builds and runs examples/subdirectory against this checkout: the example passes,
# and a failure that the runner raises itself names its source relative to the runner's root.
# Run as: cmake -DROOT=<checkout> -DBINARY=<scratch dir> -P tools/check_subdirectory_example.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${ROOT}/examples/subdirectory -B ${BINARY}
          -DCMAKE_BUILD_TYPE=Release -DTESTRUNNER_DIR=${ROOT}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the example failed")
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j ${cores} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the example failed:\n${output}")
endif()

execute_process(COMMAND ${BINARY}/example_tests RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "test result: ok\\. 1 passed")
  message(FATAL_ERROR "the example's tests did not pass (${status}):\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env TEST_THREADS=0 ${BINARY}/example_tests
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 101 OR NOT err MATCHES "^thread 'main' panicked at runner/[a-z_]+\\.cpp:[0-9]+:[0-9]+:\n")
  message(FATAL_ERROR "the runner's own failure should name a path inside the runner (${status}):\n${err}")
endif()
