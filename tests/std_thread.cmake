# Threads that tests start with std::thread, std::async or pthread_create inherit the capture,
# in programs that link testrunner::thread_capture.
unit_test(std_thread_capture_test)
target_link_libraries(std_thread_capture_test PRIVATE testrunner_thread_capture)
fixture(std_thread_fixture)
target_link_libraries(std_thread_fixture PRIVATE testrunner_thread_capture)
e2e_test(std_thread_e2e_test std_thread_test PROGRAMS std_thread_fixture)
