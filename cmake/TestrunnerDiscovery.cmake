# testrunner_discover_tests(<target> [EXTRA_ARGS <arg>...] [PROPERTIES <name> <value>...])
#
# Registers every test of the test program <target> as a CTest test of its own, named as the
# program names it. After each build of <target> the program lists its tests (--list, and
# --ignored --list for the ignored ones), and the CTest file made from that listing is read
# when ctest starts. Each test runs as `<program> <EXTRA_ARGS>... --exact -- <name>`; ignored
# tests are registered DISABLED; PROPERTIES are set on every test. A registered name that the
# program no longer has fails instead of passing quietly: its run selects no test, which the
# FAIL_REGULAR_EXPRESSION property catches (a FAIL_REGULAR_EXPRESSION among PROPERTIES
# replaces that guard). Call it once per target.
include_guard(GLOBAL)

# The "=" of a bracket argument that holds `text` intact: no "]=...]" of that length inside it,
# none at its end, and none before a ":" (where a name ends in a listing line).
function(_testrunner_bracket_level out text)
  set(level "")
  while(text MATCHES "]${level}(]|:|$)")
    string(APPEND level "=")
  endwhile()
  set(${out} "${level}" PARENT_SCOPE)
endfunction()

# `text` as one bracket argument, read back by CMake exactly as it is (CMake drops a line feed
# right after the opening bracket, so a text that starts with one gets one more).
function(_testrunner_bracket out text)
  _testrunner_bracket_level(level "${text}")
  set(first_line_feed "")
  if(text MATCHES "^\n")
    set(first_line_feed "\n")
  endif()
  set(${out} "[${level}[${first_line_feed}${text}]${level}]" PARENT_SCOPE)
endfunction()

function(testrunner_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXTRA_ARGS;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "testrunner_discover_tests: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "testrunner_discover_tests: ${target} is not a target")
  endif()

  # The arguments and properties go to the build step through a file, already quoted, so that
  # neither the build tool nor CMake's lists change them on the way.
  set(extra_args "")
  foreach(value IN LISTS arg_EXTRA_ARGS)
    _testrunner_bracket(quoted "${value}")
    string(APPEND extra_args " ${quoted}")
  endforeach()
  set(properties "")
  foreach(value IN LISTS arg_PROPERTIES)
    _testrunner_bracket(quoted "${value}")
    string(APPEND properties " ${quoted}")
  endforeach()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_testrunner")
  _testrunner_bracket(target_q "${target}")
  _testrunner_bracket(extra_args_q "${extra_args}")
  _testrunner_bracket(properties_q "${properties}")
  file(WRITE "${base}_params.cmake"
    "set(target ${target_q})\nset(extra_args ${extra_args_q})\nset(properties ${properties_q})\n")

  # A multi-configuration build lists each configuration's program into a file of its own, and
  # ctest reads the one of the configuration it tests (-C).
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(tests_file "${base}_tests-$<CONFIG>.cmake")
    _testrunner_bracket(tests_prefix_q "${base}_tests-")
    set(tests_file_code
      "set(tests_file ${tests_prefix_q})\nstring(APPEND tests_file \"\${CTEST_CONFIGURATION_TYPE}.cmake\")\n")
  else()
    set(tests_file "${base}_tests.cmake")
    _testrunner_bracket(tests_file_q "${tests_file}")
    set(tests_file_code "set(tests_file ${tests_file_q})\n")
  endif()

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
            "-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            "-DPARAMS_FILE=${base}_params.cmake"
            "-DTESTS_FILE=${tests_file}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestrunnerAddTests.cmake"
    COMMENT "Listing the tests of ${target}"
    VERBATIM)

  # Until the program has been built, ctest shows one failing placeholder instead of no tests.
  _testrunner_bracket(not_built_q "${target}_NOT_BUILT")
  file(WRITE "${base}_include.cmake"
    "${tests_file_code}"
    "if(EXISTS \"\${tests_file}\")\n"
    "  include(\"\${tests_file}\")\n"
    "else()\n"
    "  add_test(${not_built_q} ${not_built_q})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
