# The route look-up of Linux.
target_sources(nkMidiCommand PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RouteProbe.cpp)
