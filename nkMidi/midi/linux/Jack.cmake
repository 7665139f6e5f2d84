# The JACK backend: on by default when libjack's development files are found.
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
option(NKMIDI_WITH_JACK "MIDI input through JACK" ${JACK_FOUND})
if(NOT NKMIDI_WITH_JACK)
    return()
endif()
if(NOT JACK_FOUND)
    message(FATAL_ERROR "NKMIDI_WITH_JACK is on, but libjack (libjack-jackd2-dev) is not found")
endif()

target_sources(nkMidiMidi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/JackMidiInputService.cpp)
target_link_libraries(nkMidiMidi PUBLIC PkgConfig::JACK)
target_compile_definitions(nkMidiMidi PUBLIC NKMIDI_WITH_JACK=1)
