# runner: the command line, selection and shuffle, scheduling, running one test with its
# capture, classification and the processor count; end to end through both programs.
unit_test(command_line_test)
unit_test(help_test)
target_compile_definitions(help_test PRIVATE
  HELP_EXPECTED_PATH="${PROJECT_SOURCE_DIR}/tests/e2e/expected/help.txt")
unit_test(selection_test)
unit_test(shuffle_test)
unit_test(schedule_test)
unit_test(exclusion_test)
unit_test(classify_test)
unit_test(capture_test)
unit_test(concurrency_test)
unit_test(writer_setup_test)
unit_test(generated_tests_test)

e2e_test(command_line_e2e_test command_line_test
  PROGRAMS maybes2 tallies4
  DEFINITIONS HELP_EXPECTED_PATH="${PROJECT_SOURCE_DIR}/tests/e2e/expected/help.txt")

# Threads that tests start with std::thread, std::async or pthread_create inherit the capture,
# in programs that link testrunner::thread_capture.
unit_test(std_thread_capture_test)
target_link_libraries(std_thread_capture_test PRIVATE testrunner_thread_capture)
fixture(std_thread_fixture)
target_link_libraries(std_thread_fixture PRIVATE testrunner_thread_capture)
e2e_test(std_thread_e2e_test std_thread_test PROGRAMS std_thread_fixture)

# Tests that register themselves, from several files of one program, beside a hand-written
# table; and a program in which two files register the same name.
add_executable(registered_fixture fixtures/registered/main.cpp fixtures/registered/arithmetic.cpp
  fixtures/registered/counter.cpp)
target_link_libraries(registered_fixture PRIVATE testrunner)
add_executable(registered_duplicate fixtures/registered/duplicate.cpp
  fixtures/registered/arithmetic.cpp)
target_link_libraries(registered_duplicate PRIVATE testrunner)
fixture(unstable_fixture)
target_link_libraries(unstable_fixture PRIVATE testrunner_unstable_features)
e2e_test(registration_e2e_test registration_test
  PROGRAMS registered_fixture registered_duplicate unstable_fixture)

# The examples of the README and of docs/writing-tests.md, compiled and run as written: the
# code blocks of each page, in order, make one program whose tests all pass.
function(markdown_example name page)
  set(markdown ${PROJECT_SOURCE_DIR}/${page})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${markdown})
  file(READ ${markdown} text)
  set(code "")
  while(TRUE)
    string(FIND "${text}" "```cpp\n" start)
    if(start EQUAL -1)
      break()
    endif()
    math(EXPR start "${start} + 7")
    string(SUBSTRING "${text}" ${start} -1 text)
    string(FIND "${text}" "```" end)
    string(SUBSTRING "${text}" 0 ${end} block)
    string(APPEND code "${block}")
    string(SUBSTRING "${text}" ${end} -1 text)
  endwhile()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "${code}" @ONLY)
  add_executable(${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE testrunner)
  add_test(NAME Docs.${name} COMMAND ${name})
endfunction()
markdown_example(readme_example README.md)
markdown_example(writing_tests_example docs/writing-tests.md)

# The registered fixture split into shards, as a sharding test executor runs it.
e2e_test(sharding_e2e_test sharding_test PROGRAMS registered_fixture)

# A program written with the prefixed names only, beside functions of its own named like the
# exercises' lowercase assertions.
fixture(prefixed_names)
add_test(NAME Registration.PrefixedNamesAreEnough COMMAND prefixed_names)
set_tests_properties(Registration.PrefixedNamesAreEnough PROPERTIES
  PASS_REGULAR_EXPRESSION "test result: ok\\. 6 passed; 0 failed")

# Sections of a test body, each leaf in a pass of its own.
fixture(sections_fixture)
e2e_test(sections_e2e_test sections_test PROGRAMS sections_fixture)

# Death tests: statements that end the process, run in the program started again.
fixture(death_fixture)
e2e_test(death_e2e_test death_test PROGRAMS death_fixture)

# The forms of writing tests beyond the plain ones: cases made at start-up, in programs that take
# their main from testrunner::main, typed tests, tests that skip themselves and printers of
# values; and a program whose cases cannot be made.
add_executable(authoring_fixture fixtures/authoring/generated.cpp fixtures/authoring/skip.cpp
  fixtures/authoring/printer.cpp fixtures/authoring/typed.cpp)
target_link_libraries(authoring_fixture PRIVATE testrunner_main)
add_executable(authoring_bad_cases fixtures/authoring/bad_cases.cpp)
target_link_libraries(authoring_bad_cases PRIVATE testrunner_main)
# Tests that must not run side by side, run in parallel many times.
add_executable(exclusive_fixture fixtures/authoring/exclusive.cpp)
target_link_libraries(exclusive_fixture PRIVATE testrunner_main)
# Set-ups shared by a suite and by the run, and one that fails for the whole run.
add_executable(set_up_fixture fixtures/authoring/set_up.cpp)
target_link_libraries(set_up_fixture PRIVATE testrunner_main)
add_executable(set_up_fails fixtures/authoring/set_up_fails.cpp)
target_link_libraries(set_up_fails PRIVATE testrunner_main)
e2e_test(authoring_e2e_test authoring_test
  PROGRAMS authoring_fixture authoring_bad_cases exclusive_fixture set_up_fixture set_up_fails)

# A front end's run: its tests in its order, its options over the runner's.
fixture(front_end_run)
e2e_test(front_end_run_e2e_test front_end_run_test PROGRAMS front_end_run)
