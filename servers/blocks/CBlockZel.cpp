// CBlockZel: the call frame of the block builder's methods and the whole-image methods.
#include "CBlockZel.h"

#include "BlockTime.h"

#include <win/DebugOutput.h>
#include <win/TaskMem.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace
{

// Runs the block builder's interface methods: each resets or prepares the object's state, drives
// the parse, compose, assemble or decode steps that work on the member fields, and turns
// exceptions into result codes. Assembly reads the project into the areas and then writes an
// image; disassembly parses an image, decodes it into a journal and replays that on the project.
// The fields are shared by all the steps, so calls on one object must not overlap. Output buffers
// are handed to the caller in COM task memory.
void TraceCaught(const char* method, LONG hr)
{
    char text[160];
    if (hr == 0)
        std::snprintf(text, sizeof text, "\n\nCaught(...) in %s\n\n", method);
    else
        std::snprintf(text, sizeof text, "\n\nCaught hr = 0x%X in %s\n\n", static_cast<unsigned>(hr), method);
    OutputDebugStringA(text);
}

// Returns null instead of throwing when memory runs out, so callers must test the result. The
// receiver owns the copy and releases it with CoTaskMemFree.
BYTE* TaskCopy(const BYTE* pData, std::size_t nSize)
{
    BYTE* pCopy = static_cast<BYTE*>(CoTaskMemAlloc(nSize));
    if (pCopy != nullptr && nSize > 0)
        std::memcpy(pCopy, pData, nSize);
    return pCopy;
}

} // namespace

// The scramble keys are read here and are not touched by Clear, so a changed setting does not
// reach this object through a new call to one of these methods.
CBlockZel::CBlockZel() : m_Keys(ReadBlockScrambleKeys()), m_pDump(std::make_unique<BlockDump>())
{
    Clear();
}

CBlockZel::~CBlockZel()
{
    // The instruction list is detached while the server pointer is still held; members are
    // released only after this body has run.
    if (m_pSigServer != nullptr)
        m_pSigServer->SetInstructionList(nullptr);
}

// Puts the working state of one call back to its defaults, since the object is used for many
// blocks in turn. The signature server, the cached subroutine signature, the run mode flag and the
// scramble keys are not reset and carry over to the next call.
void CBlockZel::Clear()
{
    m_nBlockType = 0;
    m_nBlockNumber = 0;
    m_nVersion = 0;
    m_nLanguage = eBLOCKZel_LANG_TYPE_Qn_STL;
    m_bExpanded = false;
    m_bNoWizardInfo = false;
    m_bChineseOpcodes = false;
    m_bChineseUserMode = false;
    m_nClientInfo = 0;
    m_Created = sBLOCKZel_TIMESTAMP();
    m_Modified = sBLOCKZel_TIMESTAMP();
    m_Header.clear();
    m_Area1.clear();
    m_Area3.clear();
    m_bPouOrdered = true;
    m_Entries.clear();
    m_Records.clear();
    m_Libraries.clear();
    m_Regions.clear();
    m_Edges = CEdgeTable();
    m_InstInfo.clear();
    // No network has been recorded yet; 0 would look like a network index.
    m_nLastRecordNetwork = -1;
    m_nPouInstCount = 0;
    m_nNetworkInstCount = 0;
    m_DbItems.clear();
    m_nDbArea3Size = 0;
    SetVersionFlags(0);
}

