// The execute state of the up/down run for the controller's three blocks: preparation and
// clean-up, the order of the items of each task, download, upload and clearing.
#include <Datawarden/updown/PdUpDownMgr.h>

#include <Sysbase/project/ZelWindowPoster.h>

#include <com/ComApi.h>
#include <com/ComPtr.h>
#include <com/ConnectionPoint.h>
#include <com/ZelComObject.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Connection-server block types.
constexpr LONG kCommOB = 8;
constexpr LONG kCommDB = 10;
constexpr LONG kCommSDB = 11;

// Frees a task-memory image when it goes out of scope.
struct TaskImage
{
    BYTE* p = nullptr;
    int n = 0;
    TaskImage() = default;
    TaskImage(const TaskImage&) = delete;
    TaskImage& operator=(const TaskImage&) = delete;
    ~TaskImage() { CoTaskMemFree(p); }
    void Reset()
    {
        CoTaskMemFree(p);
        p = nullptr;
        n = 0;
    }
    // The image for a holder that outlives this one, which frees it in turn.
    std::shared_ptr<const BYTE> Share()
    {
        std::shared_ptr<const BYTE> shared(p, [](const BYTE* image) { CoTaskMemFree(const_cast<BYTE*>(image)); });
        p = nullptr;
        n = 0;
        return shared;
    }
};

// A block image that the run's records share.
struct SharedImage
{
    std::shared_ptr<const BYTE> p;
    int n = 0;
};

BOOL Aborted()
{
    return g_sState.m_sNotes.bAbort != 0;
}

// Progress of a block transfer for the dialog: the connection server's transfer events
// become message 0x500 (wParam 5: the total of the transfer that starts, 6: the bytes so far).
class CTransferProgress final : public ZelComObject<CTransferProgress, INotifyZel>
{
public:
    explicit CTransferProgress(HWND hWnd) : m_hWnd(hWnd) {}
    HRESULT FoundStation(sCOMMZel_DEVICE*) override { return S_OK; }
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST*) override { return S_OK; }
    HRESULT UpdateAddress(sCOMMZel_DEVICE*) override { return S_OK; }
    HRESULT TransferTotal(int* pnBytes) override { return Send(5, pnBytes); }
    HRESULT Transferred(int* pnBytes) override { return Send(6, pnBytes); }

private:
    HRESULT Send(WPARAM kind, const int* pnBytes)
    {
        if (pnBytes != nullptr)
            if (IZelWindowPoster* pPoster = ZelGetWindowPoster())
                pPoster->Post(m_hWnd, UDM_WM_PROGRESS, kind, static_cast<LPARAM>(*pnBytes));
        return S_OK;
    }
    HWND m_hWnd;
};

// The blocks this program last wrote to each controller, with the header the controller's
// directory gives for each right after the write (length, both time stamps, attributes and
// section lengths). A controller that still gives the same header for a block holds what it
// was given: a program written anywhere else carries other time stamps (its compile times),
// and every write of this program that is not remembered here forgets the block first. The
// safety copy of a download then takes the kept image instead of reading the block back.
class CKnownBlocks
{
public:
    static CKnownBlocks& Instance()
    {
        static CKnownBlocks known;
        return known;
    }

    // Notes the image just written to the block (its first n bytes), with the header the
    // controller now gives; the record takes the image over.
    void Remember(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& dest, LONG nType, LONG nNumber, TaskImage& image, int n)
    {
        Forget(pComm, dest, nType, nNumber);
        sCOMMZel_DIR3_DATA header{};
        if (image.p == nullptr || n <= 0 || pComm->Directory3(dest, nType, nNumber, 0, &header) != 0)
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_blocks[MakeKey(pComm, dest, nType, nNumber)] = Entry{header, SharedImage{image.Share(), n}};
    }

    void Forget(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& dest, LONG nType, LONG nNumber)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_blocks.erase(MakeKey(pComm, dest, nType, nNumber));
    }

    // Every controller's blocks.
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_blocks.clear();
    }

    // Every block of the controller.
    void ForgetAll(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& dest)
    {
        for (LONG nType : {kCommOB, kCommDB, kCommSDB})
            Forget(pComm, dest, nType, nType == kCommSDB ? 0 : 1);
    }

    // The kept image of the block when the controller gives the header it gave after the
    // write; false when it gives another one, none, or the block was never remembered.
    bool Find(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& dest, LONG nType, LONG nNumber, SharedImage& image)
    {
        Key key = MakeKey(pComm, dest, nType, nNumber);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_blocks.find(key) == m_blocks.end())
                return false;
        }
        sCOMMZel_DIR3_DATA header{};
        if (pComm->Directory3(dest, nType, nNumber, 0, &header) != 0)
            return false;
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_blocks.find(key);
        if (it == m_blocks.end() || !SameHeader(it->second.header, header))
            return false;
        image = it->second.image;
        return true;
    }

