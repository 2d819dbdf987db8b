# Installs a build of this checkout into a scratch prefix, then configures, builds and runs
# examples/find_package against the installed package, with the checks of
# check_built_example.cmake. The installed CMake files must not name the checkout or the build,
# and threads a test starts print into its output (testrunner::thread_capture).
# Run as: cmake -DROOT=<checkout> -DBUILD=<configured build of the checkout> -DBINARY=<scratch dir>
#               [-DCXX=<compiler>] -P tools/check_find_package_example.cmake
include(${CMAKE_CURRENT_LIST_DIR}/check_built_example.cmake)

set(prefix ${BINARY}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing the build failed:\n${output}")
endif()
file(GLOB_RECURSE package_files ${prefix}/*.cmake)
foreach(file IN LISTS package_files)
  file(READ ${file} text)
  foreach(path ${ROOT} ${BUILD})
    string(FIND "${text}" "${path}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} names ${path}, which a machine that uses the package lacks")
    endif()
  endforeach()
endforeach()

configure_example(${ROOT}/examples/find_package ${BINARY}/build -DCMAKE_PREFIX_PATH=${prefix})
check_built_example(${BINARY}/build failing)
if(NOT failing MATCHES "\n---- example::fails_on_purpose stdout ----\nprinted by a std::thread\n")
  message(FATAL_ERROR "what the test's std::thread printed should be in the test's output:\n${failing}")
endif()
