# The settings dialog, the name prompt, the lamp geometry and the broadcast address detection:
# their logic in nkMidiCore, their Qt views in nkMidiConfigQt.
target_sources(nkMidiCore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DataExchange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CSettingsDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CGenericStringDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BroadcastAddress.cpp
)
if(WIN32)
    target_sources(nkMidiCore PRIVATE ${CMAKE_CURRENT_LIST_DIR}/win/InterfaceList.cpp)
    target_link_libraries(nkMidiCore PUBLIC ws2_32)
else()
    target_sources(nkMidiCore PRIVATE ${CMAKE_CURRENT_LIST_DIR}/linux/InterfaceList.cpp)

    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(nkMidiConfigQt STATIC
        ${CMAKE_CURRENT_LIST_DIR}/qt/CLed.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/DialogControls.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/QtGenericStringDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/qt/QtSettingsDialog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../res/lamps.qrc
    )
    set_target_properties(nkMidiConfigQt PROPERTIES AUTORCC ON)
    target_link_libraries(nkMidiConfigQt PUBLIC nkMidiCore nkMidiQt Qt6::Widgets)
endif()

# The tool that renders these dialogs for the documentation.
if(NOT WIN32)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tools/dialog-screenshots
                     ${PROJECT_BINARY_DIR}/tools/dialog-screenshots)
endif()
