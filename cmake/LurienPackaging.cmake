# Installation and Debian packages (cpack -G DEB in the build folder):
#   lurien-libs       the run-time libraries that the server and the clients share
#   lurien-appserver  the application server, its systemd unit and settings file
#   lurien-export     the batch runner, which needs no display stack
#   lurien-client     the menu host, the module and the suite libraries
#   lurien-dev        the platform's headers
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

foreach(lib rtl db wire ui report mail soap)
  if(TARGET lurien_${lib})
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/platform/${lib}/include/
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lurien COMPONENT dev
            FILES_MATCHING PATTERN "*.h")
  endif()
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
set(CPACK_COMPONENT_LIBS_DESCRIPTION "Lurien run-time libraries shared by the server and the clients")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lurien-appserver)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "Lurien application server (lurien-appserver) and its service")
set(CPACK_COMPONENT_SERVER_DEPENDS libs)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "passwd")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/server/postinst ${CMAKE_SOURCE_DIR}/packaging/server/prerm
    ${CMAKE_SOURCE_DIR}/packaging/server/postrm ${CMAKE_SOURCE_DIR}/packaging/server/conffiles)

# A scheduler on a server without a display installs only this one.
set(CPACK_DEBIAN_BATCH_PACKAGE_NAME lurien-export)
set(CPACK_COMPONENT_BATCH_DESCRIPTION "Lurien accounting-movement export without a window (lurien-export)")
set(CPACK_COMPONENT_BATCH_DEPENDS libs)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME lurien-client)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "Lurien menu host, accounting-movement export module and suite libraries")
# The client has always brought lurien-export with it.
set(CPACK_COMPONENT_CLIENT_DEPENDS libs batch)
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "qt6-qpa-plugins")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME lurien-dev)
set(CPACK_COMPONENT_DEV_DESCRIPTION "Lurien platform headers")
set(CPACK_COMPONENT_DEV_DEPENDS libs client)
set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)

include(CPack)
