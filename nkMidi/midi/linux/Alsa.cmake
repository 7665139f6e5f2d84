# The ALSA sequencer backend: on by default when libasound's development files are found.
pkg_check_modules(ALSA QUIET IMPORTED_TARGET alsa)
option(NKMIDI_WITH_ALSA "MIDI input through the ALSA sequencer" ${ALSA_FOUND})
if(NOT NKMIDI_WITH_ALSA)
    return()
endif()
if(NOT ALSA_FOUND)
    message(FATAL_ERROR "NKMIDI_WITH_ALSA is on, but libasound (libasound2-dev) is not found")
endif()

target_sources(nkMidiMidi PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AlsaSequencerCalls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlsaSequencerEvents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlsaMidiInputService.cpp
)
target_link_libraries(nkMidiMidi PUBLIC PkgConfig::ALSA)
target_compile_definitions(nkMidiMidi PUBLIC NKMIDI_WITH_ALSA=1)
