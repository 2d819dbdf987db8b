# The direction of includes between the rooms of the library.
add_test(NAME Layout.IncludesPointOneWay
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/tools/check_layout.cmake)