// Must be called from inside a catch block: it throws the current exception again to sort it by
// type, and with no exception in flight the bare throw would end the program. Keeping the sorting
// here lets the interface methods share one mapping of exceptions to result codes.
LONG CBlockZel::Caught(const char* method)
{
    try
    {
        throw;
    }
    catch (const BlockError& error)
    {
        TraceCaught(method, error.m_hr);
        return error.m_hr;
    }
    catch (const std::bad_alloc&)
    {
        TraceCaught(method, E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        // A code of 0 selects the trace text without a value, because an unknown exception carries
        // none; the caller still gets E_FAIL.
        TraceCaught(method, 0);
        return E_FAIL;
    }
}

// Prepares this object's own signature server for a block. The server is created once and kept,
// while the instruction list, run mode flag and subroutine list are brought up to date on each
// call. Failures are thrown, so it has to run inside a method's try block.
void CBlockZel::AttachSigServer(ISigZelServer* pCaller)
{
    if (m_pSigServer == nullptr)
    {
        HRESULT hr = m_pSigServer.CoCreateInstance(CLSID_SigZelServer, nullptr, CLSCTX_ALL);
        CHECK_BLOCK(hr);
        // With no caller's server to borrow from, the new server builds its own instruction
        // signatures. This happens only at creation; later calls without a caller keep the list
        // already set.
        if (pCaller == nullptr)
            CHECK_BLOCK(m_pSigServer->CreateInstructionSignatures(nullptr));
    }
    // The caller's instruction list is shared with the own server and replaces the list set
    // before.
    if (pCaller != nullptr)
    {
        CComPtr<ISigZelSignatureList> list;
        CHECK_BLOCK(pCaller->GetInstructionSignatureList(&list));
        CHECK_BLOCK(m_pSigServer->SetInstructionList(list));
    }
    int runModeEdit = 0;
    CHECK_BLOCK(m_pSigServer->GetRunModeEditMode(&runModeEdit));
    m_bRunModeEdit = runModeEdit != 0;
    CComPtr<ISigZelSignatureList> subroutines;
    CHECK_BLOCK(m_pSigServer->GetSubroutineSignatureList(&subroutines));
    // Subroutine signatures left from an earlier block are dropped, so they cannot be matched
    // against the next one.
    if (subroutines != nullptr)
        CHECK_BLOCK(subroutines->RemoveAll());
    if (m_pSubroutineBase == nullptr)
        CHECK_BLOCK(m_pSigServer->GetSignature(kInstSbrCall, -1, &m_pSubroutineBase));
    // The call above can succeed and still give no signature, so the pointer is tested as well as
    // the result.
    if (m_pSubroutineBase == nullptr)
        THROW_BLOCK(E_FAIL);
}

// Searches the project's blocks of the current type for the current number and takes over its
// times, language and client information. Type and number must be set before the call. The project
// is asked by index, so the number of each entry has to be compared; no match throws an invalid
// block number.
void CBlockZel::FindBlock(IBlockZelRetrieve* pRetrieve)
{
    LONG count = 0;
    CHECK_BLOCK(pRetrieve->GetTypedBlockCount(m_nBlockType, &count));
    if (count < 0)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    for (LONG index = 0; index < count; ++index)
    {
        LONG number = -1;
        sBLOCKZel_TIMESTAMP created;
        sBLOCKZel_TIMESTAMP modified;
        LONG language = 0;
        BOOL targetMx = FALSE;
        LONG clientInfo = 0;
        CHECK_BLOCK(pRetrieve->GetBlockInfo(m_nBlockType, index, &number, &created, &modified, &language, &targetMx,
                                            &clientInfo));
        if (number != m_nBlockNumber)
            continue;
        m_Created = created;
        m_Modified = modified;
        m_nLanguage = language;
        m_nClientInfo = clientInfo;
        return;
    }
    THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER);
}

