# The MIDI input services of Linux: the ALSA sequencer (the default) and JACK, chosen by
# NKMIDI_MIDI_API.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)

target_sources(nkMidiMidi PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AlsaSequencerCalls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlsaSequencerEvents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlsaMidiInputService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JackMidiInputService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MidiInputServiceFactory.cpp
)
target_link_libraries(nkMidiMidi PUBLIC PkgConfig::ALSA PkgConfig::JACK)
