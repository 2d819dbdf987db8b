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

# A run that SIGTERM, SIGINT or SIGHUP asks to stop, end to end.
fixture(termination_fixture)
e2e_test(termination_e2e_test termination_test
  PROGRAMS termination_fixture
  DEFINITIONS ${process_definitions})
