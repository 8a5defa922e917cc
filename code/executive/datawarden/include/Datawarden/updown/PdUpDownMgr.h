// PdUpDownMgr: the state machine of upload, download, clearing and cartridge programming. It
// keeps no data of its own: everything lives in g_sState. The service layer builds one on the
// stack for every state request (PRJ_SetUDMState).
#pragma once

#include <Datawarden/updown/PdUpDownProject.h>
#include <Datawarden/updown/PdUpDownState.h>

#include <afx/CArray.h>
#include <win/WinTypes.h>

#include <functional>

class PdFtpSession;

// How the run tells the dialog that the record changed (message 0xA00E, sent and handled
// before the run goes on). Without a handler the message is posted through the window poster.
void UDM_SetUpdateHandler(std::function<void(HWND)> handler);

// How long the run waits between two polls of a module that it waits for (milliseconds).
inline constexpr DWORD UDM_MODULE_POLL_PAUSE = 20;
// Pause between two module files and after the old ones are removed (milliseconds); tests
// shorten it.
void UDM_SetFilePause(DWORD ms);

// Releases the container block object that the run created.
void UDM_ReleaseContainer();

// The service layer's entry (PdRetrieve::SRV_PRJ_SetUDMState of Stashcheck calls it): builds a
// worker for the one request and runs the state. Named apart from the service object's class,
// which lives in Stashcheck: two classes of one name in two libraries would share symbols.
struct PdUpDownRequest
{
    static HRESULT SetUDMState(LONG nState);
};

class CUpDownBase
{
public:
    virtual ~CUpDownBase();

    virtual HRESULT SetError(HRESULT hr);
    virtual HRESULT SetState(LONG nState);
    virtual HRESULT SetTask(LONG nStep);
    // Bit number -1: the whole byte.
    virtual HRESULT WriteByte(DWORD dwArea, LONG nByteOffset, BYTE byValue, LONG nBit);
    virtual HRESULT ReadByte(DWORD dwArea, LONG nByteOffset, BYTE* pbyValue, LONG nBit);

    virtual HRESULT DoInitializationState(int& nNext) = 0;
    virtual HRESULT DoGatherState(int& nNext) = 0;
    virtual HRESULT DoValidationState(int& nNext) = 0;
    virtual HRESULT DoCompileState(int& nNext) = 0;
    virtual HRESULT DoExecutionState(int& nNext) = 0;
    virtual HRESULT DoTerminationState(int& nNext);

    HRESULT ModifyState(HRESULT hr, LONG nState);
    void OnUpdate();

    // Module configuration files (the Internet module's file server).
    HRESULT ExecuteConfigFiles();
    HRESULT FtpLogin();
    HRESULT OpenFTPConnection();
    void CloseFTPConnection();
    HRESULT ReadFTPFile(const char* pszExt, CByteArray& data, LONGLONG nSize);
    HRESULT WriteFTPFile(const char* pszExt, const CByteArray& data);
    // Removes the old files of the directory; a listing the module cannot hold, or a cancel,
    // is its status (the download ends), any other failure leaves them.
    HRESULT DeleteFTPFiles();
    // Waits, letting the dialog take its events; a cancel ends the wait.
    void Pause(DWORD ms);
    // Whether the transfer under way goes on: the dialog takes its events, and its Cancel
    // says no.
    bool KeepTransferring();
    HRESULT Reconfigure();
    HRESULT WaitOnModule(LONG nSmOffset, BOOL (*pPredicate)(BYTE));
    static BOOL IsReady(BYTE by);
    static BOOL FinishedReconfig(BYTE by);
    DWORD GetConnectionTimeout();
    DWORD GetModuleResetTime();

    virtual HRESULT GatherWizInfo() = 0;
    virtual HRESULT GetFTPImageBuffers(CByteArray& fdb, CByteArray& udb, CByteArray& edb) = 0;
    virtual HRESULT WriteFTPImageBuffers(const CByteArray& fdb, const CByteArray& udb, const CByteArray& edb) = 0;
    virtual HRESULT ValidateConfiguration() = 0;

protected:
    ICommZel* Comm() const;
    IUpDownProject* Project() const;
    static LONG ProcessId();
};

