# The endpoint's platform-free part, included by each platform's Sources.cmake: CEtherNetwork
# in a static library of its own (its tests run it on a fake platform) and the exported
# endpoint functions in the shared library.
add_library(nkComEndpoint STATIC ${CMAKE_CURRENT_LIST_DIR}/CEtherNetwork.cpp)
target_link_libraries(nkComEndpoint PUBLIC nkComCore)
target_sources(nkCom PRIVATE ${CMAKE_CURRENT_LIST_DIR}/EndpointExports.cpp)
target_link_libraries(nkCom PRIVATE nkComEndpoint)
