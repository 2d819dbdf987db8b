# The command line, selection and shuffle: unit tests, and end-to-end tests of both programs.
unit_test(command_line_test)
unit_test(selection_test)

add_executable(command_line_e2e_test e2e/command_line_test.cpp)
target_link_libraries(command_line_e2e_test PRIVATE testsupport GTest::gtest_main)
target_compile_definitions(command_line_e2e_test PRIVATE
  MAYBES2_PATH="$<TARGET_FILE:maybes2>"
  TALLIES4_PATH="$<TARGET_FILE:tallies4>"
  HELP_EXPECTED_PATH="${PROJECT_SOURCE_DIR}/tests/e2e/expected/help.txt")
add_dependencies(command_line_e2e_test maybes2 tallies4)
gtest_discover_tests(command_line_e2e_test DISCOVERY_TIMEOUT 60)
