# The Qt views of the settings dialog and the name prompt.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
target_sources(nkMidiSettings PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QtGenericStringDialog.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/QtSettingsDialog.cpp)
target_link_libraries(nkMidiSettings PUBLIC nkMidiQt Qt6::Widgets)
