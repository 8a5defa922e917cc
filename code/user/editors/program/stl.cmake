# The statement-list editor of the program editor: the text buffer over the executive's text
# functions, the edit model and controller, and the STL network control. Included by the
# program editor's CMakeLists.
target_sources(PlindoraProgramEditor PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/stl/PECodeTextBlockBuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stl/PECodeTextCtrl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stl/PEController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stl/PEEdit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parts/PEGridBaseCtrl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parts/PESITCtrl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status/PESTLStatusCtrl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stl/PEStlParts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stl/PESymbolCommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status/PEWriteForceDlg.cpp)
# The symbol dialogs of the table editors serve the statement-list operands too.
target_link_libraries(PlindoraProgramEditor PUBLIC PlindoraTableEditors)

if(ZEL_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    zel_add_test(StlEditorTests
        SOURCES
            ${CMAKE_SOURCE_DIR}/testing/ScriptedTestMain.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/SitCtrlTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/StlGoldenTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/StlNetworkCtrlTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/StlStatusCtrlTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/StlTextBufferTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/WriteForceDlgTest.cpp
        DEPENDS PlindoraProgramEditor Execgate Eventkeep Qt6::Test
        LABELS gui)
    # The tests look into the model the editor works on.
    target_link_libraries(StlEditorTests PRIVATE ZelProjectFakes Datawarden)
    add_dependencies(StlEditorTests Signserver ZelData)
    target_compile_definitions(StlEditorTests PRIVATE ZEL_STL_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data"
                                                      ZEL_STL_TEST_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}/golden")
endif()

# The STL status columns against the simulated controller behind the PC/Tarvic cable, with the
# servers from the program's own start-up (a process of its own: it makes the servers global).
if(ZEL_TESTS)
    zel_add_test(StlStatusSimTests
        SOURCES
            ${CMAKE_SOURCE_DIR}/testing/ScriptedTestMain.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/StlStatusSimTest.cpp
            ${CMAKE_SOURCE_DIR}/testing/ExecPlcRoadRecord.cpp
        DEPENDS PlindoraProgramEditor Execgate Eventkeep BrightPeer Qt6::Test
        LABELS gui threads)
    target_link_libraries(StlStatusSimTests PRIVATE ZelProjectFakes Datawarden)
    add_dependencies(StlStatusSimTests Signserver ZelData Linkeight Linkseven Apilink Cordlink Blockwright Featserver)
endif()
