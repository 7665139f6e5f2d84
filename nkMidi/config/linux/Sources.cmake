# Text files and the network interfaces of Linux.
target_sources(nkMidiConfig PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TextFile.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/FileSystemCalls.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/InterfaceList.cpp)
