# Installation and Debian packages (cpack -G DEB in the build folder):
#   lurien-libs       the run-time libraries that the server and the clients share
#   lurien-appserver  the application server, its systemd unit and settings file
#   lurien-export     the batch runner, which needs no display stack
#   lurien-client     the menu host, the module and the suite libraries
#   lurien-dev        the headers of the libraries in lurien-libs
# The installed tree mirrors the build tree under /usr/lib/lurien (programs in
# bin/, libraries in lib/), so the run path $ORIGIN/../lib and the module's
# search for the suite libraries beside it work unchanged; /usr/bin holds
# links to the programs.
include(GNUInstallDirs)

set(LURIEN_PRIVATE_DIR ${CMAKE_INSTALL_LIBDIR}/lurien)
# CMAKE_INSTALL_LIBDIR may be lib/x86_64-linux-gnu; the links below climb
# from /usr/bin to the prefix, then down.
set(LURIEN_PROGRAM_DIR ${LURIEN_PRIVATE_DIR}/bin)
set(LURIEN_LIBRARY_DIR ${LURIEN_PRIVATE_DIR}/lib)

function(lurien_install_libraries component)
  foreach(target ${ARGN})
    if(TARGET ${target})
      install(TARGETS ${target} LIBRARY DESTINATION ${LURIEN_LIBRARY_DIR} COMPONENT ${component})
    endif()
  endforeach()
endfunction()

function(lurien_install_programs component)
  foreach(target ${ARGN})
    if(TARGET ${target})
      install(TARGETS ${target} RUNTIME DESTINATION ${LURIEN_PROGRAM_DIR} COMPONENT ${component})
      set(link ${CMAKE_BINARY_DIR}/install-links/${target})
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
      file(CREATE_LINK ../${LURIEN_PROGRAM_DIR}/${target} ${link} SYMBOLIC)
      install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    endif()
  endforeach()
endfunction()

lurien_install_libraries(libs lurien_rtl lurien_db lurien_wire)

lurien_install_programs(server lurien-appserver)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lurien-appserver.service
        DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/appserver.conf
        DESTINATION /etc/lurien COMPONENT server)
install(FILES ${CMAKE_SOURCE_DIR}/appserver/PROTOCOL.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lurien-appserver COMPONENT server)

lurien_install_libraries(client lurien_ui lurien_report lurien_mail lurien_soap
    ZOrvalt ZOpNota ZOpParams ZOpError)
lurien_install_programs(client lurien-menu)
lurien_install_programs(batch lurien-export)
# The scheduled export (lurien-export@NAME.timer) and a sample of its settings.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lurien-export@.service
              ${CMAKE_SOURCE_DIR}/packaging/lurien-export@.timer
        DESTINATION lib/systemd/system COMPONENT batch)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/export.conf.example
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lurien-export COMPONENT batch)

# The headers of the libraries lurien-libs holds: a program built on them
# needs no display stack.
foreach(lib rtl db wire)
  if(TARGET lurien_${lib})
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/platform/${lib}/include/
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lurien COMPONENT dev
            FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()

# Debian's documentation of every package: the copyright file and the
# changelog, compressed as the policy asks (gzip -9n: no name, no time).
set(LURIEN_PACKAGE_DOC_DIR ${CMAKE_BINARY_DIR}/package-doc)
file(MAKE_DIRECTORY ${LURIEN_PACKAGE_DOC_DIR}/man)
string(TIMESTAMP LURIEN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${LURIEN_PACKAGE_DOC_DIR}/changelog @ONLY)

function(lurien_gzip source target)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${target}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source}: ${status}")
  endif()
endfunction()

