# The Catch2 front end. Each test file here is built twice, against the front end and against
# the installed Catch2 2.13, and the end-to-end test compares the outcome of every test case;
# the v3-header files build against the front end only. The cxxopts suite (third-party code,
# copied unchanged) runs under CTest in parallel and serially, and Catch2's own CMake discovery
# registers the tests of a front-end program.
find_package(Catch2 2 REQUIRED)
include(${Catch2_DIR}/Catch.cmake)
find_path(CATCH2_SINGLE_HEADER_DIR catch.hpp PATH_SUFFIXES catch2 REQUIRED)

# Code that is not ours, and the real framework's macros, without the project's strict warnings.
set(compat_catch2_relaxed "")
foreach(flag IN LISTS TESTRUNNER_STRICT_WARNINGS)
  string(REPLACE "-W" "-Wno-" relaxed ${flag})
  list(APPEND compat_catch2_relaxed ${relaxed})
endforeach()

# catch2_pair(NAME SOURCES... [FRONT_ONLY] [INCLUDES dirs] [RELAXED]): NAME on the front end and,
# unless FRONT_ONLY, NAME_real on the real Catch2.
function(catch2_pair name)
  cmake_parse_arguments(PAIR "FRONT_ONLY;RELAXED" "" "SOURCES;INCLUDES" ${ARGN})
  add_executable(${name} ${PAIR_SOURCES})
  target_link_libraries(${name} PRIVATE testrunner::catch2)
  target_include_directories(${name} PRIVATE ${PAIR_INCLUDES})
  if(PAIR_RELAXED)
    target_compile_options(${name} PRIVATE ${compat_catch2_relaxed})
  endif()
  if(NOT PAIR_FRONT_ONLY)
    add_executable(${name}_real ${PAIR_SOURCES})
    target_link_libraries(${name}_real PRIVATE Catch2::Catch2)
    target_include_directories(${name}_real PRIVATE ${PAIR_INCLUDES} ${CATCH2_SINGLE_HEADER_DIR})
    target_compile_options(${name}_real PRIVATE ${compat_catch2_relaxed})
  endif()
endfunction()

set(cxxopts_dir ${PROJECT_SOURCE_DIR}/tests/compat/suites/cxxopts)
catch2_pair(cxxopts_catch2 RELAXED
  SOURCES ${cxxopts_dir}/test/main.cpp ${cxxopts_dir}/test/options.cpp
  INCLUDES ${cxxopts_dir}/include)

# cxxopts negates the most negative integer in its overflow test (std::abs), which the undefined
# behaviour sanitizer stops at; that check is left out of its sanitized builds.
if(SANITIZE MATCHES "undefined")
  target_compile_options(cxxopts_catch2 PRIVATE -fno-sanitize=signed-integer-overflow)
  target_compile_options(cxxopts_catch2_real PRIVATE -fno-sanitize=signed-integer-overflow)
endif()

add_test(NAME CompatCatch2.CxxoptsSuiteInParallel COMMAND cxxopts_catch2)
add_test(NAME CompatCatch2.CxxoptsSuiteSerially COMMAND cxxopts_catch2 --test-threads 1)
# The copy is the suite as its authors wrote it.
if(EXISTS ${PROJECT_SOURCE_DIR}/../shared/suites/cxxopts)
  add_test(NAME CompatCatch2.CxxoptsCopyIsUnchanged
    COMMAND ${CMAKE_COMMAND} -DCOPY=${cxxopts_dir} -DORIGINAL=${PROJECT_SOURCE_DIR}/../shared/suites/cxxopts
            -P ${PROJECT_SOURCE_DIR}/tests/compat/catch2/check_copy.cmake)
endif()

set(catch2_fixtures ${PROJECT_SOURCE_DIR}/tests/compat/catch2)
catch2_pair(catch2_assertions SOURCES ${catch2_fixtures}/assertions.cpp)
catch2_pair(catch2_structure SOURCES ${catch2_fixtures}/structure.cpp)
catch2_pair(catch2_v3 FRONT_ONLY
  SOURCES ${catch2_fixtures}/v3_headers.cpp ${catch2_fixtures}/v3_prefixed.cpp)
target_link_libraries(catch2_v3 PRIVATE testrunner::catch2_main)

# A sanitizer owns SIGSEGV, so a crash is not the runner's to name there.
set(compat_catch2_definitions "")
if(SANITIZE)
  set(compat_catch2_definitions SANITIZED_BUILD=1)
endif()
e2e_test(compat_catch2_e2e_test compat_catch2_test
  PROGRAMS cxxopts_catch2 cxxopts_catch2_real catch2_assertions catch2_assertions_real
           catch2_structure catch2_structure_real
  DEFINITIONS ${compat_catch2_definitions})

# Catch2's own discovery on a front-end program: each test case becomes a CTest test that runs it.
catch_discover_tests(cxxopts_catch2 TEST_PREFIX "CompatCatch2Discovered.")

# Generator points among sections, on which GENERATE stands.
unit_test(section_generators_test)

# The examples of the Catch2 section of docs/porting.md, on the front end.
markdown_example(porting_catch2_example docs/porting.md SECTION Catch2
                 LINK testrunner::catch2_main)
