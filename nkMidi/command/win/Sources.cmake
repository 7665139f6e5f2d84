# The route look-up of Windows.
target_sources(nkMidiCommand PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RouteProbe.cpp)
target_link_libraries(nkMidiCommand PUBLIC ws2_32)
