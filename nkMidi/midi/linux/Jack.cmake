# The JACK backend: on by default when libjack's development files are found.
nk_midi_backend(JACK jack libjack-jackd2-dev "MIDI input through JACK")
if(NOT NKMIDI_WITH_JACK)
    return()
endif()

target_sources(nkMidiMidi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/JackMidiInputService.cpp)
target_link_libraries(nkMidiMidi PUBLIC PkgConfig::JACK)