lurien_gzip(${LURIEN_PACKAGE_DOC_DIR}/changelog ${LURIEN_PACKAGE_DOC_DIR}/changelog.gz)
foreach(component_package libs:lurien-libs server:lurien-appserver batch:lurien-export
                          client:lurien-client dev:lurien-dev)
  string(REPLACE ":" ";" pair ${component_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${LURIEN_PACKAGE_DOC_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

# A manual page for each program, in the program's package.
foreach(program_component lurien-appserver:server lurien-export:batch lurien-menu:client)
  string(REPLACE ":" ";" pair ${program_component})
  list(GET pair 0 program)
  list(GET pair 1 component)
  lurien_gzip(${CMAKE_SOURCE_DIR}/packaging/man/${program}.1
              ${LURIEN_PACKAGE_DOC_DIR}/man/${program}.1.gz)
  install(FILES ${LURIEN_PACKAGE_DOC_DIR}/man/${program}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lurien)
set(CPACK_PACKAGE_VENDOR "Lurien")
set(CPACK_PACKAGE_CONTACT "Lurien <soporte@lurien.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL libs server batch client dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Dependencies on system libraries come from the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# A component's DEPENDS become the package's Depends on the other packages.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_LIBS_PACKAGE_NAME lurien-libs)
# Qt loads its database drivers as plug-ins, which the programs do not name.
set(CPACK_DEBIAN_LIBS_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
set(CPACK_COMPONENT_LIBS_DESCRIPTION "Lurien run-time libraries shared by the server and the clients
The platform libraries of the Lurien suite that the application server, the
batch export and the menu all use: values and errors, data sets and data
packets, and the client side of the server's protocol. They live in
/usr/lib/lurien/lib, out of the linker's search path.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lurien-appserver)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "Lurien application server (lurien-appserver) and its service
lurien-appserver makes the suite's database (SQLite or PostgreSQL), manages
its companies and users, and serves the accounting-movement export to the
menu and to lurien-export over HTTP or HTTPS. On PostgreSQL every client
statement runs as a restricted role confined to the user's companies.
.
The package brings the systemd unit lurien-appserver.service, run as the
system user lurien with its state in /var/lib/lurien, and the settings file
/etc/lurien/appserver.conf. The service is not enabled: the database must be
made first (lurien-appserver init).")
set(CPACK_COMPONENT_SERVER_DEPENDS libs)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "passwd")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/server/postinst ${CMAKE_SOURCE_DIR}/packaging/server/prerm
    ${CMAKE_SOURCE_DIR}/packaging/server/postrm ${CMAKE_SOURCE_DIR}/packaging/server/conffiles)

# A scheduler on a server without a display installs only this one.
set(CPACK_DEBIAN_BATCH_PACKAGE_NAME lurien-export)
set(CPACK_COMPONENT_BATCH_DESCRIPTION "Lurien accounting-movement export without a window (lurien-export)
lurien-export logs in to lurien-appserver and writes the payroll accounting
movement of one company and date as a delimited text file, with its control
totals and an optional JSON summary, as the menu's export form does. It needs
no display stack, so a scheduler on a server without X libraries runs it.")
set(CPACK_COMPONENT_BATCH_DEPENDS libs)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME lurien-client)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "Lurien menu host, accounting-movement export module and suite libraries
lurien-menu logs in through lurien-appserver, lists the programs a user may
run and opens them in its window: the accounting-movement export form
(libZOrvalt.so) with its selection, notes, error and summary reports, and the
suite libraries it loads by name (notes printing, errors, launch
parameters).")
# The client has always brought lurien-export with it.
set(CPACK_COMPONENT_CLIENT_DEPENDS libs batch)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "qt6-qpa-plugins")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME lurien-dev)
set(CPACK_COMPONENT_DEV_DESCRIPTION "Lurien platform headers
The C++ headers of the libraries in lurien-libs (values and errors, data
sets and data packets, the server's protocol) under /usr/include/lurien, for
programs built on them. They need Qt Core and Qt Sql, not the display
stack.")
set(CPACK_COMPONENT_DEV_DEPENDS libs)
set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)

include(CPack)