HRESULT CBlockZel::ParseAndReturnSection(const BYTE* pbySourceBlock, LONG nSourceBytes, LONG eSection,
                                         BYTE** ppbySection, LONG* pnSectionBytes)
{
    try
    {
        Clear();
        // The last argument is the place where DisassembleBlock passes the language its caller
        // asked for; -1 is given here since the caller names none.
        ParseImage(pbySourceBlock, nSourceBytes, -1);
        const ByteVec* pSection = nullptr;
        switch (eSection)
        {
        case eBLOCKZel_SECTION_HEADER:
            pSection = &m_Header;
            break;
        case eBLOCKZel_SECTION_AREA1:
            pSection = &m_Area1;
            break;
        case eBLOCKZel_SECTION_AREA3:
            pSection = &m_Area3;
            break;
        default:
            if (pnSectionBytes != nullptr)
                *pnSectionBytes = 0;
            // An unknown section is refused before the output pointers are checked, so this code
            // is returned even when they are null.
            return E_INVALIDARG;
        }
        if (ppbySection == nullptr || pnSectionBytes == nullptr)
            return E_POINTER;
        *pnSectionBytes = 0;
        // An absent section is a success with size 0, and the section pointer is left as it was.
        // Callers should go by the size before they use or free the pointer.
        if (pSection->empty())
            return S_OK;
        BYTE* pCopy = TaskCopy(pSection->data(), pSection->size());
        if (pCopy == nullptr)
            return E_OUTOFMEMORY;
        *ppbySection = pCopy;
        *pnSectionBytes = static_cast<LONG>(pSection->size());
        return S_OK;
    }
    catch (...)
    {
        return Caught("ParseAndReturnSection");
    }
}

HRESULT CBlockZel::GetBlockTimestamps(const BYTE* pbySourceBlock, LONG nSourceBytes, sBLOCKZel_TIMESTAMP* pCreatedTime,
                                      sBLOCKZel_TIMESTAMP* pModifiedTime)
{
    try
    {
        Clear();
        ParseImage(pbySourceBlock, nSourceBytes, -1);
        // Each output is optional; a null pointer just skips that time.
        if (pCreatedTime != nullptr)
            *pCreatedTime = m_Created;
        if (pModifiedTime != nullptr)
            *pModifiedTime = m_Modified;
        return S_OK;
    }
    catch (...)
    {
        return Caught("GetBlockTimestamps");
    }
}

HRESULT CBlockZel::ComposeBlock(LONG nBlockType, LONG nBlockNumber, LONG nBlockVersion, LONG eLanguage,
                                BOOL bForceExpandedFormat, const BYTE* pArea1Data, LONG nArea1Bytes,
                                const BYTE* pArea3Data, LONG nArea3Bytes, BYTE** ppbyDestBlock, LONG* pnDestBytes)
{
    try
    {
        Clear();
        if (ppbyDestBlock == nullptr || pnDestBytes == nullptr)
            return E_POINTER;
        // A null area is accepted as long as its length is 0; a negative length is refused before
        // it can reach the copies below.
        if (nArea1Bytes < 0 || nArea3Bytes < 0 || (nArea1Bytes > 0 && pArea1Data == nullptr) ||
            (nArea3Bytes > 0 && pArea3Data == nullptr))
            return E_INVALIDARG;
        m_nBlockType = nBlockType;
        m_nBlockNumber = nBlockNumber;
        m_nVersion = nBlockVersion;
        // Only program blocks take flags from the version; for the other types the state set by
        // Clear for version 0 stays.
        if (nBlockType == eBLOCKZel_BLOCKTYPE_OB)
            SetVersionFlags(nBlockVersion);
        m_nLanguage = eLanguage;
        m_bExpanded = bForceExpandedFormat != FALSE;
        m_Created = BlockNow();
        // The clock is read once, so a newly composed block has equal creation and modification
        // times.
        m_Modified = m_Created;
        m_Area1.assign(pArea1Data, pArea1Data + nArea1Bytes);
        if (nArea3Bytes > 0)
            m_Area3.assign(pArea3Data, pArea3Data + nArea3Bytes);
        // Type, version, language, times and areas are all in place by now; the header has to be
        // composed before the image is written.
        ComposeHeader();
        return OutputImage(ppbyDestBlock, pnDestBytes);
    }
    catch (...)
    {
        return Caught("ComposeBlock");
    }
}

