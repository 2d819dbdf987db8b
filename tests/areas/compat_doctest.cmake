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

# The examples of the doctest section of docs/porting.md, compiled and run as written on the
# front end: its code blocks, in order, make one program whose test cases all pass.
set(porting_page ${PROJECT_SOURCE_DIR}/docs/porting.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${porting_page})
file(READ ${porting_page} porting_text)
string(FIND "${porting_text}" "\n## doctest\n" section_start)
math(EXPR section_start "${section_start} + 1")
string(SUBSTRING "${porting_text}" ${section_start} -1 porting_rest)
string(SUBSTRING "${porting_rest}" 1 -1 porting_rest)
string(FIND "${porting_rest}" "\n## " next_section)
if(NOT next_section EQUAL -1)
  string(SUBSTRING "${porting_rest}" 0 ${next_section} porting_rest)
endif()
set(porting_code "")
while(TRUE)
  string(FIND "${porting_rest}" "```cpp\n" block_start)
  if(block_start EQUAL -1)
    break()
  endif()
  math(EXPR block_start "${block_start} + 7")
  string(SUBSTRING "${porting_rest}" ${block_start} -1 porting_rest)
  string(FIND "${porting_rest}" "```" block_end)
  string(SUBSTRING "${porting_rest}" 0 ${block_end} block)
  string(APPEND porting_code "${block}")
  string(SUBSTRING "${porting_rest}" ${block_end} -1 porting_rest)
endwhile()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/porting_doctest_example.cpp
     CONTENT "${porting_code}" @ONLY)
add_executable(porting_doctest_example ${CMAKE_CURRENT_BINARY_DIR}/porting_doctest_example.cpp)
target_link_libraries(porting_doctest_example PRIVATE testrunner::doctest_main)
add_test(NAME Docs.porting_doctest_example COMMAND porting_doctest_example)
