// UpDownRecords: the one record of an upload, download, clear or cartridge programming run,
// shared between the upload/download dialog and the up/down manager, with the step ids, the
// dialog's update message and the status codes of the run. The record's own functions that
// are not written here belong to the up/down manager.
#pragma once

#include <Blockwright/GPBZelInterfaces.h>
#include <LinkeightInterfaces/ICommZel.h>
#include <Ifaceset/object/StatusCode.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

// The state machine's update message to the dialog; both parameters 0.
inline constexpr UINT UDM_WM_UPDATE = 0xA00E;
// Transfer progress to the dialog: wParam 5 with the total bytes of the block that starts,
// 6 with the bytes transferred so far.
inline constexpr UINT UDM_WM_PROGRESS = 0x500;

// States of the run.
enum eUDM_STATE : LONG
{
    eUDM_STATE_NONE = 0,
    eUDM_STATE_INIT = 1,
    eUDM_STATE_GATHER = 2,
    eUDM_STATE_VALIDATE = 3,
    eUDM_STATE_READY = 4,
    eUDM_STATE_COMPILE = 5,
    eUDM_STATE_EXECUTE = 6,
    eUDM_STATE_CLOSED = 7,
};

// Step ids (m_nTask); the dialog shows the text of each.
enum eUDM_STEP : LONG
{
    eUDM_STEP_DOWNLOAD_OB = 1,
    eUDM_STEP_DOWNLOAD_DB = 2,
    eUDM_STEP_DOWNLOAD_SDB = 3,
    eUDM_STEP_WRITE_MODULE_FILES = 4,
    eUDM_STEP_UPLOAD_OB = 5,
    eUDM_STEP_UPLOAD_DB = 6,
    eUDM_STEP_UPLOAD_SDB = 7,
    eUDM_STEP_READ_CONTAINER = 8,
    eUDM_STEP_UPLOAD_RECIPES = 9,
    eUDM_STEP_UPLOAD_DATALOGS = 10,
    eUDM_STEP_READ_MODULE_FILES = 11,
    eUDM_STEP_PROGRAM_CARTRIDGE = 12,
    eUDM_STEP_WRITE_CONTAINER = 13,
    eUDM_STEP_DOWNLOAD_RECIPES = 14,
    eUDM_STEP_DOWNLOAD_DATALOGS = 15,
    eUDM_STEP_CLEAR_OB = 16,
    eUDM_STEP_CLEAR_DB = 17,
    eUDM_STEP_CLEAR_SDB = 18,
    eUDM_STEP_CLEAR_RECIPES = 19,
    eUDM_STEP_CLEAR_DATALOGS = 20,
    eUDM_STEP_MODULE_CONNECT = 21,
    eUDM_STEP_MODULE_RECONFIGURE = 22,
    eUDM_STEP_PREPARE = 23,
    eUDM_STEP_COMPILE = 24,
};

// Status codes of the run.
inline constexpr HRESULT UDM_E_COMPILE_ERRORS = ZelResult(0xA0000134);
inline constexpr HRESULT UDM_E_FTP_TIMEOUT = ZelResult(0xA0000149);
inline constexpr HRESULT UDM_E_BAUD_RESTORE = ZelResult(0xA000015E);
// The controller (or the way to it) was lost once the last system block pass had arrived, as
// the PC side moved to the new baud rate: the system block arrived, and with it the blocks each
// code names. Not a failure of the PC side's baud rate.
inline constexpr HRESULT UDM_E_LOST_AFTER_SDB = ZelResult(0xA0000338);
inline constexpr HRESULT UDM_E_LOST_AFTER_SDB_OB = ZelResult(0xA0000339);
inline constexpr HRESULT UDM_E_LOST_AFTER_SDB_DB = ZelResult(0xA000033A);
inline constexpr HRESULT UDM_E_LOST_AFTER_SDB_OB_DB = ZelResult(0xA000033B);
inline constexpr HRESULT UDM_E_DOWNLOAD_COMPILE = ZelResult(0xA0000323);
inline constexpr HRESULT UDM_E_RME_POU_ORDER = ZelResult(0xA0000324);
inline constexpr HRESULT UDM_E_FTP_CONNECT = ZelResult(0xA0000327);
inline constexpr HRESULT UDM_E_FTP_WRITE = ZelResult(0xA0000328);
inline constexpr HRESULT UDM_E_FTP_READ = ZelResult(0xA0000329);
inline constexpr HRESULT UDM_E_MODULE_RESET = ZelResult(0xA000032A);
// The module's file server gave a size of a configuration file that the module cannot hold,
// or sent more than it said.
inline constexpr HRESULT UDM_E_FTP_FILE_SIZE = ZelResult(0xA000032B);
// The module's file server listed a file name longer than the module holds, or a listing
// longer than any of the module's.
inline constexpr HRESULT UDM_E_FTP_LISTING = ZelResult(0xA000032C);
inline constexpr HRESULT UDM_E_NOT_SUPPORTED = ZelResult(0xA00003FA);
// The controller's answer to a request of a run-mode edit that it refused.
inline constexpr HRESULT UDM_E_RME_REFUSED = ZelResult(0xA0080002);
inline constexpr HRESULT UDM_E_DOWNLOAD_COMPILE_PLC = ZelResult(0xA0080008);
inline constexpr HRESULT UDM_E_NO_DATA_BLOCKS = ZelResult(0xA0080009);
inline constexpr HRESULT UDM_E_BLOCK_NOT_FOUND = ZelResult(0xA008000B);