private:
    struct Key
    {
        const void* pComm;
        LONG nNetworkType;
        LONG nAddress;
        LONG nIPAddress;
        std::array<BYTE, 4> tsaps;
        LONG nType;
        LONG nNumber;
        auto Tie() const { return std::tie(pComm, nNetworkType, nAddress, nIPAddress, tsaps, nType, nNumber); }
        bool operator<(const Key& other) const { return Tie() < other.Tie(); }
    };
    struct Entry
    {
        sCOMMZel_DIR3_DATA header;
        SharedImage image;
    };

    static Key MakeKey(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& dest, LONG nType, LONG nNumber)
    {
        const sCOMMZel_TCPIP_INFO& ip = dest.m_sTCPIPInfo;
        return Key{pComm,
                   static_cast<LONG>(dest.m_eNetworkType),
                   dest.m_nPROFIBUSAddress,
                   ip.m_lIPAddress,
                   {ip.m_byLocTSAP[0], ip.m_byLocTSAP[1], ip.m_byRemTSAP[0], ip.m_byRemTSAP[1]},
                   nType,
                   nNumber};
    }

    static bool SameTime(const sCOMMZel_SYSTEMTIME& a, const sCOMMZel_SYSTEMTIME& b)
    {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    }

    static bool SameHeader(const sCOMMZel_DIR3_DATA& a, const sCOMMZel_DIR3_DATA& b)
    {
        return a.m_nStatus == b.m_nStatus && a.m_eSysVersion == b.m_eSysVersion && a.m_eAttribute == b.m_eAttribute &&
               a.m_ePGMLanguage == b.m_ePGMLanguage && a.m_eBlockType == b.m_eBlockType &&
               a.m_nBlockNumber == b.m_nBlockNumber && a.m_lBlockLength == b.m_lBlockLength &&
               SameTime(a.m_sModifyTime, b.m_sModifyTime) && SameTime(a.m_sCreateTime, b.m_sCreateTime) &&
               a.m_lSection1Length == b.m_lSection1Length && a.m_lSection2Length == b.m_lSection2Length &&
               a.m_lSection3Length == b.m_lSection3Length;
    }

    std::mutex m_mutex;
    std::map<Key, Entry> m_blocks;
};

// The controller's blocks as they were before a download wrote anything, so that a download
// that fails part way can put them back: a controller must never be left with the new program
// block beside the old data block (or the new system block beside the old program).
class CDownloadBackup
{
public:
    // Takes the selected blocks: the kept image of a block the controller still holds as this
    // program wrote it, else the block read back; a block the controller does not hold is
    // noted as absent. A block that cannot be read (a protected controller) leaves the backup
    // untaken.
    void Take(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& dest, BOOL bSDB, BOOL bOB, BOOL bDB)
    {
        m_bTaken = FALSE;
        m_items.clear();
        const std::pair<BOOL, std::pair<LONG, LONG>> wanted[] = {
            {bOB, {kCommOB, 1}}, {bDB, {kCommDB, 1}}, {bSDB, {kCommSDB, 0}}};
        for (const auto& [selected, block] : wanted)
        {
            if (!selected)
                continue;
            Item item;
            item.nType = block.first;
            item.nNumber = block.second;
            item.bPresent = CKnownBlocks::Instance().Find(pComm, dest, item.nType, item.nNumber, item.image);
            if (!item.bPresent)
            {
                TaskImage read;
                const HRESULT hr = pComm->UploadBlock(dest, item.nType, item.nNumber, 0, &read.p, &read.n);
                if (hr != 0 && hr != UDM_E_BLOCK_NOT_FOUND)
                    return;
                if (hr == 0 && read.p != nullptr)
                {
                    const int n = read.n;
                    item.image = SharedImage{read.Share(), n};
                    item.bPresent = TRUE;
                }
            }
            m_items.push_back(std::move(item));
        }
        m_bTaken = !m_items.empty();
    }

    BOOL IsTaken() const { return m_bTaken; }

