# report/terminal: the terminfo reader, expander and search, and colours end to end through a
# pseudo-terminal.
unit_test(terminfo_test)
find_package(Curses QUIET)
if(CURSES_FOUND)
  unit_test(terminfo_ncurses_test)
  target_include_directories(terminfo_ncurses_test PRIVATE ${CURSES_INCLUDE_DIRS})
  target_link_libraries(terminfo_ncurses_test PRIVATE ${CURSES_LIBRARIES})
else()
  message(STATUS "ncurses not found: the terminfo comparison with ncurses is not built")
endif()

fixture(colour_fixture)
e2e_test(colours_e2e_test colours_test PROGRAMS colour_fixture maybes2 SOURCES support/pty.cpp)
