# CMake's gtest_discover_tests registered, under its prefix, every test that the front-end
# program lists (disabled ones among them, marked as such).
execute_process(COMMAND ${CTEST} -N -R "^CompatGtestDiscovered\\."
                WORKING_DIRECTORY ${BUILD} OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${status}")
endif()
string(REGEX MATCHALL "CompatGtestDiscovered\\.[^ \n]+" names "${listed}")
# CMake names a disabled test without its prefix, a typed test by its type and a parameterised
# one by its value, from the comments of the listing.
set(expected
  CompatGtestDiscovered.Plain.greets
  CompatGtestDiscovered.Plain.later
  CompatGtestDiscovered.Files.one
  CompatGtestDiscovered.Files.two
  CompatGtestDiscovered.Files.three
  CompatGtestDiscovered.Typed.constructs<int>
  CompatGtestDiscovered.Typed.constructs<long>
  CompatGtestDiscovered.Few/Numbers.positive/1
  CompatGtestDiscovered.Few/Numbers.positive/2)
list(SORT names)
list(SORT expected)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "discovered: ${names}\nexpected: ${expected}")
endif()