// Replaces area 1 of an existing data block image and swaps the caller's buffer for the new one.
// The old buffer is freed with CoTaskMemFree, so it must come from that allocator.
HRESULT CBlockZel::UpdateDB(BYTE** ppDB, LONG* pnDBSize, const BYTE* pEE, LONG nEESize, BOOL bNoArea3)
{
    try
    {
        Clear();
        if (ppDB == nullptr || pnDBSize == nullptr || pEE == nullptr || nEESize <= 0)
            return E_INVALIDARG;
        // An empty buffer holds no block to update, which is reported as an invalid block type.
        if (*pnDBSize == 0)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK_TYPE);
        ParseImage(*ppDB, *pnDBSize, -1);
        m_Area1.assign(pEE, pEE + nEESize);
        if (bNoArea3)
            m_Area3.clear();
        ComposeHeader();
        BYTE* pNew = nullptr;
        LONG nNew = 0;
        const LONG hr = OutputImage(&pNew, &nNew);
        if (FAILED(hr))
            return hr;
        // The old image is released only when the new one exists; on every failing path before
        // this the caller still owns its buffer, unchanged.
        CoTaskMemFree(*ppDB);
        *ppDB = pNew;
        *pnDBSize = nNew;
        return S_OK;
    }
    catch (...)
    {
        return Caught("UpdateDB");
    }
}

// The common path of AssembleBlock and CalcBlockSizes. It leaves the assembled areas in the
// members, and exceptions pass through to the caller's handler.
LONG CBlockZel::AssembleInto(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nBlockType,
                             LONG nBlockNumber, LONG nBlockVersion, BOOL bForceExpandedFormat, BOOL bNoWizardInfo,
                             BOOL bUseChineseOpcode, BYTE** ppbyDestBlock, LONG* pnDestBytes, BYTE** ppbyEdgeData,
                             LONG* pnEdges)
{
    Clear();
    m_bChineseOpcodes = bUseChineseOpcode != FALSE;
    if (pIRetrieve == nullptr)
        return E_POINTER;
    CComPtr<IBlockZelRetrieve> retrieve;
    CComPtr<IWizDataZel> wizard;
    // The project object must offer both interfaces, even for blocks that have no wizard data.
    if (FAILED(pIRetrieve->QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve))) ||
        FAILED(pIRetrieve->QueryInterface(IWizDataZel::iid, reinterpret_cast<void**>(&wizard))))
        return E_NOINTERFACE;
    m_nBlockType = nBlockType;
    m_bExpanded = bForceExpandedFormat != FALSE;
    m_bNoWizardInfo = bNoWizardInfo != FALSE;
    m_nVersion = nBlockVersion;
    m_nBlockNumber = nBlockNumber;
    BOOL isWizardBlock = FALSE;
    LONG wizardType = 0;
    if (nBlockType == eBLOCKZel_BLOCKTYPE_DB)
        CHECK_BLOCK(wizard->IsWizardDataBlock(nBlockNumber, &isWizardBlock, &wizardType));
    // A wizard data block is not looked up in the project's block list; the wizard interface
    // supplies it further down.
    if (!isWizardBlock)
        FindBlock(retrieve);
    switch (nBlockType)
    {
    case eBLOCKZel_BLOCKTYPE_OB:
        AttachSigServer(pISignatureServer);
        SetVersionFlags(nBlockVersion);
        AssembleProgram(retrieve, wizard, false);
        // Edge usage is handed out only when both pointers are given. With no edges the count is 0
        // and the data pointer is left alone.
        if (ppbyEdgeData != nullptr && pnEdges != nullptr)
        {
            *pnEdges = m_Edges.GetUsageCount();
            if (*pnEdges > 0)
            {
                *ppbyEdgeData = TaskCopy(m_Edges.GetUsage(), static_cast<std::size_t>(*pnEdges));
                if (*ppbyEdgeData == nullptr)
                    return E_OUTOFMEMORY;
            }
        }
        break;
    case eBLOCKZel_BLOCKTYPE_DB:
        if (isWizardBlock)
            AssembleWizardDataBlock(wizard, wizardType);
        else
            AssembleDataBlock(retrieve);
        break;
    case eBLOCKZel_BLOCKTYPE_SDB:
        AssembleSystemBlock(retrieve);
        break;
    default:
        return eBLOCKZel_ERROR_INVALID_BLOCK_TYPE;
    }
    // The output pointers choose the result: both give an image, the size pointer alone gives only
    // the image size, and neither just leaves the block assembled in the members.
    if (ppbyDestBlock != nullptr && pnDestBytes != nullptr)
    {
        const LONG hr = OutputImage(ppbyDestBlock, pnDestBytes);
        if (SUCCEEDED(hr))
            DumpImage("raw_block_data: ");
        return hr;
    }
    if (pnDestBytes != nullptr)
        *pnDestBytes = static_cast<LONG>(ImageSize());
    return S_OK;
}

