# report/text: UTF-8, the Unicode tables, escaping and number forms.
unit_test(utf8_test)
unit_test(number_format_test)

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(ICU_UC QUIET IMPORTED_TARGET icu-uc)
endif()
if(ICU_UC_FOUND)
  unit_test(unicode_tables_icu_test)
  target_link_libraries(unicode_tables_icu_test PRIVATE PkgConfig::ICU_UC)
else()
  message(STATUS "ICU not found: the Unicode table comparison is not built")
endif()
