# The probes' socket and the event log's files of Windows, and the link watch over the IP
# helper's change notifications, which the system's threads post to the main window.
target_sources(nkMidiCommand PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ProbeSocket.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/LogFiles.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/IpHelperSnapshot.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/IpHelperLinkWatch.cpp)
target_link_libraries(nkMidiCommand PUBLIC ws2_32 iphlpapi)
