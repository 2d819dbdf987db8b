# Other projects taking the runner in, each an example project that a script configures, builds
# and runs: with add_subdirectory and with FetchContent of this checkout (each builds the library
# again, in Release), and with find_package after installing this build into a scratch prefix.
# The program of tests/fixtures/discovery then shows, against that install, what
# testrunner_discover_tests registers with CTest. Sanitized and fuzzing builds leave all of this
# to the plain build.
if(NOT SANITIZE AND NOT FUZZ)
  set(adoption_dir ${CMAKE_CURRENT_BINARY_DIR}/adoption)
  add_test(NAME Adoption.SubdirectoryExampleFromOutsideItsTree
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DBINARY=${adoption_dir}/subdirectory
            -DCXX=${CMAKE_CXX_COMPILER}
            -P ${PROJECT_SOURCE_DIR}/tools/check_subdirectory_example.cmake)
  add_test(NAME Adoption.FetchContentExample
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DBINARY=${adoption_dir}/fetchcontent
            -DCXX=${CMAKE_CXX_COMPILER}
            -P ${PROJECT_SOURCE_DIR}/tools/check_fetchcontent_example.cmake)
endif()
# The install needs this build's install rules.
if(NOT SANITIZE AND NOT FUZZ AND TESTRUNNER_INSTALL)
  set(adoption_dir ${CMAKE_CURRENT_BINARY_DIR}/adoption)
  add_test(NAME Adoption.FindPackageExampleAfterInstall
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DBUILD=${PROJECT_BINARY_DIR}
            -DBINARY=${adoption_dir}/find_package -DCXX=${CMAKE_CXX_COMPILER}
            -P ${PROJECT_SOURCE_DIR}/tools/check_find_package_example.cmake)
  set_tests_properties(Adoption.FindPackageExampleAfterInstall PROPERTIES
    FIXTURES_SETUP adoption_installed)
  # A project in tests/fixtures/<fixture>, built against that install by its check script.
  function(adoption_from_install name fixture script)
    add_test(NAME Adoption.${name}
      COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DPREFIX=${adoption_dir}/find_package/prefix
              -DBINARY=${adoption_dir}/${fixture} -DCXX=${CMAKE_CXX_COMPILER}
              -P ${PROJECT_SOURCE_DIR}/tests/fixtures/${fixture}/${script})
    set_tests_properties(Adoption.${name} PROPERTIES FIXTURES_REQUIRED adoption_installed)
  endfunction()
  adoption_from_install(DiscoveryRegistersEveryTestByItsExactName discovery check_discovery.cmake)
  # A program without a main of its own links testrunner::main from the same install.
  adoption_from_install(ProvidedMainFromTheInstall provided_main check_provided_main.cmake)
  # Programs on each front end, from the same install, beside one on the real GoogleTest.
  adoption_from_install(FrontEndsFromTheInstall front_ends check_front_ends.cmake)
endif()
