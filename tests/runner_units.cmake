unit_test(schedule_test)
unit_test(classify_test)
unit_test(capture_test)
unit_test(pretty_test)