    // Writes the blocks back, the program and data blocks before the system block (whose
    // password the controller may already hold from the new one). Errors here cannot be
    // reported better than the failure that led here; the run keeps that one.
    void Restore(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& dest)
    {
        CKnownBlocks::Instance().ForgetAll(pComm, dest);
        for (Item& item : m_items)
        {
            pComm->DeleteBlock(dest, item.nType, item.nNumber, 0);
            if (item.bPresent)
            {
                // The image the records share is not handed out to be written from: the
                // connection server gets a copy of its own.
                std::vector<BYTE> image(item.image.p.get(), item.image.p.get() + item.image.n);
                pComm->DownloadBlock(dest, item.nType, item.nNumber, image.data(), static_cast<int>(image.size()));
            }
        }
    }

private:
    struct Item
    {
        LONG nType = 0;
        LONG nNumber = 0;
        BOOL bPresent = FALSE;
        SharedImage image;
    };
    std::vector<Item> m_items;
    BOOL m_bTaken = FALSE;
};

// The sink of the running execution and its cookie.
CComPtr<IConnectionPoint> s_pProgressPoint;
DWORD s_nProgressCookie = 0;

void AdviseProgress(ICommZel* pComm, HWND hWnd)
{
    CComPtr<IConnectionPointContainer> container;
    if (pComm->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)) != S_OK ||
        container == nullptr)
        return;
    CComPtr<IConnectionPoint> point;
    if (container->FindConnectionPoint(INotifyZel::iid, &point) != S_OK || point == nullptr)
        return;
    CComPtr<INotifyZel> sink(new CTransferProgress(hWnd));
    DWORD cookie = 0;
    if (point->Advise(sink, &cookie) == S_OK && cookie != 0)
    {
        s_pProgressPoint = point;
        s_nProgressCookie = cookie;
    }
}

void UnadviseProgress()
{
    if (s_pProgressPoint != nullptr)
        s_pProgressPoint->Unadvise(s_nProgressCookie);
    s_pProgressPoint.Release();
    s_nProgressCookie = 0;
}

// Writes one of the controller's three blocks and remembers what it then holds.
// The record of what was written takes the image over.
HRESULT WriteKnownBlock(ICommZel* pComm, const sCOMMZel_NETWORK_INFO& dest, LONG nType, LONG nNumber, TaskImage& image,
                        int n)
{
    CKnownBlocks::Instance().Forget(pComm, dest, nType, nNumber);
    const HRESULT hr = pComm->DownloadBlock(dest, nType, nNumber, image.p, n);
    if (hr == 0)
        CKnownBlocks::Instance().Remember(pComm, dest, nType, nNumber, image, n);
    return hr;
}
// The failures that say the controller, or the cable or adapter to it, is gone.
bool IsLostController(HRESULT hr)
{
    return hr == eCOMMZel_ERROR_LOST_CONNECTION || hr == eCOMMZel_ERROR_LOST_ALL_CONNECTIONS ||
           hr == eCOMMZel_ERROR_TIMEOUT || hr == eCOMMZel_ERROR_TRANSMIT_ERROR ||
           hr == eCOMMZel_ERROR_NO_USB_DEVICE_FOUND;
}

} // namespace

void UDM_ForgetWrittenBlocks()
{
    CKnownBlocks::Instance().Clear();
}

HRESULT CUpDownMgr::PrepareExecution()
{
    UDMGR_DATA& s = g_sState;
    ICommZel* pComm = Comm();
    if (pComm == nullptr || Project() == nullptr)
        return E_POINTER;
    HRESULT hr = pComm->LockSemaphore(ProcessId());
    if (hr != 0)
        return hr;
    if (s.m_hDialogWnd != nullptr)
        AdviseProgress(pComm, s.m_hDialogWnd);
    if (s.m_bModuleConfig)
    {
        s.m_strConfigBaseName = Project()->GetProjectName();
        GetAddressString();
    }
    if (!s.IsUploading())
        return 0;
    hr = Project()->BeginUpload();
    if (hr != 0)
        return hr;
    CString type;
    CString version;
    type = s.m_sActualType;
    version = s.m_sActualVersion;
    if (!type.IsEmpty())
        hr = Project()->SetDeviceIDs(type, version);
    return hr;
}

HRESULT CUpDownMgr::FinishedExecution()
{
    UDMGR_DATA& s = g_sState;
    if (ICommZel* pComm = Comm())
        pComm->UnlockSemaphore(ProcessId());
    // An upload that did not reach its end leaves the project as it was.
    if (s.IsUploading() && Project() != nullptr)
        Project()->EndUpload(FALSE);
    UnadviseProgress();
    if (s.m_hDialogWnd != nullptr)
        s.m_nBytesTotal = 0;
    s.FreeCartridgeGroup();
    UDM_ReleaseContainer();
    return 0;
}