// Cartridge block numbers (connection-server block type 10).
inline constexpr LONG UDM_RECIPE_BLOCK = 0xFF00;
inline constexpr LONG UDM_DATALOG_BLOCK = 0xFF80;
inline constexpr LONG UDM_CONTAINER_BLOCK = 0xFFFF;
inline constexpr LONG UDM_CART_32K = 0x8000;

// Wizard types of the project's configurations and of the modules.
inline constexpr int UDM_WIZ_ETHERNET = 128;
inline constexpr int UDM_WIZ_INTERNET = 129;
inline constexpr int UDM_WIZ_RECIPE = 130;
inline constexpr int UDM_WIZ_DATALOG = 131;

inline constexpr int UDM_MODULE_POSITIONS = 7;
inline constexpr int UDM_CART_ITEMS = 4;

// Conditions: any entry not 0 stops the run.
struct UDM_CONDITIONS
{
    LONG bModuleBecomesInternet;
    LONG bAddressConflict;
    LONG bSdbBaudInvalid;
    LONG bMxProjectOnLx;
    LONG bNothingSelected;
    LONG bCartSizeUnknown;
    LONG bCart32KNotProgrammable;
    LONG bTooLarge;
    LONG bPortProtocolUnsupported;
    LONG bProgramWithoutSdbProtected;
    LONG bSdbWithoutProgram;
    LONG bSdbToRestrictedPlc;
    LONG bUploadRestricted;
    LONG bCompileErrors;
    LONG bCommunicationFault;
    LONG bModuleResetFailed;
    LONG bDuplicateModulePos;
    LONG bNoCartridge;
    LONG bNoCartridgeDownload;
    LONG bCart32KWithRecipes;
    LONG bCartOverflow;
    LONG bCartNotSupported;
    LONG bNoDataLogConfig;
    LONG bNoRecipeConfig;
    LONG bRunModeEditDisabled;
    LONG abRecipeUndecodable[UDM_CART_ITEMS];
    LONG nCartOverflowBytes;
    LONG hrError;
};

// Notes: shown to the user, they do not stop the run.
struct UDM_NOTES
{
    LONG bSdbChangesOtherBaud;
    LONG bModulesNotAdjacent;
    LONG bTypeMismatchNote;
    LONG bModuleMismatch;
    LONG bModuleConfigNotTransferable;
    LONG bSeveralInternetModules;
    LONG bAbort;
    LONG bWizardInfoOmitted;
    LONG bDataLogsReplaced;
    LONG bModuleConfigNotSelected;
    LONG bModuleConfigNotSelectedUp;
    LONG bForcedValues;
    LONG bClearNote;
    LONG bRunModeEditNote;
    LONG bCartMissingConfigs;
};

struct UDMGR_DATA
{
    // The user's last selection per task, kept for the life of the process.
    struct _sSelected
    {
        LONG bRecipes;
        LONG bDataLogs;
        LONG bProgramBlock;
        LONG bDataBlock;
        LONG bSystemBlock;
        LONG bModuleConfig;
    };
    static _sSelected sSelectedCacheClearing;
    static _sSelected sSelectedCacheProgramming;
    static _sSelected sSelectedCacheDownloading;
    static _sSelected sSelectedCacheUploading;

    // The manager's steps and the upload/download dialog name the words they share each in
    // their own way; where both name a word, the two names are one word of the record.

    // Request (the dialog writes it before state 1).
    union
    {
        LONG m_bQuiet;
        LONG bNoDialog;
    };
    union
    {
        LONG m_bDataBlockOnly;
        LONG nUploadOption;
    };
    union
    {
        LONG m_bRunModeEdit;
        LONG bRunModeEdit;
    };
    union
    {
        LONG m_bPlcInRun;
        LONG bPLCInRun;
    };
    union
    {
        LONG m_bRestoreRun;
        LONG bRestartInRun;
    };
    union
    {
        LONG m_bEnterRunModeEdit;
        LONG bEnterRunModeEdit;
    };
    union
    {
        LONG m_bClear;
        LONG bClear;
    };
    union
    {
        LONG m_bUpload;
        LONG bUpload;
    };
    union
    {
        LONG m_bDownload;
        LONG bDownload;
    };
    union
    {
        LONG m_bProgramCartridge;
        LONG bProgramCartridge;
    };
    union
    {
        LONG m_bAutoClose;
        LONG bAutoClose;
    };
    union
    {
        LONG m_bPromptOnRun;
        LONG bPromptRunToStop;
    };
    union
    {
        LONG m_bPromptOnStop;
        LONG bPromptStopToRun;
    };
    union
    {
        LONG m_nDialogReserved;
        LONG bSystemBlockValidated;
    };

