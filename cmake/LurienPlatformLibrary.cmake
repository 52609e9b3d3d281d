# lurien_platform_library(<name> OUTPUT_NAME <file> DESCRIPTION <text>
#                         [SOURCES ...] [PUBLIC ...] [PRIVATE ...])
# One of the platform's shared libraries, built in the folder that calls it:
# target lurien_<name> (alias lurien::<name>) from src/*.cpp, src/*.h,
# include/<name>/*.h and any extra SOURCES, headers included as "<name>/X.h",
# linked PUBLIC and PRIVATE as given, and the version strings embedded.
# Symbols are hidden unless marked LURIEN_<NAME>_EXPORT ("<name>/<Name>Export.h"),
# and test abi.<name> compares what the library exports with abi/exported.txt.
# Further dependencies are the folder's own, stated after the call.
function(lurien_platform_library name)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;DESCRIPTION" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.h ${dir}/include/${name}/*.h)
  set(target lurien_${name})
  add_library(${target} SHARED ${sources} ${ARG_SOURCES})
  add_library(lurien::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC ${dir}/include)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  lurien_version_info(${target} DESCRIPTION "${ARG_DESCRIPTION}")
  lurien_abi_check(${name} ${target} ${dir}/abi/exported.txt)
endfunction()

# The list of exported symbols is written (scripts/abi-update) from a GCC
# RelWithDebInfo build without sanitizers, the default preset. Another
# compiler or other options inline and instantiate differently, so the
# comparison runs only where the list is made.
function(lurien_abi_check name target list)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo"
     OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    return()
  endif()
  add_test(NAME abi.${name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/abi-check $<TARGET_FILE:${target}> ${list})
endfunction()