HRESULT CUpDownMgr::DoExecutionStateDownloading(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    nNext = eUDM_STATE_READY;
    if (!s.m_bQuiet && !s.m_bRunModeEdit)
        s.StoreSelection(UDMGR_DATA::sSelectedCacheDownloading);
    s.m_bSecondSdbPass = (s.m_bSystemBlock && (s.m_bSdbBaudChanging || s.m_bAddressChanging)) ? 1 : 0;
    // An edit in RUN changes the running program in place; every other download keeps what
    // the controller held, to put it back when a later item fails.
    CDownloadBackup backup;
    if (!s.m_bRunModeEdit && !Aborted())
        backup.Take(Comm(), s.m_sDest, s.m_bSystemBlock, s.m_bProgramBlock, s.m_bDataBlock);
    BOOL bWritten = FALSE;
    BOOL bProgramWritten = FALSE;
    HRESULT hr = 0;
    if (hr == 0 && s.m_bSystemBlock && !Aborted())
    {
        SetTask(eUDM_STEP_DOWNLOAD_SDB);
        bWritten = TRUE;
        // The step's show lets the dialog's events through: a cancel pressed while the last
        // step ran stops the run before this one writes anything.
        if (!Aborted())
            hr = ExecuteSDB(TRUE);
    }
    if (hr == 0 && s.m_bProgramBlock && !Aborted())
    {
        SetTask(eUDM_STEP_DOWNLOAD_OB);
        bWritten = TRUE;
        if (!Aborted())
        {
            hr = ExecuteOB();
            bProgramWritten = hr == 0;
        }
    }
    if (hr == 0 && s.m_bDataBlock && !Aborted())
    {
        SetTask(eUDM_STEP_DOWNLOAD_DB);
        if (!Aborted())
            hr = ExecuteDB();
    }
    if (hr == 0 && s.m_bModuleConfig && s.m_bModuleConfigPossible && !Aborted())
        hr = ExecuteConfigFiles();
    if (hr == 0 && s.m_bRecipes && !Aborted())
    {
        SetTask(eUDM_STEP_DOWNLOAD_RECIPES);
        hr = ExecuteRecipes();
    }
    if (hr == 0 && s.m_bDataLogs && !Aborted())
    {
        SetTask(eUDM_STEP_DOWNLOAD_DATALOGS);
        hr = ExecuteDataLogs();
    }
    if (hr == 0 && (s.m_bRecipes || s.m_bDataLogs) && !Aborted())
    {
        SetTask(eUDM_STEP_WRITE_CONTAINER);
        hr = ExecuteGPB();
    }
    // A failure or a cancel before the second system block pass (which may move the controller
    // to another address or baud rate) puts the controller's blocks back and leaves the
    // project's compared stamps alone: controller and project are as they were before the
    // download, never the new system block beside the old program.
    if ((hr != 0 || Aborted()) && bWritten && backup.IsTaken())
    {
        backup.Restore(Comm(), s.m_sDest);
        return hr;
    }
    if (hr == 0 && s.m_bSecondSdbPass && !Aborted())
    {
        SetTask(eUDM_STEP_DOWNLOAD_SDB);
        hr = ExecuteSDB(FALSE);
        if (hr == UDM_E_LOST_AFTER_SDB)
        {
            const bool dataWritten = s.m_bDataBlock != 0;
            hr = bProgramWritten ? (dataWritten ? UDM_E_LOST_AFTER_SDB_OB_DB : UDM_E_LOST_AFTER_SDB_OB)
                                 : (dataWritten ? UDM_E_LOST_AFTER_SDB_DB : UDM_E_LOST_AFTER_SDB);
        }
        if (!Aborted())
            s.m_bAddressChanging = s.m_bSdbBaudChanging = s.m_bLocalBaudChanging = 0;
    }
    if (bProgramWritten && !s.m_bRunModeEdit)
        Project()->StampCompared(s.m_nOBVersion != -1);
    if (hr == UDM_E_RME_REFUSED && s.m_bRunModeEdit)
        EmergencyCommReset();
    return hr;
}

