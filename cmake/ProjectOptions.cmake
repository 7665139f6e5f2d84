# Warnings, sanitizers and symbol visibility shared by every target of the project.

option(NK_BUILD_TESTS "Build the unit and integration tests" ON)
option(NK_BUILD_BENCH "Build the benchmarks (Google Benchmark)" ON)
option(NK_BUILD_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set(NK_SANITIZER "" CACHE STRING "Sanitizer to build with: empty, 'address' (address+undefined) or 'thread'")
set_property(CACHE NK_SANITIZER PROPERTY STRINGS "" address thread)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_compile_options(-Wall -Wextra -Werror)
# GCC 12 reports a false overlap in std::string concatenation at -O2 (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()

# The binaries that the tests run are the ones that ship: hardened as Debian builds its
# packages (stack protector, checked string functions, read-only relocations bound at start).
# The sanitizers bring their own checks, and mingw's runtime has no stack protector library.
if(NOT WIN32 AND NK_SANITIZER STREQUAL "")
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

if(NK_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    # The instrumentation makes GCC report uninitialised values in the standard library that
    # are not (std::function inside std::regex, for one).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
    add_link_options(-fsanitize=address,undefined)
elseif(NK_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT NK_SANITIZER STREQUAL "")
    message(FATAL_ERROR "NK_SANITIZER must be empty, 'address' or 'thread'")
endif()

# The platform folders of this platform and its folder of shared view controls.
if(WIN32)
    set(NK_PLATFORM_FOLDERS win)
    set(NK_VIEW_CONTROLS_FOLDER win)
else()
    set(NK_PLATFORM_FOLDERS linux qt)
    set(NK_VIEW_CONTROLS_FOLDER qt)
endif()

# nk_add_area_library(<name> [<source>...]): the one library of the area folder that calls it,
# rooted at nkMidi/ for its includes: the area's platform-free sources, and then those that
# the Sources.cmake of each of its platform folders of this platform adds (with the links they
# need). An area that has no source on this platform is a library of headers (INTERFACE).
# A macro, so that the packages that the platform folders find stay visible in the folder.
macro(nk_add_area_library name)
    set(nk_area_platform_sources)
    foreach(nk_folder IN LISTS NK_PLATFORM_FOLDERS)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${nk_folder}/Sources.cmake)
            list(APPEND nk_area_platform_sources ${CMAKE_CURRENT_SOURCE_DIR}/${nk_folder}/Sources.cmake)
        endif()
    endforeach()
    if("${ARGN}${nk_area_platform_sources}" STREQUAL "")
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/nkMidi)
    else()
        add_library(${name} STATIC ${ARGN})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/nkMidi)
    endif()
    foreach(nk_sources IN LISTS nk_area_platform_sources)
        include(${nk_sources})
    endforeach()
endmacro()
