unit_test(terminfo_test)
find_package(Curses QUIET)
if(CURSES_FOUND)
  unit_test(terminfo_ncurses_test)
  target_include_directories(terminfo_ncurses_test PRIVATE ${CURSES_INCLUDE_DIRS})
  target_link_libraries(terminfo_ncurses_test PRIVATE ${CURSES_LIBRARIES})
else()
  message(STATUS "ncurses not found: the terminfo comparison with ncurses is not built")
endif()

add_executable(colour_fixture fixtures/colour_fixture.cpp)
target_link_libraries(colour_fixture PRIVATE testrunner)

add_executable(colours_e2e_test e2e/colours_test.cpp support/pty.cpp)
target_link_libraries(colours_e2e_test PRIVATE testsupport GTest::gtest_main)
target_compile_definitions(colours_e2e_test PRIVATE
  COLOUR_FIXTURE_PATH="$<TARGET_FILE:colour_fixture>"
  MAYBES2_PATH="$<TARGET_FILE:maybes2>")
add_dependencies(colours_e2e_test colour_fixture maybes2)
gtest_discover_tests(colours_e2e_test DISCOVERY_TIMEOUT 60)