HRESULT CUpDownMgr::DoExecutionStateUploading(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    nNext = eUDM_STATE_READY;
    if (!s.m_bQuiet && !s.m_bRunModeEdit && !s.m_bDataBlockOnly)
        s.StoreSelection(UDMGR_DATA::sSelectedCacheUploading);
    HRESULT hr = 0;
    if (hr == 0 && s.m_bSystemBlock && !Aborted())
    {
        SetTask(eUDM_STEP_UPLOAD_SDB);
        hr = ExecuteSDB(TRUE);
    }
    if (hr == 0 && s.m_bProgramBlock && !Aborted())
    {
        SetTask(eUDM_STEP_UPLOAD_OB);
        hr = ExecuteOB();
    }
    if (hr == 0 && s.m_bDataBlock && !Aborted())
    {
        SetTask(eUDM_STEP_UPLOAD_DB);
        hr = ExecuteDB();
    }
    if (hr == 0 && s.m_bModuleConfig && s.m_bModuleConfigPossible && !Aborted())
    {
        SetTask(eUDM_STEP_MODULE_CONNECT);
        hr = ExecuteConfigFiles();
    }
    if (hr == 0 && s.m_bRecipes && !Aborted())
    {
        SetTask(eUDM_STEP_UPLOAD_RECIPES);
        hr = ExecuteRecipes();
    }
    if (hr == 0 && s.m_bDataLogs && !Aborted())
    {
        SetTask(eUDM_STEP_UPLOAD_DATALOGS);
        hr = ExecuteDataLogs();
    }
    // An upload changes the project as a whole or not at all: a failure or a cancel puts
    // it back as it was before the first block, its undo lists too.
    const BOOL bCommit = hr == 0 && !Aborted();
    const HRESULT hrEnd = Project()->EndUpload(bCommit);
    if (hr == 0 && bCommit)
        hr = hrEnd;
    return hr;
}

HRESULT CUpDownMgr::ClearAction(LONG eBlockType, LONG nBlockNumber)
{
    UDMGR_DATA& s = g_sState;
    if (s.m_bBatch && !s.m_bBatchDone)
    {
        s.m_bBatchDone = 1;
        return ClearBlock(0, 0);
    }
    if (s.m_bBatch)
        return 0;
    return ClearBlock(eBlockType, nBlockNumber);
}

HRESULT CUpDownMgr::DoExecutionStateClearing(int& nNext)
{
    UDMGR_DATA& s = g_sState;
    nNext = eUDM_STATE_READY;
    if (!s.m_bQuiet)
        s.StoreSelection(UDMGR_DATA::sSelectedCacheClearing);
    HRESULT hr = 0;
    if (hr == 0 && s.m_bProgramBlock && !Aborted())
    {
        SetTask(eUDM_STEP_CLEAR_OB);
        hr = ClearAction(kCommOB, 1);
    }
    if (hr == 0 && s.m_bSystemBlock && !Aborted())
    {
        SetTask(eUDM_STEP_CLEAR_SDB);
        hr = ClearAction(kCommSDB, 0);
    }
    if (hr == 0 && s.m_bDataBlock && !Aborted())
    {
        SetTask(eUDM_STEP_CLEAR_DB);
        hr = ClearAction(kCommDB, 1);
    }
    if (hr == 0 && s.m_bRecipes && !Aborted())
    {
        SetTask(eUDM_STEP_CLEAR_RECIPES);
        hr = ExecuteRecipes();
    }
    if (hr == 0 && s.m_bDataLogs && !Aborted())
    {
        SetTask(eUDM_STEP_CLEAR_DATALOGS);
        hr = ExecuteDataLogs();
    }
    if (hr == 0 && !Aborted())
    {
        SetTask(eUDM_STEP_WRITE_CONTAINER);
        hr = ExecuteGPB();
    }
    return hr;
}

HRESULT CUpDownMgr::ClearBlock(LONG eBlockType, LONG nBlockNumber)
{
    CKnownBlocks::Instance().ForgetAll(Comm(), g_sState.m_sDest);
    return Comm()->ClearBlock(g_sState.m_sDest, eBlockType, nBlockNumber);
}

HRESULT CUpDownMgr::ExecuteBatch()
{
    UDMGR_DATA& s = g_sState;
    OnUpdate();
    if (s.m_bBatchDone)
        return 0;
    HRESULT hr;
    CKnownBlocks::Instance().ForgetAll(Comm(), s.m_sDest);
    if (s.IsClearing())
    {
        hr = Comm()->ClearBlock(s.m_sDest, 0, 0);
        if (hr == UDM_E_BLOCK_NOT_FOUND)
            hr = 0;
    }
    else
        hr = ProgramMC(s.m_bCartSizeReadable, s.m_bProgramBlock, s.m_bDataBlock, s.m_bSystemBlock);
    s.m_bBatchDone = 1;
    return hr;
}

