# The MIDI input service of Windows: the multimedia MIDI input functions of winmm.
target_sources(nkMidiMidi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WinMmMidiInputService.cpp)
target_link_libraries(nkMidiMidi PUBLIC winmm)
