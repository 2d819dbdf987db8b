# What tests print through every library and from every thread, captured per test, end to end.
fixture(capture_fixture)
fixture(capture_fixture_threads)
target_link_libraries(capture_fixture_threads PRIVATE testrunner_thread_capture)
# A sanitizer owns SIGSEGV and the address space, so stack overflows and a tight address-space
# limit are not ours to check there.
set(capture_definitions "")
if(SANITIZE)
  set(capture_definitions SANITIZED_BUILD=1)
endif()
e2e_test(capture_e2e_test capture_test
  PROGRAMS capture_fixture capture_fixture_threads
  DEFINITIONS ${capture_definitions})

# What tests do to descriptor 1 and to the standard streams, and what the report and each test's
# output make of it.
fixture(streams_fixture)
e2e_test(streams_e2e_test streams_test PROGRAMS streams_fixture)