HRESULT CBlockZel::AssembleBlock(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nBlockType,
                                 LONG nBlockNumber, LONG nBlockVersion, BOOL bForceExpandedFormat, BOOL bNoWizardInfo,
                                 BOOL bUseChineseOpcode, BYTE** ppbyDestBlock, LONG* pnDestBytes, BYTE** ppbyEdgeData,
                                 LONG* pnEdges)
{
    try
    {
        return AssembleInto(pIRetrieve, pISignatureServer, nBlockType, nBlockNumber, nBlockVersion,
                            bForceExpandedFormat, bNoWizardInfo, bUseChineseOpcode, ppbyDestBlock, pnDestBytes,
                            ppbyEdgeData, pnEdges);
    }
    catch (...)
    {
        return Caught("AssembleBlock");
    }
}

// Assembles block 1 three times: the program with wizard information, the program without it, and
// the data block. Each pass clears the state of the one before, so its result must be taken before
// the next begins.
HRESULT CBlockZel::CalcBlockSizes(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nOBVersion,
                                  LONG nDBVersion, LONG* pnOBSize, LONG* pnOBSizeNoWiz, LONG* pnDBArea3Size)
{
    if (pnOBSize == nullptr || pnOBSizeNoWiz == nullptr || pnDBArea3Size == nullptr)
        return E_POINTER;
    try
    {
        LONG hr = AssembleInto(pIRetrieve, pISignatureServer, eBLOCKZel_BLOCKTYPE_OB, 1, nOBVersion, FALSE, FALSE,
                               FALSE, nullptr, pnOBSize, nullptr, nullptr);
        if (FAILED(hr))
            return hr;
        hr = AssembleInto(pIRetrieve, pISignatureServer, eBLOCKZel_BLOCKTYPE_OB, 1, nOBVersion, FALSE, TRUE, FALSE,
                          nullptr, pnOBSizeNoWiz, nullptr, nullptr);
        if (FAILED(hr))
            return hr;
        // No output is asked for here, because the wanted figure is the size of area 3 alone, read
        // from the member afterwards.
        hr = AssembleInto(pIRetrieve, pISignatureServer, eBLOCKZel_BLOCKTYPE_DB, 1, nDBVersion, FALSE, FALSE, FALSE,
                          nullptr, nullptr, nullptr, nullptr);
        if (FAILED(hr))
            return hr;
        *pnDBArea3Size = static_cast<LONG>(m_Area3.size());
        return S_OK;
    }
    catch (...)
    {
        return Caught("CalcBlockSizes");
    }
}

