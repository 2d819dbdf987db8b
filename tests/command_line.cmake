# The command line, selection and shuffle: unit tests, and end-to-end tests of both programs.
unit_test(command_line_test)
unit_test(selection_test)

e2e_test(command_line_e2e_test command_line_test
  PROGRAMS maybes2 tallies4
  DEFINITIONS HELP_EXPECTED_PATH="${PROJECT_SOURCE_DIR}/tests/e2e/expected/help.txt")
