# The run driver end to end: the two programs and fixture programs with failing, printing,
# refused and thread-ending tests.
fixture(fixture_tests)
fixture(bad_table)
fixture(thread_exit)
# many_tests: a program of many trivial tests, for output that outgrows a pipe.
e2e_test(driver_e2e_test driver_test
  PROGRAMS maybes2 tallies4 fixture_tests bad_table thread_exit many_tests)

# What a run keeps of the output of its tests.
fixture(memory_fixture)
# Sanitizers' shadow memory makes peak figures meaningless there.
set(memory_definitions "")
if(SANITIZE)
  set(memory_definitions SANITIZED_BUILD=1)
endif()
e2e_test(memory_e2e_test memory_test PROGRAMS memory_fixture DEFINITIONS ${memory_definitions})

# A table of records made at start-up, with callables made at run time.
fixture(owned_table)
e2e_test(owned_table_e2e_test owned_table_test PROGRAMS owned_table bad_table)
