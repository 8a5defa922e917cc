// PdUpDownProject: what the up/down state machine asks of the project, the object managers,
// the block builder and the feature server, in one interface. The program binds it to the
// open project (PdUpDownProjectModel); tests give a fake.
#pragma once

#include <Blockwright/GPBZelInterfaces.h>
#include <LinkeightInterfaces/ICommZel.h>

#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <vector>

// What the feature server knows of one controller type and version.
struct UDM_DEVICE_FACTS
{
    BOOL bIsMx = FALSE;
    BOOL bIsLx = FALSE;
    BOOL bIsChina = FALSE;
    CString strType;
    CString strVersion;
    BOOL bReadMCSizeSupported = FALSE;
    BOOL bPgmMC32KSupported = TRUE;
    BOOL bRMESelectionSupported = FALSE;
    LONG nMemoryLimit15 = 0;
    LONG nMemoryLimit5 = 0;
    BOOL bHasMemoryLimit5 = FALSE;
};

// One recipe or data log configuration of the project, as the cartridge needs it.
struct UDM_WIZARD_ITEM
{
    LONG nIdentifier = 0;
    CString strName;
    sBLOCKZel_SYSTEMTIME sCreated;
    sBLOCKZel_SYSTEMTIME sModified;
    // Recipes: data sets; data logs: records.
    DWORD dwCount = 0;
    DWORD dwSetSize = 0;
    BOOL bClearOnUpload = FALSE;
    BOOL bTimeStamp = FALSE;
    BOOL bDateStamp = FALSE;
};

// The wizard configurations that the run looks at.
struct UDM_WIZARD_INFO
{
    std::vector<UDM_WIZARD_ITEM> recipes;
    std::vector<UDM_WIZARD_ITEM> dataLogs;
    LONG anModuleType[7] = {};
    LONG nDuplicateModulePos = -1;
    HRESULT hrMapping = 0;
    // The administrator login of the first Internet module configuration.
    BOOL bHasInternetModule = FALSE;
    CString strAdminLogin;
    CString strAdminPassword;
    HRESULT hrInternet = 0;
};

// What the system block of the project gives one port and the controller.
struct UDM_SDB_FACTS
{
    LONG nStationAddress = 0;
    LONG nBaudRate = -1;
    LONG nProtectionLevel = 1;
    char szPassword[9] = {};
    BYTE abyOutputTable[16] = {};
    BOOL bFreezeOutputs = FALSE;
};

// What the run learnt of an uploaded program block, for the project's part of the step.
struct UDM_OB_UPLOAD
{
    BOOL bRunModeEdit = FALSE;
    // The project's content was replaced (decoded, or emptied for a controller without
    // program block); FALSE when the comparison found nothing to change.
    BOOL bReloaded = FALSE;
    // The units decoded into the temporary project equal the project's.
    BOOL bSame = FALSE;
    // The controller held no program block.
    BOOL bEmpty = FALSE;
    LONG nBlockVersion = -1;
    BOOL bOrdered = TRUE;
    // The controller's block times (for an empty controller: the project's own).
    sCOMMZel_SYSTEMTIME sCreated{};
    sCOMMZel_SYSTEMTIME sModified{};
    // Program edit in RUN: the controller's stop/run count.
    WORD wStopRunCount = 0;
};

class IUpDownProject
{
public:
    virtual ~IUpDownProject() = default;

    // The project's remote address as a destination, with the process id.
    virtual HRESULT GetCommRemoteAddress(sCOMMZel_NETWORK_INFO* pDest) = 0;
    virtual HRESULT SetCommRemoteAddress(const sCOMMZel_NETWORK_INFO& dest, LONG nPort) = 0;
    virtual HRESULT GetDeviceIDs(CString& type, CString& version) = 0;
    virtual HRESULT SetDeviceIDs(const CString& type, const CString& version) = 0;
    virtual CString GetProjectName() = 0;
    virtual HRESULT InRunModeEdit(BOOL* pbInRme) = 0;
    // The controller's protection level as the project judges it: restricted at 4,
    // protected when not 1.
    virtual void GetPlcProtection(BOOL* pbRestricted, BOOL* pbProtected) = 0;
    virtual LONG SelectBlockVersion(BOOL bMx) = 0;
    // The feature record of a type and version (empty: the actual controller at dest).
    virtual HRESULT GetDeviceFacts(const CString& type, const CString& version, UDM_DEVICE_FACTS* pFacts) = 0;
    virtual HRESULT GetActualDeviceFacts(const sCOMMZel_NETWORK_INFO& dest, LONG nPort, UDM_DEVICE_FACTS* pFacts,
                                         BOOL* pbPortProtocolSupported) = 0;
    virtual HRESULT GetWizardInfo(UDM_WIZARD_INFO* pInfo) = 0;
    virtual LONG GetModuleWizardType(const char* pszModuleType) = 0;
    virtual BOOL NeedsCompile(LONG nBlockType, LONG nBlockNumber) = 0;
    virtual HRESULT CalcBlockSizes(LONG nOBVersion, LONG nDBVersion, LONG* pnOB, LONG* pnOBNoWiz, LONG* pnDB) = 0;
    virtual HRESULT GetSystemBlockFacts(LONG nPort, UDM_SDB_FACTS* pFacts) = 0;
    virtual HRESULT SetSystemBlockOutputTable(const BYTE* pbyTable, LONG nSize, BOOL bFreeze) = 0;
    virtual HRESULT SetSDBBlockMode(BOOL bPortSettings, BOOL bOtherSettings) = 0;
    virtual BOOL GetRunModeEditMode() = 0;

