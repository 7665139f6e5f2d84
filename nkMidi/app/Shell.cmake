# The running program's shell: tray icon logic, About contents and, on Linux, the message
# windows in nkMidiCore; the Qt views in nkMidiQt.
target_sources(nkMidiCore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SystemTray.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CnkMidiDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeadlessNotificationArea.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeadlessSettingsDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MidiDevicesBinding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComSwitchesBinding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsDialogBinding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramHub.cpp
)
target_link_libraries(nkMidiCore PUBLIC nkComVersion)
if(NOT WIN32)
    target_sources(nkMidiCore PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/linux/MessageWindow.cpp
        ${CMAKE_CURRENT_LIST_DIR}/linux/ExitSignals.cpp
    )
    target_link_libraries(nkMidiCore PUBLIC nkMessaging)

    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(nkMidiQt STATIC
        ${CMAKE_CURRENT_LIST_DIR}/qt/MessageLoopBridge.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/QtNotificationArea.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/QtMainWindowView.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/DialogUnits.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/CLabel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/QtMessageBox.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/QtMainWindow.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/WaitingDialogs.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../res/icons.qrc
    )
    set_target_properties(nkMidiQt PROPERTIES AUTORCC ON)
    target_link_libraries(nkMidiQt PUBLIC nkMidiCore Qt6::Widgets)
endif()
