# nkMidi.exe: the program's Win32 services and views over the platform-free core, assembled by
# WinMain, and nkCom.dll beside it.
target_sources(nkMidiApp PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Win32FolderSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MutexInstanceLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellRelauncher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32MessageBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32MainWindowDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32MainWindowView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32ModalLoop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32MonitorWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32NotificationArea.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowInstanceChannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConsoleOutput.cpp
)
target_compile_definitions(nkMidiApp PUBLIC _WIN32_WINNT=0x0601 _WIN32_IE=0x0600)
target_link_libraries(nkMidiApp PUBLIC nkMidiWin user32 gdi32 shell32 comctl32)

# The executable stays build-win*/nkMidi/app/win/nkMidi.exe, where the scripts and the tests
# find it; nkMidiRes brings the resources (dialogs, menu, icons, strings, version).
add_executable(nkMidi WIN32 ${CMAKE_CURRENT_LIST_DIR}/WinMain.cpp)
target_link_libraries(nkMidi PRIVATE nkMidiApp)
set_target_properties(nkMidi PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/win)
# nkCom.dll beside the program, where the loader finds it.
add_custom_command(TARGET nkMidi POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:nkCom>
            $<TARGET_FILE_DIR:nkMidi>/nkCom.dll
    VERBATIM)
