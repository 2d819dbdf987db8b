# Checks that the rooms of the library include one another only in one direction:
#   report/text      nothing but itself
#   report/failure   report/text
#   report/terminal  report/text and the runner's data types
#   bench            report/failure, report/text
#   report/format    report/terminal, report/text, bench and the runner's data types
#   runner data      each other and bench (the types every side shares)
#   runner           everything
#   exercises        only the headers a test program includes
# Run as: cmake -DROOT=<checkout> -P tools/check_layout.cmake
set(runner_data
  "runner/data/captured_output.h;runner/data/duration.h;runner/data/finished.h;runner/data/io_error.h;runner/data/outcome.h;runner/data/record.h;runner/data/run_state.h;runner/data/time_limit.h")
set(public_headers
  "runner/run_test_table.h;runner/test_record.h;runner/capture.h;report/assert.h;bench/bench_timer.h")

set(allowed_report/text "report/text/")
set(allowed_report/failure "report/failure/;report/text/")
set(allowed_report/terminal "report/terminal/;report/text/;${runner_data}")
set(allowed_bench "bench/;report/failure/;report/text/")
set(allowed_report/format "report/format/;report/terminal/;report/text/;bench/;${runner_data}")
set(allowed_runner_data "${runner_data};bench/")
set(allowed_exercises "${public_headers}")

set(violations "")
function(check_file file room)
  file(STRINGS "${ROOT}/${file}" includes REGEX "^#include \"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    set(ok FALSE)
    foreach(prefix IN LISTS allowed_${room})
      string(FIND "${header}" "${prefix}" at)
      if(at EQUAL 0)
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      list(APPEND violations "${file} (${room}) includes ${header}")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(room report/text report/failure report/terminal report/format bench exercises)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${room}/*.h" "${ROOT}/${room}/*.cpp")
  foreach(file IN LISTS files)
    check_file("${file}" "${room}")
  endforeach()
endforeach()
foreach(header IN LISTS runner_data)
  check_file("${header}" runner_data)
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes against the direction of the rooms:\n  ${text}")
endif()
message(STATUS "every room includes only what lies below it")
