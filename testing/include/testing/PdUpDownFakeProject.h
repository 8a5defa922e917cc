// A project for the up/down run's tests: its three blocks are stored byte streams, its undo
// list a list of names; it says what a test sets.
#pragma once

#include <Datawarden/updown/PdUpDownProject.h>

#include <testing/FakeDeviceFeatures.h>

#include <com/ComPtr.h>
#include <com/ZelComObject.h>
#include <win/TaskMem.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

// The connection server's feature server: one record for the simulated controller.
class FakeFeatureServer final : public ZelComObject<FakeFeatureServer, IDeviceZelFeatureServer>
{
public:
    HRESULT AddFromBuffer(LONG, BYTE*, LONG* index) override
    {
        *index = 0;
        return S_OK;
    }
    // The same record is answered whatever type and version are asked for. QueryInterface adds a
    // reference, which the caller has to release.
    HRESULT GetAtFromString(LPCOLESTR, LPCOLESTR, IDeviceZelFeatures** features) override
    {
        return m_record->QueryInterface(IDeviceZelFeatures::iid, reinterpret_cast<void**>(features));
    }
    HRESULT DeSerializeToBuffer(LPCOLESTR, LPCOLESTR, LONG*, BYTE**) override { return E_NOTIMPL; }
    HRESULT SerializeFeaturesOnClose() override { return S_OK; }
    HRESULT GetAllTypesAndVersions(BOOL, LONG, LONG*, sDEVICEZel_TYPE_AND_VERSION**) override { return E_NOTIMPL; }
    HRESULT GetProfilePath(LPOLESTR*) override { return E_NOTIMPL; }

    // Held for the server's whole life and shared by its callers, so a setting a test changes here
    // is seen through interfaces handed out earlier.
    CComPtr<FakeDeviceFeatures> m_record = new FakeDeviceFeatures;
};

// A container block that remembers its descriptions and hands out a small image of them;
// an image from the controller it takes only when it is one of its own.
class FakeContainer final : public ZelComObject<FakeContainer, IGPBZel>
{
public:
    // These three arrays must stay adjacent and in the order of Image, because Records() views the
    // memory from cpu onwards as one Image. A member placed between them would shift what GetGPB
    // and SetGPB copy.
    sGPBZel_CPU_BLOCK_INFO cpu[3];
    sGPBZel_RECIPE_INFO recipes[4];
    sGPBZel_DATA_LOG_INFO dataLogs[4];

