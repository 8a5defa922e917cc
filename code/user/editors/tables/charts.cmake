# The status chart (with its trend), cross reference and local variable table editors of the
# library PlindoraTableEditors, and their tests (ChartEditorTests). Included by this folder's
# CMakeLists.txt before it makes the library.
set(PD_CHARTS_DIR ${CMAKE_CURRENT_LIST_DIR})
list(APPEND PD_TABLE_EDITOR_SOURCES
    ${PD_CHARTS_DIR}/charts/PdChartExec.cpp
    ${PD_CHARTS_DIR}/charts/PdChartStatusCtl.cpp
    ${PD_CHARTS_DIR}/charts/PdChtGridData.cpp
    ${PD_CHARTS_DIR}/charts/PdChtOperandText.cpp
    ${PD_CHARTS_DIR}/charts/PdStatusChartDoc.cpp
    ${PD_CHARTS_DIR}/charts/PdStatusChartView.cpp
    ${PD_CHARTS_DIR}/localvars/PdLocalVarTableView.cpp
    ${PD_CHARTS_DIR}/localvars/PdVarExec.cpp
    ${PD_CHARTS_DIR}/localvars/PdVarGridData.cpp
    ${PD_CHARTS_DIR}/shell/PdTableShell.cpp
    ${PD_CHARTS_DIR}/trend/CTrendProperties.cpp
    ${PD_CHARTS_DIR}/trend/PdTrendCellControls.cpp
    ${PD_CHARTS_DIR}/trend/PdTrendPainter.cpp
    ${PD_CHARTS_DIR}/xref/PdXRefDoc.cpp
    ${PD_CHARTS_DIR}/xref/PdXRefExec.cpp
    ${PD_CHARTS_DIR}/xref/PdXRefGridData.cpp
    ${PD_CHARTS_DIR}/xref/PdXRefViews.cpp)
# The chart, cross reference and local variable rows are the executive's records.
cmake_language(DEFER CALL target_link_libraries PlindoraTableEditors PUBLIC Execgate Eventkeep)
# The operand formatter's header brings a row record of its own, which the executive's must
# not meet in one unity batch.
set_source_files_properties(${PD_CHARTS_DIR}/charts/PdChtOperandText.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

if(ZEL_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    zel_add_test(ChartEditorTests
        SOURCES
            ${PD_CHARTS_DIR}/tests/ChartPlcTest.cpp
            ${PD_CHARTS_DIR}/tests/ChartStatusTest.cpp
            ${PD_CHARTS_DIR}/tests/ChartViewTest.cpp
            ${PD_CHARTS_DIR}/tests/ChtGridDataTest.cpp
            ${PD_CHARTS_DIR}/tests/LocalVarTableTest.cpp
            ${PD_CHARTS_DIR}/tests/TrendPainterTest.cpp
            ${PD_CHARTS_DIR}/tests/TrendPropertiesTest.cpp
            ${PD_CHARTS_DIR}/tests/VarGridDataTest.cpp
            ${PD_CHARTS_DIR}/tests/XRefGridDataTest.cpp
            ${PD_CHARTS_DIR}/tests/XRefViewTest.cpp
            ${CMAKE_SOURCE_DIR}/testing/ScriptedTestMain.cpp
        # The project and its servers that the chart tests set up.
        DEPENDS PlindoraTableEditors Sysbase BrightPeer PlatformRegistry PlatformTexts Qt6::Test
        LABELS gui
        RUN_SERIAL)
    target_compile_definitions(ChartEditorTests PRIVATE ZEL_CHART_TEST_DATA="${PD_CHARTS_DIR}/tests/data"
                                                       ZEL_CHART_TEST_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}/golden")
    # The simulated controller is reached through the program's own servers and cable driver.
    add_dependencies(ChartEditorTests ZelData Signserver Featserver Blockwright Linkeight Linkseven Apilink Cordlink)
endif()
