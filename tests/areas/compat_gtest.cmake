# The GoogleTest front end: each fixture suite of tests/compat/gtest built twice, against the
# installed GoogleTest and against the front end, and the end-to-end tests that compare their
# outcomes and check the front end's command line, listing, discovery and run.
set(compat_gtest_suites assertions structure matchers)
set(compat_gtest_programs "")
set(compat_gtest_definitions "")
foreach(suite IN LISTS compat_gtest_suites)
  add_executable(compat_gtest_${suite}_real compat/gtest/${suite}.cpp)
  target_link_libraries(compat_gtest_${suite}_real PRIVATE GTest::gtest_main GTest::gmock)
  add_executable(compat_gtest_${suite} compat/gtest/${suite}.cpp)
  target_link_libraries(compat_gtest_${suite} PRIVATE testrunner::gtest_main)
  list(APPEND compat_gtest_programs compat_gtest_${suite}_real compat_gtest_${suite})
endforeach()

# A program with its own main, and one whose test crashes: the front end only.
add_executable(compat_gtest_own_main compat/gtest/own_main.cpp)
target_link_libraries(compat_gtest_own_main PRIVATE testrunner::gtest)
add_executable(compat_gtest_crash compat/gtest/crash.cpp)
target_link_libraries(compat_gtest_crash PRIVATE testrunner::gtest_main)
list(APPEND compat_gtest_programs compat_gtest_own_main compat_gtest_crash)

e2e_test(compat_gtest_test compat_gtest_test PROGRAMS ${compat_gtest_programs})

# CMake's own discovery of GoogleTest programs, on a front-end program: every test listed is
# registered, and each runs and passes or fails as it should.
gtest_discover_tests(compat_gtest_own_main TEST_PREFIX "CompatGtestDiscovered."
                     DISCOVERY_TIMEOUT 60)
add_test(NAME CompatGtest.DiscoveryRegistersAndRunsEveryTest
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_CURRENT_BINARY_DIR}
          -DCTEST=${CMAKE_CTEST_COMMAND}
          -P ${PROJECT_SOURCE_DIR}/tests/compat/gtest/check_discovery.cmake)

# The examples of the GoogleTest section of docs/porting.md, on the front end.
markdown_example(porting_gtest_example docs/porting.md SECTION GoogleTest
                 LINK testrunner::gtest_main)
