# The route look-up and the event log's files of Linux.
target_sources(nkMidiCommand PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RouteProbe.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/LogFiles.cpp)