    HRESULT InitializeGPB() override
    {
        *this->Records() = {};
        return 0;
    }
    HRESULT InitRecipes() override
    {
        for (auto& r : recipes)
            r = {};
        return 0;
    }
    HRESULT InitDataLogs() override
    {
        for (auto& d : dataLogs)
            d = {};
        return 0;
    }
    HRESULT InitCpuBlocks(sGPBZel_CPU_BLOCK_INFO a, sGPBZel_CPU_BLOCK_INFO b, sGPBZel_CPU_BLOCK_INFO c) override
    {
        cpu[0] = a;
        cpu[1] = b;
        cpu[2] = c;
        return 0;
    }
    HRESULT AddUserFile(const char*, const char*) override { return E_NOTIMPL; }
    HRESULT AddUserFileData(const char*, const BYTE*, LONG) override { return E_NOTIMPL; }
    HRESULT FindUserFile(const char*, sGPBZel_USER_FILE_INFO*) override { return E_NOTIMPL; }
    HRESULT GetUserFile(const char*, sGPBZel_USER_FILE_INFO*, BYTE**, LONG*) override { return E_NOTIMPL; }
    HRESULT GetUserFileByIndex(LONG, sGPBZel_USER_FILE_INFO*) override { return E_NOTIMPL; }
    HRESULT GetUserFileCount(LONG* p) override
    {
        *p = 0;
        return 0;
    }
    HRESULT RemoveUserFile(const char*) override { return E_NOTIMPL; }
    // The image is a plain copy of the descriptions in memory from CoTaskMemAlloc, which the
    // caller frees with CoTaskMemFree. Later changes to the container do not reach it.
    HRESULT GetGPB(BYTE** pp, LONG* pn) override
    {
        const LONG n = static_cast<LONG>(sizeof(Image));
        *pp = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(Image)));
        std::memcpy(*pp, Records(), sizeof(Image));
        *pn = n;
        return 0;
    }
    HRESULT SetGPB(const BYTE* p, LONG n) override
    {
        // The length is what marks an image as one of the container's own. With another length the
        // call fails before the copy, so the descriptions stay as they were.
        if (n != static_cast<LONG>(sizeof(Image)))
            return static_cast<HRESULT>(0xA0040015);
        std::memcpy(Records(), p, sizeof(Image));
        return 0;
    }
    HRESULT SetGPBArea1(const BYTE*, LONG) override { return E_NOTIMPL; }
    HRESULT CalcGPBSize(LONG* p) override
    {
        *p = static_cast<LONG>(sizeof(Image));
        return 0;
    }
    // The index goes straight into the array, so it has to be 0 to 3; the same holds for the data
    // logs and for reading both back.
    HRESULT AddRecipe(LONG i, sGPBZel_RECIPE_INFO info) override
    {
        recipes[i] = info;
        return 0;
    }
    HRESULT AddDataLog(LONG i, sGPBZel_DATA_LOG_INFO info) override
    {
        dataLogs[i] = info;
        return 0;
    }
    HRESULT GetCpuBlocks(sGPBZel_CPU_BLOCK_INFO* a, sGPBZel_CPU_BLOCK_INFO* b, sGPBZel_CPU_BLOCK_INFO* c) override
    {
        *a = cpu[0];
        *b = cpu[1];
        *c = cpu[2];
        return 0;
    }
    HRESULT GetRecipe(LONG i, sGPBZel_RECIPE_INFO* p) override
    {
        *p = recipes[i];
        return 0;
    }
    HRESULT GetDataLog(LONG i, sGPBZel_DATA_LOG_INFO* p) override
    {
        *p = dataLogs[i];
        return 0;
    }

private:
    // The byte layout of the image, a mirror of the public arrays above; a change to one has to be
    // made in the other.
    struct Image
    {
        sGPBZel_CPU_BLOCK_INFO cpu[3];
        sGPBZel_RECIPE_INFO recipes[4];
        sGPBZel_DATA_LOG_INFO dataLogs[4];
    };
    Image* Records() { return reinterpret_cast<Image*>(cpu); }
};

// Blocks travel as raw bytes: AssembleBlock hands out a stored stream, DisassembleBlock stores
// what came from the controller, and the compare methods check the two for equality. An upload is
// a transaction: BeginUpload takes a copy of the blocks and the undo list, and EndUpload either
// keeps the new state or puts that copy back. The other members are answers a test sets or records
// of what the run did.
class FakeUpDownProject : public IUpDownProject
{
public:
    // The stored streams by block-builder type (1 program, 2 data, 3 system block); a
    // recipe or data log block by its number.
    std::map<LONG, std::vector<BYTE>> blocks;
    std::vector<std::string> undo = {"edit 1", "edit 2"};
    sCOMMZel_NETWORK_INFO remote{};
    CString type = "CPU M4X";
    CString version = "02.01";
    UDM_DEVICE_FACTS facts;
    // Kept apart from facts, which describe the connected controller, so a test can let the
    // project's device type differ from the actual one.
    UDM_DEVICE_FACTS projectFacts;
    UDM_WIZARD_INFO wizards;
    UDM_SDB_FACTS sdb;
    // A port of its own in the system block (station address, baud rate), else `sdb`.
    std::map<LONG, UDM_SDB_FACTS> sdbOfPort;
    // The ports the run asked the system block and the actual device for.
    std::vector<LONG> sdbPortsAsked;
    // Stays -1 until GetActualDeviceFacts is called, which tells a test whether the run asked the
    // device at all.
    LONG devicePort = -1;
    BOOL inRme = FALSE;
    BOOL restricted = FALSE;
    BOOL passwordProtected = FALSE;
    BOOL needsCompile = FALSE;
    // The signature server is in program edit in RUN; the edges the assembled block uses.
    BOOL rmeEditing = FALSE;
    std::vector<BYTE> edgeData;
    LONG obSize = 0, obNoWiz = 0, dbSize = 0;
    // Disassembly of this block type fails (0: none).
    LONG failType = 0;
    HRESULT failCode = static_cast<HRESULT>(0xA004000D);
    CByteArray fdb, udb, edb;
    int uploadsBegun = 0, uploadsCommitted = 0, uploadsRolledBack = 0;
    // How often a download noted the controller's program as the project's.
    int comparedStamps = 0;
    // The lookup keys in the order of the requests, including those for which no block was stored.
    std::vector<LONG> assembled;

