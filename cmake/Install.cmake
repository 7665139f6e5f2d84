# What `cmake --install` puts on a Linux system, laid out by GNUInstallDirs: the programs in
# bin/, the nkCom library with its header, CMake package and pkg-config file, the private
# messaging library that nkCom and the programs share, the desktop entry, icons, AppStream
# metainfo and the manual pages.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(NK_COM_VERSION 2.0.8.0)
# The package's own folder for libraries that only its programs and nkCom load.
set(NK_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/nkmidi)
set(NK_PROGRAMS nkMidi nkcom-listen nkcom-send nkmidi-devices)

# The messaging layer must stay one shared library: nkCom and the program that loads it
# share its targets and loops. It is installed privately; everything that loads it finds it
# through its run path.
set(NK_MESSAGING_TARGET nkMessaging CACHE STRING "The shared messaging library's target")
install(TARGETS ${NK_MESSAGING_TARGET} LIBRARY DESTINATION ${NK_PRIVATE_LIBDIR})
set(NK_MESSAGING_FILE
    ${CMAKE_SHARED_LIBRARY_PREFIX}${NK_MESSAGING_TARGET}${CMAKE_SHARED_LIBRARY_SUFFIX})

set_target_properties(nkCom ${NK_PROGRAMS} PROPERTIES
    INSTALL_RPATH ${CMAKE_INSTALL_PREFIX}/${NK_PRIVATE_LIBDIR})
install(TARGETS ${NK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# libnkCom.so.2.0.8.0 with its soname link libnkCom.so.2 and the development link.
install(TARGETS nkCom
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
install(TARGETS nkCom
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/nkCom/include/nkCom.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# find_package(nkCom) gives the imported target nkCom::nkCom; the package finds its files
# relative to itself, so it also works from a root that is not /.
set(NK_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/nkCom)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/nkComConfig.cmake.in
    ${PROJECT_BINARY_DIR}/install/nkComConfig.cmake
    INSTALL_DESTINATION ${NK_CMAKE_PACKAGE_DIR}
    PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR NK_PRIVATE_LIBDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/install/nkComConfigVersion.cmake
    VERSION ${NK_COM_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/install/nkComConfig.cmake
              ${PROJECT_BINARY_DIR}/install/nkComConfigVersion.cmake
    DESTINATION ${NK_CMAKE_PACKAGE_DIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/nkCom.pc.in ${PROJECT_BINARY_DIR}/install/nkCom.pc
    @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/install/nkCom.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The desktop: the application menu's entry, its icon in every size the program has, and the
# software centres' description.
set(NK_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/nkMidi/res/linux)
install(FILES ${NK_DESKTOP_DIR}/nkmidi.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NK_DESKTOP_DIR}/org.nukalog.nkmidi.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128)
    install(FILES ${PROJECT_SOURCE_DIR}/nkMidi/res/icons/130-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME nkmidi.png)
endforeach()

# Manual pages, compressed as the system keeps them, one for each installed program.
find_program(NK_GZIP gzip REQUIRED)
set(compressedPages)
foreach(program IN LISTS NK_PROGRAMS)
    set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
    set(compressed ${PROJECT_BINARY_DIR}/install/man/${program}.1.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/install/man
        COMMAND ${NK_GZIP} -9nc ${page} > ${compressed}
        DEPENDS ${page} VERBATIM)
    list(APPEND compressedPages ${compressed})
endforeach()
add_custom_target(nkManualPages ALL DEPENDS ${compressedPages})
install(FILES ${compressedPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Everything the rules above install, for a build that makes only that (scripts/package.sh).
add_custom_target(nkInstalledFiles)
add_dependencies(nkInstalledFiles nkCom ${NK_MESSAGING_TARGET} ${NK_PROGRAMS} nkManualPages)
