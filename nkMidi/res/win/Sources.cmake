# The resources of nkMidi.exe: dialogs 102, 103, 138, 139 and 141, menu 134, the string table, the
# icons, the lamp bitmap, the version and the application manifest (nkMidi.manifest), compiled
# from nkMidi.rc (written by tools/make-rc).
target_sources(nkMidiRes PRIVATE ${CMAKE_CURRENT_LIST_DIR}/nkMidi.rc)
file(GLOB resource_files ${CMAKE_CURRENT_LIST_DIR}/icons/*.ico)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/nkMidi.rc PROPERTIES
    INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}
    OBJECT_DEPENDS "${resource_files};${CMAKE_CURRENT_LIST_DIR}/../lamps.bmp;${CMAKE_CURRENT_LIST_DIR}/nkMidi.manifest")
# No code refers to the compiled resources, so the linker would leave them in the archive: every
# program that links nkMidiRes gets them as an object of its own.
target_link_libraries(nkMidiRes INTERFACE "$<FILTER:$<TARGET_OBJECTS:nkMidiRes>,INCLUDE,\\.rc\\.res$>")
