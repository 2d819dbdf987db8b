# The doctest front end: test files of doctest's, each built against the installed doctest and
# against the front end; the end-to-end test compares their outcomes and checks the command
# line, and doctest's own CMake discovery registers a front-end program's test cases here.
find_package(doctest REQUIRED)

set(compat_doctest_suite compat/doctest/main.cpp compat/doctest/assertions.cpp
    compat/doctest/structure.cpp compat/doctest/prefixed.cpp compat/doctest/disabled.cpp)
add_executable(compat_doctest_suite ${compat_doctest_suite})
target_link_libraries(compat_doctest_suite PRIVATE testrunner::doctest)
add_executable(compat_doctest_suite_real ${compat_doctest_suite})
target_link_libraries(compat_doctest_suite_real PRIVATE doctest::doctest)

# A program with its own main through doctest::Context.
add_executable(compat_doctest_own_main compat/doctest/own_main.cpp compat/doctest/process.cpp)
target_link_libraries(compat_doctest_own_main PRIVATE testrunner::doctest)
# The same test file with the front end's provided main, and on the real doctest.
add_executable(compat_doctest_provided_main compat/doctest/process.cpp)
target_link_libraries(compat_doctest_provided_main PRIVATE testrunner::doctest_main)
add_executable(compat_doctest_process_real compat/doctest/main.cpp compat/doctest/process.cpp)
target_link_libraries(compat_doctest_process_real PRIVATE doctest::doctest)

foreach(program compat_doctest_suite compat_doctest_suite_real compat_doctest_own_main
                compat_doctest_provided_main compat_doctest_process_real)
  # File names as the source tree has them, for both frameworks' file order.
  target_compile_options(${program} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endforeach()

e2e_test(compat_doctest_test compat_doctest_test
  PROGRAMS compat_doctest_suite compat_doctest_suite_real compat_doctest_own_main
           compat_doctest_provided_main compat_doctest_process_real)

include(${doctest_DIR}/doctest.cmake)
doctest_discover_tests(compat_doctest_provided_main TEST_PREFIX "CompatDoctestDiscovered."
                       ADD_LABELS 1)

# The examples of the doctest section of docs/porting.md, on the front end.
markdown_example(porting_doctest_example docs/porting.md SECTION doctest
                 LINK testrunner::doctest_main)
