# The Qt view of the COM port error dialog.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
target_sources(nkMidiSwitches PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QtComPortErrorDialog.cpp)
target_link_libraries(nkMidiSwitches PUBLIC nkMidiQt Qt6::Widgets)