    HRESULT GetCommRemoteAddress(sCOMMZel_NETWORK_INFO* pDest) override
    {
        *pDest = remote;
        return 0;
    }
    HRESULT SetCommRemoteAddress(const sCOMMZel_NETWORK_INFO& dest, LONG) override
    {
        remote = dest;
        return 0;
    }
    HRESULT GetDeviceIDs(CString& t, CString& v) override
    {
        t = type;
        v = version;
        return 0;
    }
    HRESULT SetDeviceIDs(const CString& t, const CString& v) override
    {
        type = t;
        version = v;
        return 0;
    }
    CString GetProjectName() override { return "Mixer"; }
    HRESULT InRunModeEdit(BOOL* p) override
    {
        *p = inRme;
        return 0;
    }
    void GetPlcProtection(BOOL* pR, BOOL* pP) override
    {
        *pR = restricted;
        *pP = passwordProtected;
    }
    LONG SelectBlockVersion(BOOL bMx) override { return bMx ? 2 : -1; }
    HRESULT GetDeviceFacts(const CString&, const CString&, UDM_DEVICE_FACTS* p) override
    {
        *p = projectFacts;
        return 0;
    }
    HRESULT GetActualDeviceFacts(const sCOMMZel_NETWORK_INFO&, LONG nPort, UDM_DEVICE_FACTS* p,
                                 BOOL* pSupported) override
    {
        devicePort = nPort;
        *p = facts;
        *pSupported = TRUE;
        return 0;
    }
    HRESULT GetWizardInfo(UDM_WIZARD_INFO* p) override
    {
        *p = wizards;
        return 0;
    }
    LONG GetModuleWizardType(const char* psz) override
    {
        // Compares the first six characters, case included, so a longer name such as "IM WEB 2"
        // also gives 129. Other names answer 0.
        if (std::strncmp(psz, "IM WEB", 6) == 0)
            return 129;
        if (std::strncmp(psz, "IM NET", 6) == 0)
            return 128;
        return 0;
    }
    BOOL NeedsCompile(LONG, LONG) override { return needsCompile; }
    HRESULT CalcBlockSizes(LONG, LONG, LONG* pOB, LONG* pNoWiz, LONG* pDB) override
    {
        *pOB = obSize;
        *pNoWiz = obNoWiz;
        *pDB = dbSize;
        return 0;
    }
    HRESULT GetSystemBlockFacts(LONG nPort, UDM_SDB_FACTS* p) override
    {
        sdbPortsAsked.push_back(nPort);
        // An entry for this port replaces the common facts as a whole; the two are not merged.
        const auto own = sdbOfPort.find(nPort);
        *p = own != sdbOfPort.end() ? own->second : sdb;
        return 0;
    }
    HRESULT SetSystemBlockOutputTable(const BYTE*, LONG, BOOL) override { return 0; }
    HRESULT SetSDBBlockMode(BOOL, BOOL) override { return 0; }
    BOOL GetRunModeEditMode() override { return rmeEditing; }
    HRESULT AssembleBlock(LONG nType, LONG nNumber, LONG, BOOL, BOOL, BOOL, BYTE** ppImage, LONG* pnSize, BYTE** ppEdge,
                          LONG* pnEdge) override
    {
        // Numbers from 0xFF00 up name a block by themselves, others are found by type: type 2 with
        // number 0 looks up key 2, number 0xFF01 looks up key 65281 whatever the type.
        const LONG key = nNumber >= 0xFF00 ? nNumber : nType;
        assembled.push_back(key);
        auto it = blocks.find(key);
        if (it == blocks.end())
            return static_cast<HRESULT>(0xA0040004);
        *ppImage = static_cast<BYTE*>(CoTaskMemAlloc(it->second.size()));
        std::memcpy(*ppImage, it->second.data(), it->second.size());
        *pnSize = static_cast<LONG>(it->second.size());
        // The edge outputs are optional. Without edge data the pointer is null and the length 0;
        // otherwise the caller gets a second buffer to free with CoTaskMemFree, as with the image.
        if (ppEdge != nullptr)
        {
            *ppEdge = nullptr;
            if (!edgeData.empty())
            {
                *ppEdge = static_cast<BYTE*>(CoTaskMemAlloc(edgeData.size()));
                std::memcpy(*ppEdge, edgeData.data(), edgeData.size());
            }
        }
        if (pnEdge != nullptr)
            *pnEdge = static_cast<LONG>(edgeData.size());
        return 0;
    }
    // The added reference belongs to the caller, who has to release the container.
    HRESULT CreateContainer(IGPBZel** pp) override
    {
        *pp = new FakeContainer;
        (*pp)->AddRef();
        return 0;
    }
    HRESULT ComposeDataLogBlock(LONG, const BYTE*, LONG, BYTE**, LONG*) override { return E_NOTIMPL; }
    HRESULT MarkEdgeUsage(const BYTE* pEdge, LONG nEdge, BYTE** pp, LONG* pn) override
    {
        // The input is copied for the test to inspect, since the buffer belongs to the caller. The
        // table handed back is fixed and does not depend on it.
        markedEdges.assign(pEdge, pEdge + nEdge);
        // Pairs of equal bytes: the table reads the same in either byte order of its words.
        *pn = 4;
        *pp = static_cast<BYTE*>(CoTaskMemAlloc(4));
        std::memcpy(*pp, "\x12\x12\x34\x34", 4);
        return 0;
    }
    HRESULT SetEdgeTable(const BYTE* p, LONG n) override
    {
        edgeTable.assign(p, p + n);
        return 0;
    }
    BOOL CompileTimesEqual(const sCOMMZel_SYSTEMTIME&, const sCOMMZel_SYSTEMTIME&) override { return FALSE; }
    HRESULT StampCompared(BOOL) override
    {
        ++comparedStamps;
        return 0;
    }

