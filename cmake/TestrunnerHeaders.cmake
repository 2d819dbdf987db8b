# The headers a user of the runner includes, and every header of the runner that they reach:
# what the package installs, and what the suite compiles one by one.
set(TESTRUNNER_PUBLIC_HEADERS
  runner/testing.h
  runner/generated_tests.h
  runner/skip.h
  runner/typed_tests.h
  runner/set_up.h
  runner/run_test_table.h
  runner/test_record.h
  runner/test_options.h
  runner/capture.h
  runner/death_test.h
  runner/sections.h
  report/assert.h
  bench/bench_timer.h)

# testrunner_quoted_includes(<out> <file>): what the file includes with quotes, as written.
function(testrunner_quoted_includes out file)
  file(STRINGS "${file}" lines REGEX "^#include \"[^\"]+\"")
  set(headers "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    list(APPEND headers ${header})
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# testrunner_reached_headers(<out> <root> <header>...): the headers, and those they include with
# quotes from under <root>, transitively, as paths relative to <root>.
function(testrunner_reached_headers out root)
  set(pending ${ARGN})
  set(reached "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST reached)
      continue()
    endif()
    list(APPEND reached ${header})
    testrunner_quoted_includes(includes "${root}/${header}")
    foreach(included IN LISTS includes)
      if(EXISTS "${root}/${included}")
        list(APPEND pending ${included})
      endif()
    endforeach()
  endwhile()
  list(SORT reached)
  set(${out} ${reached} PARENT_SCOPE)
endfunction()
