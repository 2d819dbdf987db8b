# The terse, JSON and JUnit formats: unit tests of the terse writer, and the end-to-end tests that
# run the fixtures below and the two programs in each format.
unit_test(terse_test)

fixture(formats_fixture)
fixture(progress_fixture)
e2e_test(formats_e2e_test formats_test
  PROGRAMS maybes2 tallies4 formats_fixture progress_fixture)
