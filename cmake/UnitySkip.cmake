# Sources that cannot share a unity batch with the others of their target: each defines
# file-local names (helpers, constants in an anonymous namespace) that another source of the
# same target defines too. Listed here, by folder, so that the libraries' own lists stay as
# they are; a source that gets a clash of its own in a unity build is added here.
include_guard(GLOBAL)

function(zel_unity_skip folder)
    set(files "")
    foreach(file IN LISTS ARGN)
        list(APPEND files ${CMAKE_SOURCE_DIR}/${folder}/${file})
    endforeach()
    set_source_files_properties(${files} DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The data managers' globals are built in the order of their library's sources, and the
# wizard manager's object managers must be the last registered for their documents: the file
# that defines them stays out of the batches, whose objects are linked ahead of it.
zel_unity_skip(code/executive/datawarden PdDataManagers.cpp)
zel_unity_skip(code/executive/datawarden
    PdChtDataMgr.cpp
    PdChtDataMgrRows.cpp
    PdDbDataMgr.cpp
    PdDbDataMgrLines.cpp
    PdFbdDataMgrBox.cpp
    PdFbdDataMgrClip.cpp
    PdFbdDataMgrCover.cpp
    PdFbdDataMgrNav.cpp
    PdStatusLoopStatus.cpp
    PdSymDataMgr.cpp
    PdUpDownCartridge.cpp
    PdVarDataMgr.cpp
    tests/PdFbdDataMgrTest.cpp
    tests/PdStatusLoopSimTest.cpp
    tests/PdUpDownFtpTest.cpp
    tests/PdWizardDataMgrTest.cpp
)
zel_unity_skip(code/executive/netcompile
    PdZelFBDCombine.cpp
    PdZelFBDCompiler.cpp
    PdZelFBDReverse.cpp
    PdZelLADReverse.cpp
)
zel_unity_skip(code/executive/objkeep
    PdDbObjMgr.cpp
    PdPouObjMgr.cpp
    PdSymObjMgr.cpp
    PdUndoMgr.cpp
    tests/PdPouObjMgrTest.cpp
    tests/PdPrjLibraryTest.cpp
    tests/PdUndoPerDocumentTest.cpp
)
zel_unity_skip(code/executive/source
    tests/ExecRoadTest.cpp
    tests/ExecWizTest.cpp
)
zel_unity_skip(code/executive/stashcheck
    CommonClipboard.cpp
    PdFindCode.cpp
    PdFindReplace.cpp
    parsers/PdStlScanner.cpp
    services/VerbsDb.cpp
    services/VerbsImport.cpp
    tests/DbTextTest.cpp
    tests/FindProgramTest.cpp
    tests/ProjectVerbTest.cpp
    tests/StlTextTest.cpp
    tests/WizStoreVerbTest.cpp
)
zel_unity_skip(code/executive/stashcheck/legacy
    PlinDOSDecode.cpp
)
zel_unity_skip(code/executive/sysbase
    EXNETWizardConfiguration.cpp
    EX_EMQ4Connection.cpp
    EX_EMQ4WizardConfiguration.cpp
    EXPIDWizardConfiguration.cpp
    EX_IMWizardConfiguration.cpp
    PdWizardConfigList.cpp
    PdCellElementMap.cpp
    PdDBLine.cpp
    PdDataBlock.cpp
    PdDataBlockMap.cpp
    PdDeviceProfile.cpp
    PdGlbTable.cpp
    PdInstruction.cpp
    PdInstructionEos.cpp
    PdInstructionStatus.cpp
    PdLineElement.cpp
    PdMacroRecognition.cpp
    PdNetworkList.cpp
    PdProjectContents.cpp
    PdProjectLink.cpp
    PdSysDataModule.cpp
    tests/PdComServersTest.cpp
    tests/PdCrossRefElementListTest.cpp
    tests/PdDataBlockMapTest.cpp
    tests/PdInstructionStatusTest.cpp
    tests/PdInstructionTest.cpp
    tests/PdLibFolderTest.cpp
    tests/PdNetworkListTest.cpp
    tests/PdOperandListTest.cpp
    tests/PdOperandTest.cpp
    tests/PdProgramHostTest.cpp
    tests/PdProjectContentsTest.cpp
    tests/PdProjectDataZelTest.cpp
    tests/PdProjectFileTest.cpp
    tests/PdProjectLinkTest.cpp
    tests/PdStatusChartMapTest.cpp
    tests/PdStatusChartStatusTest.cpp
    tests/PdSymbolTableTest.cpp
    tests/PdTypeConvertTest.cpp
)
zel_unity_skip(code/user/dlg/controls
    PdFont.cpp
)
zel_unity_skip(comm/l7
    tests/ReadPlanTest.cpp
)
zel_unity_skip(comm/l8
    CCommZelModules.cpp
    CommZelProxy.cpp
    tests/ModemLineTest.cpp
)
zel_unity_skip(comm/l8host
    tests/HostTest.cpp
)
zel_unity_skip(platform/ui
    tests/DialogTest.cpp
)
zel_unity_skip(servers/blocks
    CBlockZelProgram.cpp
)
zel_unity_skip(servers/signature
    tests/ShippedCodecSweepTest.cpp
)
zel_unity_skip(utils/Ifaceset
    IMG_DESCRIPTOR.cpp
    IMG_Dither.cpp
    CLiteralOperand.cpp
    EXSBAnalogInputFilters.cpp
    EXSBAnalogOutputTable.cpp
    EXSBBackgroundTime.cpp
    EXSBConfigureLED.cpp
    EXSBData.cpp
    EXSBDigitalInputFilters.cpp
    EXSBDigitalOutputTable.cpp
    EXSBEMConfiguration.cpp
    EXSBProgramEditInRun.cpp
    EXSBProtection.cpp
    EXSBPulseCatchBits.cpp
    EXSBRetentiveRanges.cpp
    tests/CInstructionCodecTest.cpp
    tests/CInstructionListTest.cpp
    tests/COperandListTest.cpp
    tests/EXSBDataTest.cpp
)
zel_unity_skip(platform/kernel
    KeBugCheck.cpp
)
zel_unity_skip(devos/drivers/sbusk
    SbusShell.cpp
)
zel_unity_skip(code/user/app
    PdHelpers.cpp
    PlindApp.cpp
)