    // Progress and connection.
    union
    {
        LONG m_nState;
        LONG nState;
    };
    union
    {
        LONG m_nTask;
        LONG nAction;
    };
    union
    {
        LONG m_nBytesDone;
        LONG nBytesTransferred;
    };
    union
    {
        LONG m_nBytesTotal;
        LONG nBytesTotal;
    };
    union
    {
        HWND m_hDialogWnd;
        HWND hNotifyWnd;
    };
    LONG m_bAddressChanging;
    LONG m_bSdbBaudChanging;
    LONG m_bLocalBaudChanging;
    LONG m_bOmitWizardInfo;
    LONG m_bChineseUserMode;
    sCOMMZel_NETWORK_INFO m_sNewAddress;
    LONG m_nNewBaudRate;
    sCOMMZel_AP_DATA m_sAccessPoint;
    LONG m_nModuleResetTime;
    HRESULT m_hrGather;
    union
    {
        HRESULT m_hrCompile;
        HRESULT nCompileResult;
    };
    LONG m_nDBVersion;
    LONG m_nOBVersion;
    LONG m_nRequiredSize;

    // Texts and selection.
    LONG m_nBlocksTextId;
    LONG m_nModuleTextId;
    LONG m_nRecipesTextId;
    LONG m_nDataLogsTextId;
    LONG m_nLabelTextId;
    LONG m_bRecipes;
    LONG m_bDataLogs;
    LONG m_bProgramBlock;
    LONG m_bDataBlock;
    LONG m_bSystemBlock;
    LONG m_bModuleConfig;
    LONG m_bRecipesEnabled;
    LONG m_bDataLogsEnabled;
    LONG m_bProgramBlockEnabled;
    LONG m_bDataBlockEnabled;
    LONG m_bSystemBlockEnabled;
    LONG m_bModuleConfigEnabled;

    // Project and controller facts (gather state).
    CString m_sProjectType;
    CString m_sProjectVersion;
    LONG m_bProjectIsMx;
    LONG m_bRunModeEditDisabled;
    LONG m_nProjectDBSize;
    LONG m_nProjectOBSize;
    LONG m_nProjectOBSizeNoWiz;
    LONG m_abProjectRecipe[UDM_CART_ITEMS];
    LONG m_abProjectDataLog[UDM_CART_ITEMS];
    sGPBZel_RECIPE_INFO m_asRecipeInfo[UDM_CART_ITEMS];
    sGPBZel_DATA_LOG_INFO m_asDataLogInfo[UDM_CART_ITEMS];
    sGPBZel_CPU_BLOCK_INFO m_asPgmBlockInfo[3];
    sGPBZel_CPU_BLOCK_INFO m_asCartBlockInfo[3];
    sGPBZel_RECIPE_INFO m_asCartRecipeInfo[UDM_CART_ITEMS];
    sGPBZel_DATA_LOG_INFO m_asCartDataLogInfo[UDM_CART_ITEMS];
    LONG m_bPlcIsLx;
    LONG m_bPlcIsMx;
    LONG m_bPlcIsChina;
    LONG m_bCartSizeReadable;
    LONG m_bPlcRestricted;
    LONG m_bCart32KNotProgrammable;
    LONG m_bModulesNotAdjacent;
    LONG m_bForcedValues;
    LONG m_bPortProtocolUnsupported;
    LONG m_bPlcPasswordProtected;
    LONG m_bPlcRestricted2;
    LONG m_nPlcMemoryLimit;
    LONG m_anPlcModuleType[UDM_MODULE_POSITIONS];
    LONG m_nPlcOBSize;
    LONG m_nPlcDBSize;
    CString m_sActualType;
    CString m_sActualVersion;
    LONG m_bCart32K;
    LONG m_bCartLarge;
    sCOMMZel_MC_DATA m_sCartData;
    LONG m_nCartBlockBytes;
    LONG m_abCartRecipe[UDM_CART_ITEMS];
    LONG m_abCartDataLog[UDM_CART_ITEMS];
    LONG m_bLinkIsTcpIp;
    LONG m_bTargetIsModule;
    LONG m_bTargetIsInternetModule;
    LONG m_bTargetIsModem;
    LONG m_bTargetIsCard;
    LONG m_bTargetIsBrightcord;
    LONG m_bProjectHasInternetModule;
    LONG m_bLinkViaInternetModule;
    char m_szAddress[1024];
    LONG m_nPortInfo;
    sCOMMZel_NETWORK_INFO m_sDest;
    LONG m_nModulePos;
    LONG m_nModuleSmOffset;
    LONG m_nModuleCmdByte;
    CString m_strFtpHost;

