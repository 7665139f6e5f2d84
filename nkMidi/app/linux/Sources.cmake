# The program's platform services on Linux, its assembly (LinuxProgram, with the MIDI parts of
# LinuxMidiParts and the COM parts of LinuxComParts), the choice of a desktop, and the
# executable.
target_sources(nkMidiApp PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LinuxFolderSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FlockInstanceLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UnixInstanceChannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExecRelauncher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StderrMessageBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinuxComParts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinuxProgram.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopChoice.cpp
)
# The display is tried before the toolkit starts, whose own failed try ends the process.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(nkMidiApp PRIVATE PkgConfig::XCB)

add_executable(nkMidi ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(nkMidi PRIVATE nkMidiApp)
# The program stays build/nkMidi/nkMidi, where the scripts and the README find it.
set_target_properties(nkMidi PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/nkMidi)