HRESULT CUpDownMgr::ProgramMC(BOOL bUseThis, BOOL bOB, BOOL bDB, BOOL bSDB)
{
    // The connection server checks that the controller can write its cartridge and holds the
    // run's semaphore around the protocol server's program invocation.
    sCOMMZel_PROGRAM_MC_DATA data{};
    data.m_bUseThisStructure = bUseThis;
    data.m_bProgramBlock = bOB;
    data.m_bDataBlock = bDB;
    data.m_bSystemBlock = bSDB;
    return Comm()->ProgramMC(g_sState.m_sDest, data);
}

HRESULT CUpDownMgr::EmergencyCommReset()
{
    sCOMMZel_NETWORK_INFO dest = g_sState.m_sDest;
    dest.m_lProcessID = -1;
    return Comm()->DisconnectAddress(dest);
}

HRESULT CUpDownMgr::CloseCurrentNetwork()
{
    return Project()->CloseCurrentNetwork();
}

HRESULT CUpDownMgr::ExecuteOB()
{
    return g_sState.IsUploading() ? UploadOB() : DownloadOB();
}

HRESULT CUpDownMgr::ExecuteDB()
{
    UDMGR_DATA& s = g_sState;
    if (s.IsUploading())
        return UploadDB();
    if (!s.IsDownloading())
        return 0;
    TaskImage image;
    LONG nSize = 0;
    HRESULT hr =
        Project()->AssembleBlock(2, 1, s.m_nDBVersion, FALSE, FALSE, FALSE, &image.p, &nSize, nullptr, nullptr);
    if (hr != 0)
        return hr;
    s.m_nBytesDone = 0;
    s.m_nBytesTotal = nSize;
    return WriteKnownBlock(Comm(), s.m_sDest, kCommDB, 1, image, static_cast<int>(nSize));
}

HRESULT CUpDownMgr::ExecuteSDB(BOOL bFirstPass)
{
    return g_sState.IsUploading() ? UploadSDB() : DownloadSDB(bFirstPass);
}

HRESULT CUpDownMgr::DownloadOB()
{
    UDMGR_DATA& s = g_sState;
    OnUpdate();
    // An edit in RUN stamps at once; a whole download stamps when its blocks are all in.
    HRESULT hr = 0;
    if (s.m_bRunModeEdit)
        hr = Project()->StampCompared(s.m_nOBVersion != -1);
    if (hr != 0)
        return hr;
    TaskImage image;
    LONG nSize = 0;
    BYTE* pEdge = nullptr;
    LONG nEdge = 0;
    hr = Project()->AssembleBlock(1, 1, s.m_nOBVersion, FALSE, s.m_bOmitWizardInfo,
                                  s.m_bChineseUserMode && s.m_bPlcIsChina, &image.p, &nSize, &pEdge, &nEdge);
    if (hr != 0)
    {
        CoTaskMemFree(pEdge);
        return hr;
    }
    if (Project()->GetRunModeEditMode())
    {
        CKnownBlocks::Instance().Forget(Comm(), s.m_sDest, kCommOB, 1);
        BYTE* pTable = nullptr;
        LONG nTable = 0;
        hr = Project()->MarkEdgeUsage(pEdge, nEdge, &pTable, &nTable);
        CoTaskMemFree(pEdge);
        if (hr != 0)
            return hr;
        s.m_nBytesDone = 0;
        s.m_nBytesTotal = nSize;
        hr = Comm()->SetEdgeTable(s.m_sDest, 1, image.p, static_cast<int>(nSize), pTable, static_cast<int>(nTable));
        CoTaskMemFree(pTable);
        return hr;
    }
    CoTaskMemFree(pEdge);
    if (s.m_bDataBlock)
    {
        CKnownBlocks::Instance().Forget(Comm(), s.m_sDest, kCommOB, 1);
        CKnownBlocks::Instance().Forget(Comm(), s.m_sDest, kCommDB, 1);
        hr = Comm()->DeleteBlock(s.m_sDest, kCommOB, 1, 0);
        if (hr == 0 || hr == UDM_E_BLOCK_NOT_FOUND)
            hr = Comm()->DeleteBlock(s.m_sDest, kCommDB, 1, 0);
        if (hr != 0 && hr != UDM_E_BLOCK_NOT_FOUND)
            return hr;
    }
    s.m_nBytesDone = 0;
    s.m_nBytesTotal = nSize;
    return WriteKnownBlock(Comm(), s.m_sDest, kCommOB, 1, image, static_cast<int>(nSize));
}