    // Indicators and options.
    LONG m_bDetailsAvailable;
    union
    {
        LONG m_bTypeMismatch;
        LONG bPLCTypeMismatch;
    };
    // No finding and no error: the run can begin.
    union
    {
        LONG m_bAllClear;
        LONG bCanBegin;
    };
    LONG m_bModuleConfigPossible;
    LONG m_bPromptOnRunApplies;
    LONG m_bPromptOnStopApplies;
    LONG m_bAutoCloseApplies;

    // The cartridge group: cleared, with its images freed, as a whole (FreeCartridgeGroup).
    LONG m_nCartOverhead;
    LONG m_nRecipeBytes;
    LONG m_nDataLogBytes;
    LONG m_nCartSize;
    LONG m_nContainerSize;
    LONG m_bContainerBuilt;
    BYTE* m_pContainer;
    BYTE* m_apRecipeBlock[UDM_CART_ITEMS];
    BYTE* m_apDataLogBlock[UDM_CART_ITEMS];
    LONG m_anRecipeSize[UDM_CART_ITEMS];
    LONG m_anDataLogSize[UDM_CART_ITEMS];
    LONG m_anDataLogArea[UDM_CART_ITEMS];
    LONG m_anCartRecipeSize[UDM_CART_ITEMS];
    LONG m_anCartDataLogSize[UDM_CART_ITEMS];

    UDM_CONDITIONS m_sConditions;
    UDM_NOTES m_sNotes;

    // Tail.
    LONG m_anProjectModuleType[UDM_MODULE_POSITIONS];
    LONG m_nDuplicateModulePos;
    LONG m_bProjectHasRecipes;
    LONG m_bProjectHasDataLogs;
    CString m_strFtpUser;
    // Kept only for the login of the file transfer; never traced.
    CString m_strFtpPassword;
    CString m_strConfigBaseName;
    LONG m_bBatchDone;
    LONG m_bBatch;
    union
    {
        LONG m_bSucceeded;
        LONG bFinished;
    };
    // An upload that found the project's compiled block the same as the controller's kept the
    // project's own: nothing of that block was uploaded (kept past the run for its report).
    LONG m_bProgramBlockKept;
    LONG m_bDataBlockKept;
    LONG m_nItemIndex;
    LONG m_bSecondSdbPass;
    LONG m_nCaptionTextId;
    LONG m_nTitleTextId;
    LONG m_nSubtitleTextId;
    LONG m_nButtonTextId;
    LONG m_nHeadingTextId;
    LONG m_nDoneTextId;
    LONG m_nReadyTextId;
    LONG m_nAbortedTextId;
    LONG m_nForcedTextId;
    LONG m_nModuleConfigTextId;
    LONG m_nModuleConfigHintTextId;

    // The dialog's own words of the run: the status the run ended with, the user's cancel,
    // a compile that failed before the transfer, a communication error of the run, and the
    // link's set-up problem that the manager found (its communication fault, offered to the
    // user as the Communications dialog).
    LONG nRunStatus;
    LONG bCancelled;
    LONG bCompileFailed;
    LONG bCommFailure;
    LONG bCommSetupProblem;

    UDMGR_DATA();
    // Copies share no image: the copy holds none (images belong to g_sState alone).
    UDMGR_DATA(const UDMGR_DATA& other);
    UDMGR_DATA& operator=(const UDMGR_DATA& other);
    ~UDMGR_DATA();

    void Initialize();
    void InitializeForGatherState();
    void InitializeForValidationState();

    // Frees the container and block images and zeroes the cartridge group.
    void FreeCartridgeGroup();
    void ZeroConditions();
    void ZeroNotes();
    BOOL ConditionsClear() const;
    // Batch flags, item index and second system block pass (items 128 to 132).
    void ZeroRunFlags();

    // The task, in the order clear, program cartridge, upload, download.
    BOOL IsClearing() const { return m_bClear != 0; }
    BOOL IsProgramming() const { return !m_bClear && m_bProgramCartridge; }
    BOOL IsUploading() const { return !m_bClear && !m_bProgramCartridge && m_bUpload; }
    BOOL IsDownloading() const { return !m_bClear && !m_bProgramCartridge && !m_bUpload; }

    void LoadSelection(const _sSelected& cache);
    void StoreSelection(_sSelected& cache) const;

private:
    void ZeroPlain();
    void CopyFrom(const UDMGR_DATA& other);
};
