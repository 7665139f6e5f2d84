# The ALSA sequencer backend: on by default when libasound's development files are found.
nk_midi_backend(ALSA alsa libasound2-dev "MIDI input through the ALSA sequencer")
if(NOT NKMIDI_WITH_ALSA)
    return()
endif()

target_sources(nkMidiMidi PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AlsaSequencerCalls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlsaSequencerEvents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AlsaMidiInputService.cpp
)
target_link_libraries(nkMidiMidi PUBLIC PkgConfig::ALSA)
