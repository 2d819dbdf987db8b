# Process start-up, signals and the ways a test can end the process, end to end.
unit_test(in_flight_test)

fixture(process_fixture)
# A sanitizer owns SIGSEGV, SIGBUS and SIGFPE, so what the runner makes of them is not ours to
# check there.
set(process_definitions "")
if(SANITIZE)
  set(process_definitions SANITIZED_BUILD=1)
endif()
e2e_test(process_e2e_test process_test
  PROGRAMS process_fixture
  DEFINITIONS ${process_definitions})

# A test that dies of a signal while many others finish and are reported beside it.
fixture(last_words_fixture)
e2e_test(last_words_e2e_test last_words_test PROGRAMS last_words_fixture)

# Tests that exec, daemonise, fork children or take all memory, and how a failed run ends.
fixture(process_ends_fixture)
fixture(memory_limit_fixture)
e2e_test(process_ends_e2e_test process_ends_test
  PROGRAMS process_ends_fixture memory_limit_fixture
  DEFINITIONS ${process_definitions})