    HRESULT BeginUpload() override
    {
        ++uploadsBegun;
        m_open = true;
        // Both copies have to be taken before the undo list is flushed. With "edit 1" and "edit 2"
        // in the list, a rollback brings both back, while a commit leaves the list as the upload
        // left it. The module files, the edge table and the counters are not part of the copy.
        m_savedBlocks = blocks;
        m_savedUndo = undo;
        // The decoder's work starts with a flushed undo list.
        undo.clear();
        return 0;
    }
    HRESULT DisassembleBlock(LONG nType, const BYTE* p, LONG n, const BYTE*, LONG, BOOL, LONG* pnVersion,
                             BOOL* pbOrdered) override
    {
        if (pnVersion != nullptr)
            *pnVersion = 2;
        if (pbOrdered != nullptr)
            *pbOrdered = TRUE;
        // The version and order outputs are already set when the failure is chosen. Half of the
        // bytes are stored, rounded down (2 of 5), so a test can see whether the run rolls the
        // partial block back.
        if (nType == failType)
        {
            // A decoder that gives up half way has already written part of its content.
            blocks[nType] = std::vector<BYTE>(p, p + n / 2);
            return failCode;
        }
        blocks[nType] = std::vector<BYTE>(p, p + n);
        return 0;
    }
    HRESULT EmptyBlock(LONG nType) override
    {
        // The entry stays in the map with no bytes, so a later AssembleBlock succeeds with size 0
        // instead of answering that the block is missing.
        blocks[nType].clear();
        return 0;
    }
    HRESULT PrepareBlockUpload(LONG nType) override
    {
        prepared.push_back(nType);
        return 0;
    }
    HRESULT CompareProgramBlock(const BYTE* p, LONG n, const BYTE*, LONG, BOOL, BOOL* pbSame) override
    {
        // Counted so that a test can tell whether the run compared at all. The comparison takes
        // the whole stream, length included; a block that was not stored counts as empty.
        ++programCompares;
        *pbSame = blocks[1] == std::vector<BYTE>(p, p + n) ? TRUE : FALSE;
        return 0;
    }
    HRESULT FinishProgramUpload(const UDM_OB_UPLOAD& upload) override
    {
        finished.push_back(upload);
        return 0;
    }
    HRESULT CompareDataBlock(const BYTE* p, LONG n, BOOL* pbSame) override
    {
        *pbSame = blocks[2] == std::vector<BYTE>(p, p + n) ? TRUE : FALSE;
        return 0;
    }
    HRESULT FinishDataUpload() override
    {
        ++dataUploadsFinished;
        return 0;
    }
    HRESULT CloseCurrentNetwork() override
    {
        ++networksClosed;
        return 0;
    }