HRESULT CUpDownMgr::DownloadSDB(BOOL bFirstPass)
{
    UDMGR_DATA& s = g_sState;
    if (s.m_bSecondSdbPass)
        Project()->SetSDBBlockMode(!bFirstPass, bFirstPass);
    else
        Project()->SetSDBBlockMode(TRUE, TRUE);
    TaskImage image;
    LONG nSize = 0;
    HRESULT hr = Project()->AssembleBlock(3, 0, 0, FALSE, FALSE, FALSE, &image.p, &nSize, nullptr, nullptr);
    if (s.m_bSecondSdbPass)
        Project()->SetSDBBlockMode(TRUE, TRUE);
    if (hr != 0)
        return hr;
    s.m_nBytesDone = 0;
    s.m_nBytesTotal = nSize;
    hr = WriteKnownBlock(Comm(), s.m_sDest, kCommSDB, 0, image, static_cast<int>(nSize));
    image.Reset();
    if (hr != 0)
        return hr;

    UDM_SDB_FACTS sdb;
    hr = Project()->GetSystemBlockFacts(s.m_nPortInfo < 0 ? 0 : s.m_nPortInfo, &sdb);
    if (hr != 0)
        return hr;
    if (bFirstPass)
    {
        Comm()->ReleaseAuthorization(s.m_sDest);
        if (sdb.nProtectionLevel > 1)
        {
            hr = Comm()->Authorize(s.m_sDest, sdb.szPassword);
            if (hr != 0)
                return hr;
        }
        if (sdb.bFreezeOutputs)
            return Comm()->FreezeOutputTable(s.m_sDest);
        return Comm()->WriteOutputTable(s.m_sDest, sdb.abyOutputTable, static_cast<int>(sizeof(sdb.abyOutputTable)));
    }

    LONG bAuthorized = 0;
    if (Comm()->IsAuthorized(s.m_sDest, &bAuthorized) == 0 && bAuthorized)
        Comm()->ReleaseAuthorization(s.m_sDest);
    if (s.m_bAddressChanging)
    {
        s.m_sDest = s.m_sNewAddress;
        hr = Project()->SetCommRemoteAddress(s.m_sDest, s.m_nPortInfo);
        if (hr != 0)
            return hr;
    }
    if (s.m_bLocalBaudChanging)
    {
        const LONG oldRate = s.m_sAccessPoint.m_eBaudRate;
        s.m_sAccessPoint.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(s.m_nNewBaudRate);
        if (const HRESULT moved = Comm()->SetAccessPoint(&s.m_sAccessPoint); moved != 0)
        {
            s.m_sAccessPoint.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(oldRate);
            const HRESULT back = Comm()->SetAccessPoint(&s.m_sAccessPoint);
            // A controller (or cable) lost as the block ended is no failure of the baud rate:
            // the caller says which blocks arrived.
            if (IsLostController(moved) || IsLostController(back))
                return UDM_E_LOST_AFTER_SDB;
            return UDM_E_BAUD_RESTORE;
        }
    }
    if (sdb.nProtectionLevel > 1)
        Comm()->Authorize(s.m_sDest, sdb.szPassword);
    return 0;
}

