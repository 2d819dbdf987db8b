# Configures, builds and runs examples/fetchcontent, which fetches this checkout, with the
# checks of check_built_example.cmake.
# Run as: cmake -DROOT=<checkout> -DBINARY=<scratch dir> [-DCXX=<compiler>]
#               -P tools/check_fetchcontent_example.cmake
include(${CMAKE_CURRENT_LIST_DIR}/check_built_example.cmake)
configure_example(${ROOT}/examples/fetchcontent ${BINARY} -DTESTRUNNER_DIR=${ROOT})
check_built_example(${BINARY} failing)