    std::vector<BYTE> markedEdges;
    std::vector<BYTE> edgeTable;
    std::vector<LONG> prepared;
    std::vector<UDM_OB_UPLOAD> finished;
    int programCompares = 0;
    int dataUploadsFinished = 0;
    int networksClosed = 0;
    HRESULT EndUpload(BOOL bCommit) override
    {
        // Without an open upload the call does nothing and counts nothing, so a second EndUpload
        // after a commit cannot roll the blocks back.
        if (!m_open)
            return 0;
        m_open = false;
        if (bCommit)
            ++uploadsCommitted;
        else
        {
            ++uploadsRolledBack;
            blocks = m_savedBlocks;
            undo = m_savedUndo;
        }
        return 0;
    }
    HRESULT GenerateModuleFiles(CByteArray& f, CByteArray& u, CByteArray& e) override
    {
        // The arrays are copied, so the caller can change its own without touching the project.
        // What StoreModuleFiles took last is what comes back here.
        f.Copy(fdb);
        u.Copy(udb);
        e.Copy(edb);
        return 0;
    }
    HRESULT StoreModuleFiles(const CByteArray& f, const CByteArray& u, const CByteArray& e) override
    {
        fdb.Copy(f);
        udb.Copy(u);
        edb.Copy(e);
        ++stores;
        return 0;
    }
    int stores = 0;

private:
    // True from BeginUpload to the first EndUpload; the saved copies below are meaningful during
    // that time.
    bool m_open = false;
    std::map<LONG, std::vector<BYTE>> m_savedBlocks;
    std::vector<std::string> m_savedUndo;
};

// A block image the simulated controller keeps as it is: a 36-byte header with its length,
// then a body.
inline std::vector<BYTE> TestBlockImage(BYTE kind, int bodySize, BYTE seed)
{
    // bodySize must not be negative; 0 gives a bare header. Header bytes that are not set below
    // stay 0.
    std::vector<BYTE> image(36 + static_cast<size_t>(bodySize), 0);
    image[0] = 0x70;
    image[1] = kind;
    // The length counts the header too and is written with the highest byte first: a body of 300
    // bytes gives 336, or 0x150, stored as 00 00 01 50.
    const DWORD length = static_cast<DWORD>(image.size());
    image[8] = static_cast<BYTE>(length >> 24);
    image[9] = static_cast<BYTE>(length >> 16);
    image[10] = static_cast<BYTE>(length >> 8);
    image[11] = static_cast<BYTE>(length);
    // The index runs over the whole image, so the body starts at seed + 252 and wraps at 256: seed
    // 0 gives 252, 3, 10. Different seeds give bodies that differ in each byte, which lets a test
    // tell two blocks of equal size apart.
    for (size_t i = 36; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(seed + i * 7);
    return image;
}
