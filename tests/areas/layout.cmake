# The direction of includes between the rooms of the library.
add_test(NAME Layout.IncludesPointOneWay
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/tools/check_layout.cmake)

# Each public header compiles on its own: a user who includes only that header builds.
set(alone_sources "")
foreach(header IN LISTS TESTRUNNER_PUBLIC_HEADERS)
  string(MAKE_C_IDENTIFIER ${header} id)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/header_alone/${id}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  list(APPEND alone_sources ${source})
endforeach()
add_library(public_headers_alone OBJECT ${alone_sources})
target_link_libraries(public_headers_alone PRIVATE testrunner)

# The README's commands, as a newcomer types them, against this build's programs.
add_test(NAME Docs.ReadmeCommandsRun
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DBUILD=$<TARGET_FILE_DIR:maybes2>
          -P ${PROJECT_SOURCE_DIR}/tools/check_readme_commands.cmake)

# Each header of a front end that test files include compiles on its own, with that front end.
foreach(front_end IN ITEMS gtest catch2 doctest)
  set(dir ${PROJECT_SOURCE_DIR}/compat/${front_end}/include)
  file(GLOB_RECURSE headers RELATIVE ${dir} ${dir}/*.h ${dir}/*.hpp)
  list(FILTER headers EXCLUDE REGEX "/internal/")
  set(alone_sources "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER ${header} id)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/header_alone/${front_end}/${id}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND alone_sources ${source})
  endforeach()
  add_library(${front_end}_headers_alone OBJECT ${alone_sources})
  target_link_libraries(${front_end}_headers_alone PRIVATE testrunner::${front_end})
endforeach()
