# Checks that the rooms of the library include one another only in one direction. Every folder
# that holds sources is a room (the exercises' folders are one room); each room may include its
# own files and those of the rooms it may see:
#   report/text        nothing but itself
#   report/failure     report/text
#   report             (the exercises' assertions) report/failure
#   bench              report/failure, report/text
#   runner/data        bench
#   report/terminal    report/text, runner/data
#   report/format      report/terminal, report/text, bench, runner/data
#   runner             (the public headers) runner/data, report/failure, bench
#   runner/capture     runner, runner/data, report/failure, bench
#   runner/process     the rooms above, report/text and report/format (whose writes the last
#                      words of a dying process stop)
#   runner/settings    the rooms above
#   runner/run         everything else
#   exercises          only the public headers: runner, report, bench
#   compat/<name>      a front end for another framework's test files: its headers, under
#                      compat/<name>/include and included by the names that framework gives them,
#                      see only the runner's public rooms (runner, runner/data, report/failure,
#                      bench), compat/common and one another; its sources see every room
#   compat/common      what the front ends share: the runner's public rooms
# So report/ and bench/ reach into runner/ only for its data room. A folder that is no room in
# this list fails the check, so a new folder gets its place on purpose.
# Run as: cmake -DROOT=<checkout> -P tools/check_layout.cmake
cmake_minimum_required(VERSION 3.25)
include(${ROOT}/cmake/TestrunnerHeaders.cmake)
set(sees_report/text "")
set(sees_report/failure "report/text")
set(sees_report "report/failure")
set(sees_bench "report/failure;report/text")
set(sees_runner/data "bench")
set(sees_report/terminal "report/text;runner/data")
set(sees_report/format "report/terminal;report/text;bench;runner/data")
set(sees_runner "runner/data;report/failure;bench")
set(sees_runner/capture "runner;runner/data;report/failure;bench")
set(sees_runner/process "${sees_runner/capture};runner/capture;report/text;report/format")
set(sees_runner/settings "${sees_runner/process};runner/process")
set(sees_runner/run "${sees_runner/settings};runner/settings;report/format;report/terminal")
set(sees_exercises "runner;report;bench")
set(sees_compat/common "runner;runner/data;report/failure;bench")
set(compat_headers_see "${sees_compat/common};compat/common")
set(compat_sources_see "${sees_runner/run};runner/run;compat/common")

set(violations "")
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/runner/*.h" "${ROOT}/runner/*.cpp"
     "${ROOT}/report/*.h" "${ROOT}/report/*.cpp" "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp"
     "${ROOT}/exercises/*.h" "${ROOT}/exercises/*.cpp" "${ROOT}/compat/*.h"
     "${ROOT}/compat/*.hpp" "${ROOT}/compat/*.cpp")
set(rooms "")
foreach(file IN LISTS sources)
  get_filename_component(room "${file}" DIRECTORY)
  if(room MATCHES "^exercises/")
    set(room exercises)
  endif()
  # A front end's headers include one another by the framework's names, found from its
  # include folder.
  set(own_include "")
  if(room MATCHES "^compat/([^/]+)/include(/|$)" AND NOT CMAKE_MATCH_1 STREQUAL "common")
    set(own_include "${ROOT}/compat/${CMAKE_MATCH_1}/include")
    set(room "compat/${CMAKE_MATCH_1}/include")
    set(sees_${room} "${compat_headers_see}")
  elseif(room MATCHES "^compat/([^/]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "common")
    set(own_include "${ROOT}/compat/${CMAKE_MATCH_1}/include")
    set(sees_${room} "${compat_sources_see}")
  endif()
  if(NOT DEFINED sees_${room})
    list(APPEND violations "${file}: the folder ${room} is no room of the layout")
    continue()
  endif()
  list(APPEND rooms ${room})
  testrunner_quoted_includes(includes "${ROOT}/${file}")
  foreach(header IN LISTS includes)
    get_filename_component(target "${header}" DIRECTORY)
    if(own_include AND EXISTS "${own_include}/${header}")
      continue()
    endif()
    if(NOT target STREQUAL room AND NOT target IN_LIST sees_${room})
      list(APPEND violations "${file} (${room}) includes ${header}")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes against the direction of the rooms:\n  ${text}")
endif()
list(REMOVE_DUPLICATES rooms)
list(LENGTH rooms count)
message(STATUS "each of ${count} rooms includes only what lies below it")
