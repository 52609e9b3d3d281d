# The folder of the PostgreSQL cluster that the test programs of one test run
# copy instead of running initdb each (tests/support/PgCluster.h); the test
# pg_template_cluster.prepare makes it, pg_template_cluster.remove removes it.
set(LURIEN_PG_TEMPLATE_DIR ${CMAKE_BINARY_DIR}/tests/pg-template-cluster)

# lurien_add_gtest(<name> [GUI] SOURCES ... LIBS ... [PROPERTIES ...])
# A GoogleTest program whose cases CTest discovers one by one. The program's
# main creates a QCoreApplication, or a QApplication with GUI; Qt runs on the
# offscreen platform so tests need no display. PROPERTIES are more test
# properties of every case (FIXTURES_REQUIRED ...). The cases of a program
# that links lurien_pg_cluster, directly or through another library, require
# the template cluster's fixture.
function(lurien_add_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE lurien_gui_test_main)
  else()
    target_link_libraries(${name} PRIVATE lurien_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    LURIEN_GTEST_PROPERTIES "${ARG_PROPERTIES}")
  # Discovery waits for the end of the calling CMakeLists, where every
  # library the program links has been named.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _lurien_discover_gtests ${name})")
endfunction()

function(_lurien_discover_gtests name)
  get_target_property(properties ${name} LURIEN_GTEST_PROPERTIES)
  if(NOT properties)
    set(properties)
  endif()
  # FIXTURES_REQUIRED goes with ENVIRONMENT below, as a list may hold more.
  set(fixtures)
  list(FIND properties FIXTURES_REQUIRED at)
  if(at GREATER_EQUAL 0)
    math(EXPR value "${at} + 1")
    list(GET properties ${value} fixtures)
    list(REMOVE_AT properties ${at} ${value})
  endif()
  _lurien_links(${name} lurien_pg_cluster links_pg_cluster)
  if(links_pg_cluster)
    list(APPEND fixtures lurien_pg_template)
  endif()
  # NO_PRETTY_VALUES: a parameterised case is named by its generator's name
  # (".../Sqlite") alone, without the bytes of the parameter's value.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ${properties})
  # gtest_discover_tests hands its PROPERTIES over on a command line that
  # flattens lists, which would keep the first variable of ENVIRONMENT
  # alone: a script CTest reads after the discovered cases sets the lists.
  set(environment
    QT_QPA_PLATFORM=offscreen
    LURIEN_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    LURIEN_BINARY_DIR=${CMAKE_BINARY_DIR}
    LURIEN_PG_TEMPLATE=${LURIEN_PG_TEMPLATE_DIR})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  # A case passes when GoogleTest says it passed: a program that ends early
  # with status 0 (a guard of the code under test calling _exit, say) fails
  # instead of passing unseen. As the status then no longer counts, the
  # sanitizers' reports fail a case by their text.
  file(WRITE ${script} "if(${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==]
    FIXTURES_REQUIRED [==[${fixtures}]==]
    PASS_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 1 test\\.]==]
    FAIL_REGULAR_EXPRESSION [==[ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error: ]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# Sets `out` to whether `target` links `wanted`, directly or through the
# libraries it links.
function(_lurien_links target wanted out)
  set(pending ${target})
  set(seen)
  set(found FALSE)
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(libraries)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND libraries ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND libraries ${interface})
    endif()
    foreach(library IN LISTS libraries)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      if(library STREQUAL wanted)
        set(found TRUE)
      endif()
      list(APPEND pending ${library})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
