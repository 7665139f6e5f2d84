# The MIDI input services of Linux, one backend file each (the ALSA sequencer, JACK), each on
# when its library is found or as NKMIDI_WITH_<NAME> says; NKMIDI_MIDI_API chooses among those
# built in.
find_package(PkgConfig REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/Alsa.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Jack.cmake)
if(NOT NKMIDI_WITH_ALSA AND NOT NKMIDI_WITH_JACK)
    message(FATAL_ERROR "nkMidi needs a MIDI backend: NKMIDI_WITH_ALSA or NKMIDI_WITH_JACK")
endif()

target_sources(nkMidiMidi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MidiInputServiceFactory.cpp)
