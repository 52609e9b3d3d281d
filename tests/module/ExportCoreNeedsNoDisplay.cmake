# Run by CTest as a script: fails when the export core, zorvalt_export, links
# a library of the display stack, or when one of its files includes a header
# of the ui or report libraries or of the module's form side (a forms/
# folder, entry/, controls/, dialogs/, notes/, a form's generated ui_ header),
# or names a ui:: or report:: type, which only the linker would catch.
#   -DSOURCES=<file listing the core's sources, one a line>
#   -DMODULE=<the module's source folder>
#   -DLINKED=<the display libraries the core links, comma-separated>
set(problems)
if(LINKED)
  list(APPEND problems "zorvalt_export links ${LINKED}")
endif()

file(STRINGS ${SOURCES} sources)
set(checked 0)
foreach(source IN LISTS sources)
  string(FIND "${source}" "${MODULE}/" at)
  if(NOT at EQUAL 0)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(READ ${source} text)
  string(REGEX MATCHALL
      "#include [\"<](ui/|report/|[A-Za-z]+/forms/|entry/|controls/|dialogs/|notes/|ui_)[^\">]*[\">]"
      includes "${text}")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(ui|report)::[A-Za-z_]+" names "${text}")
  foreach(found IN LISTS includes names)
    list(APPEND problems "${source}: ${found}")
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source of the export core under ${MODULE} in ${SOURCES}")
endif()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The export core must run without a display:\n  ${text}")
endif()
message(STATUS "${checked} files of the export core, none of them of the form side")