HRESULT CUpDownMgr::UploadOB()
{
    UDMGR_DATA& s = g_sState;
    OnUpdate();
    s.m_bProgramBlockKept = 0;
    UDM_OB_UPLOAD upload;
    Project()->InRunModeEdit(&upload.bRunModeEdit);
    TaskImage edge;
    HRESULT hr = 0;
    if (upload.bRunModeEdit)
    {
        hr = Comm()->GetBlockTimeStamps(s.m_sDest, kCommOB, 1, 0, &upload.sCreated, &upload.sModified);
        if (hr != 0)
            return hr;
        hr = Comm()->GetEdgeTable(s.m_sDest, 1, &edge.p, &edge.n);
        if (hr != 0)
            return hr;
        hr = Project()->SetEdgeTable(edge.p, edge.n);
        if (hr != 0)
            return hr;
    }
    else if (Comm()->GetBlockTimeStamps(s.m_sDest, kCommOB, 1, 0, &upload.sCreated, &upload.sModified) == 0 &&
             Project()->CompileTimesEqual(upload.sCreated, upload.sModified))
    {
        s.m_bProgramBlockKept = 1;
        return 0;
    }

    hr = Project()->PrepareBlockUpload(1);
    if (hr != 0)
        return hr;
    TaskImage image;
    hr = Comm()->UploadBlock(s.m_sDest, kCommOB, 1, 0, &image.p, &image.n);
    if (hr != 0 && hr != UDM_E_BLOCK_NOT_FOUND)
        return hr;
    if (Aborted())
        return 0;
    if (hr == UDM_E_BLOCK_NOT_FOUND)
    {
        if (upload.bRunModeEdit)
            return hr;
        hr = Project()->EmptyBlock(1);
        if (hr != 0)
            return hr;
        upload.bEmpty = TRUE;
        upload.bReloaded = TRUE;
    }
    else
    {
        // A project whose program block is compiled is first compared with the controller's:
        // when they hold the same units the project keeps its own.
        if (!Project()->NeedsCompile(1, 1) &&
            Project()->CompareProgramBlock(image.p, image.n, edge.p, edge.n, s.m_bChineseUserMode, &upload.bSame) != 0)
            upload.bSame = FALSE;
        if (!upload.bSame)
        {
            hr = Project()->DisassembleBlock(1, image.p, image.n, edge.p, edge.n, s.m_bChineseUserMode,
                                             &upload.nBlockVersion, &upload.bOrdered);
            if (hr == eBLOCKZel_ERROR_NOT_SUPPORTED)
                hr = UDM_E_NOT_SUPPORTED;
            else if (hr == eBLOCKZel_UPLOAD_RME_POU_ORDER_ERROR)
                hr = UDM_E_RME_POU_ORDER;
            image.Reset();
            if (hr != 0 || Aborted())
                return hr;
            upload.bReloaded = TRUE;
        }
        else
            s.m_bProgramBlockKept = 1;
    }
    image.Reset();

    if (upload.bRunModeEdit)
    {
        sCOMMZel_RME_INFORMATION rme{};
        hr = Comm()->GetRMEInformation(s.m_sDest, &rme);
        if (hr != 0)
            return hr;
        upload.wStopRunCount = rme.wStopRunCount;
    }
    hr = Project()->FinishProgramUpload(upload);
    if (hr != 0)
        return hr;
    // The module configurations came with the program: the run looks at them again.
    if (upload.bReloaded && s.m_bModuleConfig && GatherWizInfo() == 0)
        ValidateConfiguration();
    return 0;
}

HRESULT CUpDownMgr::UploadDB()
{
    UDMGR_DATA& s = g_sState;
    s.m_bDataBlockKept = 0;
    HRESULT hr = Project()->PrepareBlockUpload(2);
    if (hr != 0)
        return hr;
    TaskImage image;
    hr = Comm()->UploadBlock(s.m_sDest, kCommDB, 1, 0, &image.p, &image.n);
    if (hr != 0 && hr != UDM_E_BLOCK_NOT_FOUND)
        return hr;
    if (Aborted())
        return 0;
    if (hr == UDM_E_BLOCK_NOT_FOUND)
        return Project()->EmptyBlock(2);
    BOOL bSame = FALSE;
    if (!Project()->NeedsCompile(2, 1) && Project()->CompareDataBlock(image.p, image.n, &bSame) == 0 && bSame)
    {
        s.m_bDataBlockKept = 1;
        return 0;
    }
    hr = Project()->DisassembleBlock(2, image.p, image.n, nullptr, 0, s.m_bChineseUserMode);
    image.Reset();
    if (hr != 0)
        return hr;
    return Project()->FinishDataUpload();
}

HRESULT CUpDownMgr::UploadSDB()
{
    UDMGR_DATA& s = g_sState;
    TaskImage image;
    HRESULT hr = Comm()->UploadBlock(s.m_sDest, kCommSDB, 0, 0, &image.p, &image.n);
    if (hr != 0)
        return hr;
    if (Aborted())
        return 0;
    hr = Project()->DisassembleBlock(3, image.p, image.n, nullptr, 0, s.m_bChineseUserMode);
    if (hr != 0)
        return hr;
    TaskImage table;
    int nElements = 0;
    BYTE byFreeze = 0;
    if (Comm()->ReadOutputTable(s.m_sDest, &table.p, &nElements, &byFreeze, &table.n) == 0 && table.p != nullptr)
        hr = Project()->SetSystemBlockOutputTable(table.p, table.n, byFreeze != 0);
    return hr;
}
