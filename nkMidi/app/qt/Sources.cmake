# The Qt shell of the main window: the event-loop bridge, the modal loop, the tray icon and its
# icons, the About window, the monitor, the message box and the toolkit's start.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
target_sources(nkMidiApp PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MessageLoopBridge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtNotificationArea.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtMainWindowView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtMonitorWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtMessageBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtModalLoop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtToolkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaitingDialogs.cpp
    ${PROJECT_SOURCE_DIR}/nkMidi/res/icons.qrc
)
set_target_properties(nkMidiApp PROPERTIES AUTORCC ON)
target_link_libraries(nkMidiApp PUBLIC nkMidiQt nkMessaging Qt6::Widgets)
