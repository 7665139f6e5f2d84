# nkCom.dll on Windows: the endpoint's platform over Windows Sockets, user32 and oleaut32, the
# library's start-up, its export definition and its version resource. Included from
# nkCom/CMakeLists.txt, so paths are relative to nkCom/.

enable_language(RC)

include(${CMAKE_CURRENT_LIST_DIR}/../EndpointSources.cmake)

target_sources(nkCom PRIVATE
    win/LibraryStartup.cpp
    win/SocketNotificationWindow.cpp
    win/ThreadTimers.cpp
    win/WindowsEndpointPlatform.cpp
    win/nkCom.rc
)
# windows.h without the old winsock.h, so that winsock2.h may follow the public header.
target_compile_definitions(nkComCore PUBLIC WIN32_LEAN_AND_MEAN)
target_link_libraries(nkComCore PUBLIC oleaut32)
target_link_libraries(nkCom PRIVATE ws2_32 user32)

# The file is nkCom.dll, not libnkCom.dll, and it needs no runtime library of the compiler.
set_target_properties(nkCom PROPERTIES PREFIX "")
target_link_options(nkCom PRIVATE -static)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_sources(nkCom PRIVATE win/nkCom32.def)
    # The linker's import library would bind the plain names. Programs of the network import
    # the decorated ones, so the import library is made from that table instead.
    add_custom_command(TARGET nkCom POST_BUILD
        COMMAND ${CMAKE_DLLTOOL} --input-def ${CMAKE_CURRENT_SOURCE_DIR}/win/nkCom32-imports.def
                --dllname nkCom.dll --output-lib $<TARGET_LINKER_FILE:nkCom>
        VERBATIM)
else()
    target_sources(nkCom PRIVATE win/nkCom64.def)
endif()

# The version of the loaded library as the programs of the network read it.
add_library(nkComVersion STATIC ${CMAKE_CURRENT_LIST_DIR}/LibraryVersion.cpp)
target_include_directories(nkComVersion PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(nkComVersion PUBLIC version)
