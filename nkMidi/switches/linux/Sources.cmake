# The serial ports of Linux with their device-node watcher, and the PulseAudio mute.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBPULSE REQUIRED IMPORTED_TARGET libpulse)

target_sources(nkMidiSwitches PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SerialSystemCalls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinuxSerialPorts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SerialAccessHint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceHolders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TtyDrivers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LinuxComPortFailure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceNodeWatchPlan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceNodeWatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PulseAudioMute.cpp
)
target_link_libraries(nkMidiSwitches PUBLIC nkMessaging PkgConfig::LIBPULSE)
