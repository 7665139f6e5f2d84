# The MIDI input services of Linux, one backend file each (the ALSA sequencer, JACK), each on
# when its library is found or as NKMIDI_WITH_<NAME> says; NKMIDI_MIDI_API chooses among those
# built in.
find_package(PkgConfig REQUIRED)

# The option NKMIDI_WITH_<name> of a backend, on by default when the pkg-config module is found;
# when on, the module's imported target PkgConfig::<name> and the definition NKMIDI_WITH_<name>
# that the factory's table reads.
function(nk_midi_backend name module package description)
    pkg_check_modules(${name} QUIET IMPORTED_TARGET ${module})
    option(NKMIDI_WITH_${name} "${description}" ${${name}_FOUND})
    if(NOT NKMIDI_WITH_${name})
        return()
    endif()
    if(NOT ${name}_FOUND)
        message(FATAL_ERROR "NKMIDI_WITH_${name} is on, but ${module} (${package}) is not found")
    endif()
    target_compile_definitions(nkMidiMidi PUBLIC NKMIDI_WITH_${name}=1)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Alsa.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Jack.cmake)
if(NOT NKMIDI_WITH_ALSA AND NOT NKMIDI_WITH_JACK)
    message(FATAL_ERROR "nkMidi needs a MIDI backend: NKMIDI_WITH_ALSA or NKMIDI_WITH_JACK")
endif()

target_sources(nkMidiMidi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MidiInputServiceFactory.cpp)
