# The serial ports of Windows (the registry's list of COM ports and their modem lines), the
# audio commands sent as WM_APPCOMMAND, and the COM port opening error dialog on Win32: dialog
# 138 of the program's resources driven by its platform-free logic.
target_sources(nkMidiSwitches PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WinSerialPorts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppCommandMute.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32ComPortErrorDialog.cpp
)
target_link_libraries(nkMidiSwitches PUBLIC nkMidiWin user32 advapi32)
