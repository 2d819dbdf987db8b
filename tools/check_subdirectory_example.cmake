# Configures, builds and runs examples/subdirectory against this checkout (the checks of
# check_built_example.cmake).
# Run as: cmake -DROOT=<checkout> -DBINARY=<scratch dir> [-DCXX=<compiler>]
#               -P tools/check_subdirectory_example.cmake
include(${CMAKE_CURRENT_LIST_DIR}/check_built_example.cmake)
configure_example(${ROOT}/examples/subdirectory ${BINARY} -DTESTRUNNER_DIR=${ROOT})
check_built_example(${BINARY} failing)
