# lurien_add_gtest(<name> [GUI] SOURCES ... LIBS ... [PROPERTIES ...])
# A GoogleTest program whose cases CTest discovers one by one. The program's
# main creates a QCoreApplication, or a QApplication with GUI; Qt runs on the
# offscreen platform so tests need no display. PROPERTIES are more test
# properties of every case (FIXTURES_REQUIRED ...).
function(lurien_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE lurien_gui_test_main)
  else()
    target_link_libraries(${name} PRIVATE lurien_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # NO_PRETTY_VALUES: a parameterised case is named by its generator's name
  # (".../Sqlite") alone, without the bytes of the parameter's value.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ${ARG_PROPERTIES})
  # gtest_discover_tests hands its PROPERTIES over on a command line that
  # flattens lists, which would keep the first variable of ENVIRONMENT
  # alone: a script CTest reads after the discovered cases sets the list.
  set(environment
    QT_QPA_PLATFORM=offscreen
    LURIEN_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    LURIEN_BINARY_DIR=${CMAKE_BINARY_DIR})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${script} "if(${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
