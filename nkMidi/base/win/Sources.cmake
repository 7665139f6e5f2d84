# The system's words for an error code of Windows.
target_sources(nkMidiBase PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SystemErrorText.cpp)