    // Blocks. Images are task memory that the caller frees. Block types of the block
    // builder: 1 program, 2 data, 3 system block.
    virtual HRESULT AssembleBlock(LONG nBlockType, LONG nBlockNumber, LONG nVersion, BOOL bExpanded, BOOL bNoWizard,
                                  BOOL bChinese, BYTE** ppImage, LONG* pnSize, BYTE** ppEdge, LONG* pnEdge) = 0;
    // A new container block object of the block builder, with one reference for the caller.
    virtual HRESULT CreateContainer(IGPBZel** ppContainer) = 0;
    virtual HRESULT ComposeDataLogBlock(LONG nBlockNumber, const BYTE* pArea1, LONG nArea1, BYTE** ppImage,
                                        LONG* pnSize) = 0;
    // The project's edge table with the usage of the new block marked, as bytes in task
    // memory that the caller frees.
    virtual HRESULT MarkEdgeUsage(const BYTE* pEdge, LONG nEdge, BYTE** ppTable, LONG* pnTable) = 0;
    // The controller's edge table becomes the project's.
    virtual HRESULT SetEdgeTable(const BYTE* pTable, LONG nTable) = 0;
    // The project's compile stamps equal the controller's block times.
    virtual BOOL CompileTimesEqual(const sCOMMZel_SYSTEMTIME& created, const sCOMMZel_SYSTEMTIME& modified) = 0;
    virtual HRESULT StampCompared(BOOL bCpuMx) = 0;

    // Upload: everything between BeginUpload and EndUpload is one change of the project.
    // EndUpload(FALSE) puts the project back exactly as it was before BeginUpload, the undo
    // lists too; EndUpload(TRUE) keeps the uploaded content. Without an open upload
    // EndUpload does nothing.
    virtual HRESULT BeginUpload() = 0;
    // Decodes an image into the project; the program block gives its version and whether its
    // units came in order (both may be null).
    virtual HRESULT DisassembleBlock(LONG nBlockType, const BYTE* pImage, LONG nSize, const BYTE* pEdge, LONG nEdge,
                                     BOOL bChinese, LONG* pnVersion = nullptr, BOOL* pbOrdered = nullptr) = 0;
    // The controller holds no such block: program block: the project keeps only its main
    // unit, its local table completed; data block: one empty tab.
    virtual HRESULT EmptyBlock(LONG nBlockType) = 0;
    // Before a block's upload: the undo lists are flushed and the list of uploaded units
    // (program block) or data block tabs (data block) emptied.
    virtual HRESULT PrepareBlockUpload(LONG nBlockType) = 0;
    // The program block decoded into a temporary project and compared unit by unit with the
    // project's; *pbSame is TRUE when nothing differs, and then the project takes the
    // temporary project's wizard configurations. The temporary project is kept for
    // FinishProgramUpload.
    virtual HRESULT CompareProgramBlock(const BYTE* pImage, LONG nSize, const BYTE* pEdge, LONG nEdge, BOOL bChinese,
                                        BOOL* pbSame) = 0;
    // After the program block's upload: bookmarks, units the controller does not hold, local
    // tables, times, the editor's view of every unit, symbols and program edit in RUN.
    virtual HRESULT FinishProgramUpload(const UDM_OB_UPLOAD& upload) = 0;
    // *pbSame is TRUE when the uploaded data block image equals the one the project builds.
    virtual HRESULT CompareDataBlock(const BYTE* pImage, LONG nSize, BOOL* pbSame) = 0;
    // After the data block's decoding: bookmarks and the reconciliation of the tabs.
    virtual HRESULT FinishDataUpload() = 0;
    // Closes the network that the program editor of the project's language holds open.
    virtual HRESULT CloseCurrentNetwork() = 0;
    virtual HRESULT EndUpload(BOOL bCommit) = 0;

    // The Internet module's configuration files, generated from and stored into the
    // project's first Internet module configuration.
    virtual HRESULT GenerateModuleFiles(CByteArray& fdb, CByteArray& udb, CByteArray& edb) = 0;
    virtual HRESULT StoreModuleFiles(const CByteArray& fdb, const CByteArray& udb, const CByteArray& edb) = 0;
};

// The project side and the connection of the run; both borrowed, not owned. The program sets
// them when a project opens; tests set fakes.
void UDM_SetProject(IUpDownProject* pProject);
IUpDownProject* UDM_GetProject();
// Setting a connection forgets the controllers' blocks that the last downloads wrote.
void UDM_SetConnection(ICommZel* pComm);
// Forgets what the last downloads wrote to every controller: the next download reads the
// controller's blocks back for its safety copy.
void UDM_ForgetWrittenBlocks();
ICommZel* UDM_GetConnection();
