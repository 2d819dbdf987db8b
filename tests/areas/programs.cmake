# The run driver end to end: the two programs and fixture programs with failing, printing,
# refused and thread-ending tests.
fixture(fixture_tests)
fixture(bad_table)
fixture(thread_exit)
e2e_test(driver_e2e_test driver_test PROGRAMS maybes2 tallies4 fixture_tests bad_table thread_exit)
