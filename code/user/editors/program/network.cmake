# The LAD and FBD network controls of the program editor: the network model road, drawing
# metrics, line table, cursors, the cell matrix with its element commands and its painter, the
# tool tips, the in-place operand editor, the instruction list and the controls themselves.
set(PE_NETWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PECodeGraphicsCtrl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PECodeGraphicsCtrlCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PECodeGraphicsCtrlKeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PECodeGraphicsCtrlMouse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PECodeGraphicsMatrix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PECodeGraphicsMatrixPaint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PECodeGraphicsMatrixText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/model/PEEditorSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/model/PEExecNetworkModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEGraphicsBase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PECodeGraphicsSelection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEGraphicsCursor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEGraphicsOperandEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEGraphicsPreview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEGraphicsProperties.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEGraphicsTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEGraphicsTickCursor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEInstructionList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/model/PENetworkModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEToolTip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphics/PEToolTipData.cpp)

# The network controls join the program editor's library, which creates them by part kind.
target_sources(PlindoraProgramEditor PRIVATE ${PE_NETWORK_SOURCES})
target_link_libraries(PlindoraProgramEditor PRIVATE PlatformRegistry)
# The options sheet's network preview is drawn by the network painter.
target_link_libraries(PlindoraProgramEditor PUBLIC PlindoraSheets)
# The executive's operand record shares its name with the operand formatter's: the file that
# talks to the executive stays out of the unity batches.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/model/PEExecNetworkModel.cpp
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

if(ZEL_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    zel_add_test(NetworkCtrlTests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/tests/NetworkCtrlTestMain.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/NetworkCoreTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/NetworkCtrlTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/NetworkPaintTest.cpp
        DEPENDS PlindoraProgramEditor Eventkeep PlatformRegistry Qt6::Test
        LABELS gui)
    target_include_directories(NetworkCtrlTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
    target_link_libraries(NetworkCtrlTests PRIVATE ZelProjectFakes Sysbase)
    target_compile_definitions(NetworkCtrlTests PRIVATE
        PE_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/tests/data/golden"
        PE_GOLDEN_OUT="${CMAKE_BINARY_DIR}/golden/network")
    add_dependencies(NetworkCtrlTests Signserver ZelData)
endif()
