# The Linux endpoint of nkCom over the shared messaging layer (nkMessaging/).
include(${CMAKE_CURRENT_LIST_DIR}/../EndpointSources.cmake)

target_sources(nkCom PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LinuxEndpointPlatform.cpp)
target_link_libraries(nkCom PRIVATE nkMessaging)
# The real file is libnkCom.so.2.0.8.0: its name carries the version that programs read back.
set_target_properties(nkCom PROPERTIES VERSION 2.0.8.0 SOVERSION 2)
# The six functions of the interface are its only exports, whatever the build type.
target_link_options(nkCom PRIVATE
                    "LINKER:--version-script=${CMAKE_CURRENT_LIST_DIR}/exports.map")
set_property(TARGET nkCom APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/exports.map)

add_library(nkComVersion STATIC ${CMAKE_CURRENT_LIST_DIR}/LibraryVersion.cpp)
target_include_directories(nkComVersion PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(nkComVersion PUBLIC ${CMAKE_DL_LIBS})
