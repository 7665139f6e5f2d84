# Windows of the program, posts to them over the messaging layer, the signals that end the
# program, and the system's words for an error number.
target_sources(nkMidiBase PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MessageWindow.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/ExitSignals.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/SystemErrorText.cpp)
target_link_libraries(nkMidiBase PUBLIC nkMessaging)