HRESULT CBlockZel::DisassembleBlock(IBlockZelStore* pIStore, ISigZelServer* pISignatureServer,
                                    const BYTE* pbySourceBlock, LONG nSourceBytes, const BYTE* pbyEdges,
                                    LONG nEdgeBytes, LONG nLanguage, BOOL InChineseUserMode, LONG* pnBlockVersion,
                                    BOOL* pbPOUOrdered)
{
    try
    {
        Clear();
        m_bChineseUserMode = InChineseUserMode != FALSE;
        if (pISignatureServer == nullptr || pIStore == nullptr)
            return E_POINTER;
        CComPtr<IBlockZelStore> store;
        CComPtr<IWizDataZel> wizard;
        if (FAILED(pIStore->QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store))) ||
            FAILED(pIStore->QueryInterface(IWizDataZel::iid, reinterpret_cast<void**>(&wizard))))
            return E_NOINTERFACE;
        ParseImage(pbySourceBlock, nSourceBytes, nLanguage);
        ReadVersion(wizard);
        // The version is reported before decoding, so the caller has it even when a later step
        // fails.
        if (pnBlockVersion != nullptr)
            *pnBlockVersion = m_nVersion;
        DumpImage("raw_block_data: ");
        // Everything is decoded into the journal first; the project changes only when the
        // whole block decodes.
        BlockJournal journal;
        switch (m_nBlockType)
        {
        case eBLOCKZel_BLOCKTYPE_OB:
        {
            // Limits the edge table to 65535 bytes: 70000 becomes 65535, while 65534 stays as it
            // is.
            if (nEdgeBytes > 65534)
                nEdgeBytes = 65535;
            if (nEdgeBytes > 0 && pbyEdges != nullptr)
            {
                CByteArray bytes;
                bytes.SetSize(nEdgeBytes);
                std::memcpy(bytes.GetData(), pbyEdges, static_cast<std::size_t>(nEdgeBytes));
                try
                {
                    m_Edges = bytes;
                }
                catch (...)
                {
                    // Whatever the table throws on bad edge data is reported as an invalid block;
                    // without this inner handler it would reach Caught and become a general code.
                    // The new exception is caught by the outer handler.
                    THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
                }
            }
            // The signature server must be ready before the instructions are decoded.
            AttachSigServer(pISignatureServer);
            DecodeProgram(store, journal);
            if (pbPOUOrdered != nullptr)
                *pbPOUOrdered = m_bPouOrdered ? TRUE : FALSE;
            break;
        }
        case eBLOCKZel_BLOCKTYPE_DB:
            DecodeDataBlock(journal);
            break;
        case eBLOCKZel_BLOCKTYPE_SDB:
            // The block record is entered before the contents, so the replay creates the block
            // before it adds anything to it.
            journal.AddBlock(eBLOCKZel_BLOCKTYPE_SDB, m_nBlockNumber, m_Created, m_Modified, m_nLanguage, 0);
            DecodeSystemBlock(journal);
            break;
        default:
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK_TYPE);
        }
        // Reached only when decoding threw nothing. A failing project call is returned as a plain
        // code here and does not pass through Caught.
        return journal.Replay(store, wizard, m_nBlockNumber);
    }
    catch (...)
    {
        return Caught("DisassembleBlock");
    }
}

// Runs the program assembly with its last argument true and returns the instruction list gathered
// in m_InstInfo instead of an image.
HRESULT CBlockZel::GenProgramOffsets(IBlockZelRetrieve* pIRetrieve, ISigZelServer* pISignatureServer, LONG nBlockNumber,
                                     LONG eOBVersion, sBLOCKZel_INST_INFO** ppaInstructions, LONG* pnInstructions)
{
    try
    {
        Clear();
        if (pIRetrieve == nullptr)
            return E_POINTER;
        CComPtr<IBlockZelRetrieve> retrieve;
        if (FAILED(pIRetrieve->QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve))))
            return E_NOINTERFACE;
        m_nBlockType = eBLOCKZel_BLOCKTYPE_OB;
        m_nVersion = eOBVersion;
        m_nBlockNumber = nBlockNumber;
        SetVersionFlags(eOBVersion);
        FindBlock(retrieve);
        AttachSigServer(pISignatureServer);
        AssembleProgram(retrieve, nullptr, true);
        if (pnInstructions != nullptr)
            *pnInstructions = static_cast<LONG>(m_InstInfo.size());
        // A null array pointer asks for the count alone, which has already been stored.
        if (ppaInstructions == nullptr)
            return S_OK;
        const std::size_t bytes = m_InstInfo.size() * sizeof(sBLOCKZel_INST_INFO);
        // At least one byte is requested, so a program without instructions still gives a pointer
        // the caller can free.
        auto* pCopy = static_cast<sBLOCKZel_INST_INFO*>(CoTaskMemAlloc(bytes > 0 ? bytes : 1));
        if (pCopy == nullptr)
            return E_OUTOFMEMORY;
        for (std::size_t i = 0; i < m_InstInfo.size(); ++i)
            pCopy[i] = m_InstInfo[i];
        *ppaInstructions = pCopy;
        return S_OK;
    }
    catch (...)
    {
        return Caught("GenProgramOffsets");
    }
}

