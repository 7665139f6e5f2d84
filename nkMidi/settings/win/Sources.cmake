# The settings dialog and the name prompt on Win32: dialogs 103 and 139 of the program's
# resources driven by their platform-free logic.
target_sources(nkMidiSettings PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Win32SettingsDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32SettingsDialogRunner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32GenericStringDialog.cpp
)
target_link_libraries(nkMidiSettings PUBLIC nkMidiWin)
