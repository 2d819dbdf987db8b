# The terse, JSON and JUnit formats: unit tests of the terse writer, and the end-to-end tests that
# run the fixtures below and the two programs in each format.
unit_test(terse_test)

add_executable(formats_fixture fixtures/formats_fixture.cpp)
target_link_libraries(formats_fixture PRIVATE testrunner)
add_executable(progress_fixture fixtures/progress_fixture.cpp)
target_link_libraries(progress_fixture PRIVATE testrunner)

add_executable(formats_e2e_test e2e/formats_test.cpp)
target_link_libraries(formats_e2e_test PRIVATE testsupport GTest::gtest_main)
target_compile_definitions(formats_e2e_test PRIVATE
  MAYBES2_PATH="$<TARGET_FILE:maybes2>"
  TALLIES4_PATH="$<TARGET_FILE:tallies4>"
  FORMATS_FIXTURE_PATH="$<TARGET_FILE:formats_fixture>"
  PROGRESS_FIXTURE_PATH="$<TARGET_FILE:progress_fixture>")
add_dependencies(formats_e2e_test maybes2 tallies4 formats_fixture progress_fixture)
gtest_discover_tests(formats_e2e_test DISCOVERY_TIMEOUT 60)
