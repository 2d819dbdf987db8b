# report/format: the pretty, terse, JSON and JUnit writers, and the formats end to end on the
# fixtures below and the two programs.
unit_test(pretty_test)
unit_test(terse_test)
unit_test(json_test)
unit_test(junit_test)

fixture(formats_fixture)
fixture(progress_fixture)
fixture(label_fixture)
e2e_test(formats_e2e_test formats_test
  PROGRAMS maybes2 tallies4 formats_fixture progress_fixture label_fixture)