class CUpDownMgr : public CUpDownBase
{
public:
    // State handlers.
    HRESULT DoInitializationState(int& nNext) override;
    HRESULT DoInitializationStateClearing();
    HRESULT DoInitializationStateProgramming();
    HRESULT DoInitializationStateDownloading();
    HRESULT DoInitializationStateUploading();
    HRESULT DoGatherState(int& nNext) override;
    HRESULT DoGatherStateClearing();
    HRESULT DoGatherStateProgramming();
    HRESULT DoGatherStateUploading();
    HRESULT DoGatherStateDownloading();
    HRESULT DoValidationState(int& nNext) override;
    HRESULT DoValidationStateUploading();
    HRESULT DoValidationStateDownloading();
    HRESULT DoValidationStateClearing();
    HRESULT DoValidationStateProgramming();
    HRESULT DoCompileState(int& nNext) override;
    HRESULT DoCompileStateUploading();
    HRESULT DoCompileStateDownloading();
    HRESULT DoCompileStateClearing();
    HRESULT DoCompileStateProgramming();
    HRESULT DoExecutionState(int& nNext) override;
    HRESULT DoExecutionStateDownloading(int& nNext);
    HRESULT DoExecutionStateUploading(int& nNext);
    HRESULT DoExecutionStateClearing(int& nNext);
    HRESULT DoExecutionStateProgramming(int& nNext);

    // Gathering.
    sCOMMZel_NETWORK_INFO GetPLCAddress();
    HRESULT GatherPlcInfo();
    HRESULT GatherActualDevice();
    HRESULT GatherModInfo();
    HRESULT GatherWizInfo() override;
    HRESULT GatherProjectPLCType();
    HRESULT GatherProjectSizes();
    HRESULT CheckInRun();
    HRESULT CheckInRME();
    HRESULT GatherRMEDisabled(LONG* pbDisabled);
    HRESULT GatherForceStatus(BOOL bDownload);
    LONG GetModWizType(const char* pszModuleType);

    // Validation.
    HRESULT ValidateConfiguration() override;
    BOOL CheckTargetSC();
    BOOL CheckTargetModem();
    BOOL CheckTargetCard();
    BOOL CheckTargetEthernet();
    BOOL CheckTargetInternet();
    BOOL CheckPLCMismatch();
    BOOL CheckSDBAddressChanging();
    BOOL CheckSDBBaudChanging();
    BOOL CheckSDBBaudChangingInvalid();
    BOOL CheckLocalBaudChanging();
    BOOL CheckAddrChangeConflict();
    HRESULT GetAddressString();

    // Transfer.
    HRESULT PrepareExecution();
    HRESULT FinishedExecution();
    HRESULT ExecuteOB();
    HRESULT ExecuteDB();
    HRESULT ExecuteSDB(BOOL bFirstPass);
    HRESULT ClearBlock(LONG eBlockType, LONG nBlockNumber);
    HRESULT ExecuteBatch();
    HRESULT EmergencyCommReset();
    HRESULT CloseCurrentNetwork();

    // Cartridge, recipes, data logs and the container block.
    HRESULT GatherMCInfo();
    HRESULT GatherMCContents();
    HRESULT GatherMCDataLogAndRecipeExistence();
    HRESULT GatherGPB();
    HRESULT GatherRecipeAndDataLogBlocks();
    HRESULT BuildGPB();
    void CalculateMCOverhead();
    void CheckMCUsage();
    HRESULT ExecuteRecipes();
    HRESULT ExecuteDataLogs();
    HRESULT ExecuteGPB();
    HRESULT DeleteRecipes();
    HRESULT DeleteDataLogs();
    HRESULT DeleteGPB();

    HRESULT GetFTPImageBuffers(CByteArray& fdb, CByteArray& udb, CByteArray& edb) override;
    HRESULT WriteFTPImageBuffers(const CByteArray& fdb, const CByteArray& udb, const CByteArray& edb) override;

    // Kept for the dialog's callers; they have no effect (the recipes and data logs are
    // always taken as present).
    int CheckRecipesPresent() { return 1; }
    int CheckDataLogsPresent() { return 1; }
    HRESULT ProgramBlocks() { return 0; }
    HRESULT ProgramRecipes() { return 0; }
    HRESULT ProgramDataLogs() { return 0; }
    HRESULT ConstructGPB() { return 0; }
    HRESULT DeconstructGPB() { return 0; }
    // A download's compile error reported by the controller (0xA0080008, or 0xA0000323
    // already) becomes 0xA0000323 and is logged with its place in the program, as the
    // controller at the run's destination reports it; other codes stay as they are. The run
    // itself never calls it: the dialog logs through the dialog manager.
    void LogDownloadCompileError(HRESULT& hr);

private:
    HRESULT UploadOB();
    HRESULT DownloadOB();
    HRESULT UploadDB();
    HRESULT UploadSDB();
    HRESULT DownloadSDB(BOOL bFirstPass);
    HRESULT ProgramMC(BOOL bUseThis, BOOL bOB, BOOL bDB, BOOL bSDB);
    HRESULT GetPortInfo(int* pnPort);
    HRESULT ClearAction(LONG eBlockType, LONG nBlockNumber);
};
