# Stand-in server libraries for the start-up tests of SysbaseTests, kept out of the bin folder
# so that Sysbase's own folder never holds a fake server.
add_library(SysbaseFakeBlockwright SHARED ${CMAKE_CURRENT_LIST_DIR}/FakeBlockwrightModule.cpp)
target_link_libraries(SysbaseFakeBlockwright PRIVATE SignserverInterfaces Sysbase ZelProjectFakes)
zel_target_defaults(SysbaseFakeBlockwright)
set_target_properties(SysbaseFakeBlockwright PROPERTIES
    OUTPUT_NAME Blockwright
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-servers
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_dependencies(SysbaseTests SysbaseFakeBlockwright Signserver Featserver)
target_compile_definitions(SysbaseTests PRIVATE
    ZEL_FAKE_BLOCKWRIGHT="$<TARGET_FILE:SysbaseFakeBlockwright>")
