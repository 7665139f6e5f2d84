# What `cmake --install` puts on a Linux system, laid out by GNUInstallDirs: the programs in
# bin/, the nkCom library and the messaging library it delivers through, with their headers,
# CMake package and pkg-config files, the desktop entry, icons, AppStream metainfo and the
# manual pages.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(NK_COM_VERSION 2.0.8.0)
set(NK_PROGRAMS nkMidi nkcom-listen nkcom-send nkmidi-devices)

# The messaging layer must stay one shared library: nkCom and the program that loads it
# share its targets and loops. A program that receives through nkCom creates its window with
# it, so it is a public library of its own (libnkMessaging.so.1), beside libnkCom.so.2 in the
# system's library folder, where the loader finds both without a run path.
install(TARGETS nkMessaging
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP COMPONENT libnkmessaging1)
install(TARGETS nkMessaging
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_ONLY COMPONENT libnkcom-dev)
install(FILES ${PROJECT_SOURCE_DIR}/nkMessaging/Messaging.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} RENAME nkMessaging.h COMPONENT libnkcom-dev)

install(TARGETS ${NK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT nkmidi)

# libnkCom.so.2.0.8.0 with its soname link libnkCom.so.2 and the development link.
install(TARGETS nkCom
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP COMPONENT libnkcom2)
install(TARGETS nkCom
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_ONLY COMPONENT libnkcom-dev)
install(FILES ${PROJECT_SOURCE_DIR}/nkCom/include/nkCom.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT libnkcom-dev)

# find_package(nkCom) gives the imported target nkCom::nkCom; the package finds its files
# relative to itself, so it also works from a root that is not /.
set(NK_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/nkCom)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/nkComConfig.cmake.in
    ${PROJECT_BINARY_DIR}/install/nkComConfig.cmake
    INSTALL_DESTINATION ${NK_CMAKE_PACKAGE_DIR}
    PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/install/nkComConfigVersion.cmake
    VERSION ${NK_COM_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/install/nkComConfig.cmake
              ${PROJECT_BINARY_DIR}/install/nkComConfigVersion.cmake
    DESTINATION ${NK_CMAKE_PACKAGE_DIR} COMPONENT libnkcom-dev)

# The pkg-config files name the prefix that the installation really goes to, which
# `cmake --install --prefix` may choose after the build: they are written at install time.
foreach(module nkCom nkMessaging)
    install(CODE "
        set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
        set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
        set(NK_COM_VERSION ${NK_COM_VERSION})
        set(NK_MESSAGING_VERSION ${NK_MESSAGING_VERSION})
        set(pcfile \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/${module}.pc\")
        configure_file(\"${PROJECT_SOURCE_DIR}/cmake/${module}.pc.in\" \"\${pcfile}\" @ONLY)
        message(STATUS \"Installing: \${pcfile}\")"
        COMPONENT libnkcom-dev)
endforeach()

# The desktop: the application menu's entry, its icon in every size the program has, and the
# software centres' description.
set(NK_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/nkMidi/res/linux)
install(FILES ${NK_DESKTOP_DIR}/nkmidi.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT nkmidi)
install(FILES ${NK_DESKTOP_DIR}/org.nukalog.nkmidi.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT nkmidi)
foreach(size 16 22 24 32 48 64 128)
    install(FILES ${PROJECT_SOURCE_DIR}/nkMidi/res/icons/130-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME nkmidi.png COMPONENT nkmidi)
endforeach()

# Manual pages, compressed as the system keeps them: one for each installed program, and the
# library's page for the programs that link it.
find_program(NK_GZIP gzip REQUIRED)
set(compressedPages)
function(nk_install_manual_page page section component)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.${section})
    set(compressed ${PROJECT_BINARY_DIR}/install/man/${page}.${section}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/install/man
        COMMAND ${NK_GZIP} -9nc ${source} > ${compressed}
        DEPENDS ${source} VERBATIM)
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
        COMPONENT ${component})
    set(compressedPages ${compressedPages} ${compressed} PARENT_SCOPE)
endfunction()
foreach(program IN LISTS NK_PROGRAMS)
    nk_install_manual_page(${program} 1 nkmidi)
endforeach()
nk_install_manual_page(nkCom 3 libnkcom-dev)
add_custom_target(nkManualPages ALL DEPENDS ${compressedPages})

# Everything the rules above install, for a build that makes only that.
add_custom_target(nkInstalledFiles)
add_dependencies(nkInstalledFiles nkCom nkMessaging ${NK_PROGRAMS} nkManualPages)
