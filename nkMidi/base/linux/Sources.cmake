# Windows of the program, posts to them over the messaging layer, and the signals that end
# the program.
target_sources(nkMidiBase PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MessageWindow.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/ExitSignals.cpp)
target_link_libraries(nkMidiBase PUBLIC nkMessaging)