// Checks a password against the one stored for a protected unit. It does not call Clear, so the
// state of the last block remains. The store object only has to offer its interface; nothing is
// written to it here.
HRESULT CBlockZel::AuthorizePOU(IBlockZelRetrieve* pIRetrieve, IBlockZelStore* pIStore,
                                ISigZelServer* pISignatureServer, LONG nBlockNumber, LONG nPOUType, LONG nPOUNumber,
                                const BYTE* abyPassword)
{
    if (pIRetrieve == nullptr || pIStore == nullptr)
        return E_POINTER;
    try
    {
        if (pISignatureServer == nullptr)
            return E_NOINTERFACE;
        AttachSigServer(pISignatureServer);
        CComPtr<IBlockZelRetrieve> retrieve;
        CComPtr<IBlockZelStore> store;
        if (FAILED(pIRetrieve->QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&retrieve))) ||
            FAILED(pIStore->QueryInterface(IBlockZelStore::iid, reinterpret_cast<void**>(&store))))
            return E_NOINTERFACE;
        // The flag is refreshed by AttachSigServer, so this test has to come after that call.
        if (m_bRunModeEdit)
            return eBLOCKZel_ERROR_AUTHORIZE_IN_RME;
        BSTR name = nullptr;
        LONG number = 0;
        BYTE major = 0;
        BYTE minor = 0;
        LONG attributes = 0;
        BYTE password[4] = {};
        BOOL encrypted = FALSE;
        GUID* pGuid = nullptr;
        const HRESULT hr = retrieve->GetPOUInfo(nBlockNumber, nPOUType, nPOUNumber, &name, &number, &major, &minor,
                                                &attributes, password, &encrypted, &pGuid);
        // The name and GUID are freed before the result is checked, because CHECK_BLOCK throws and
        // would skip the release.
        SysFreeString(name);
        CoTaskMemFree(pGuid);
        CHECK_BLOCK(hr);
        if (!encrypted)
            return eBLOCKZel_ERROR_AUTHORIZE_ERROR;
        // The project returns the password scrambled. The local copy is turned back to plain form
        // and compared with the four plain bytes from the caller.
        DescrambleBlockPassword(password, m_Keys.m_wPasswordKey);
        if (abyPassword == nullptr || std::memcmp(password, abyPassword, 4) != 0)
            return eBLOCKZel_ERROR_INVALID_PASSWORD;
        BYTE* pData = nullptr;
        LONG nData = 0;
        // The data itself is dropped at once; only whether the project can deliver it decides the
        // result. The unit is named by the number GetPOUInfo returned.
        const HRESULT hrData = retrieve->GetPOUBinaryData(nBlockNumber, nPOUType, number, &pData, &nData);
        CoTaskMemFree(pData);
        return hrData;
    }
    catch (const BlockError& error)
    {
        // A thrown code is returned without the trace that Caught writes, and any other exception
        // becomes the authorization error instead of E_FAIL.
        return error.m_hr;
    }
    catch (...)
    {
        return eBLOCKZel_ERROR_AUTHORIZE_ERROR;
    }
}
