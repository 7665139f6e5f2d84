# The probes' socket and the event log's files of Linux, and the link watch over the kernel's
# rtnetlink notifications, read on the main thread's message loop.
target_sources(nkMidiCommand PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ProbeSocket.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/LogFiles.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/NetlinkSnapshotReader.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/NetlinkLinkWatch.cpp)
target_link_libraries(nkMidiCommand PUBLIC nkMessaging)
