// PdStatusLoopMgr: the manager's life, run-mode edit, and the status regions with their
// address lists, packed read buffers and the reads of the end-of-scan thread.
#include "Datawarden/online/PdStatusLoopMgr.h"

#include <Datawarden/documents/PdPouDataMgr.h>
#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/code/PdTypeConvert.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

// Turns the regions the views show into packed reads and keeps the results for display. SetRegion
// gathers the editor's requests under the lock of the active mode and signals the new region by an
// event. For end-of-scan status, CombineLists merges editor and chart addresses, PackAddresses
// makes read entries of them, ReadComm fetches the data, and UpdateAddresses uses the string
// lengths just read to prepare a second read. The tree nodes point into the packed buffers, so a
// tree is of use only while its buffer stays in place. For execution status, the window is first
// cut to the lines and bytes the controller allows.
PdStatusLoopMgr g_StatusLoopMgr;

namespace PdStatusSettings
{

int IntervalThreadTimeout()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    // Without the registry object the interval falls back to 20000. The constructor reads this
    // once, so a later change of the setting does not reach m_nInterval through it.
    return pMachine != nullptr ? pMachine->m_Product.m_Version.m_Online.m_IntervalThreadTimeout.GetValue() : 20000;
}

int ExecutionStatus()
{
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    // Execution status counts as wanted when the registry object is missing. StartStatus asks anew
    // at each start.
    return pUser != nullptr ? pUser->m_Product.m_ExecutionStatus.GetValue() : 1;
}

int OutputsEnabled()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    // Here a missing registry object means 0, unlike ExecutionStatus, which then answers 1.
    return pMachine != nullptr && pMachine->m_Product.m_Version.m_General.m_EnableOutputs.GetValue() != 0 ? 1 : 0;
}

} // namespace PdStatusSettings

namespace
{

constexpr WORD kNoRegion = 0xFFFF;

// Areas that are always read alone.
bool ReadsAlone(DWORD area)
{
    return area == eCOMMZel_MEM_AREA_AI || area == eCOMMZel_MEM_AREA_AQ || area == eCOMMZel_MEM_AREA_C ||
           area == eCOMMZel_MEM_AREA_T || area == eCOMMZel_MEM_AREA_HC;
}

const DWORD* LengthOf(const sCOMMZel_MEM_STRUCT& entry)
{
    // The entry's length is a signed 32-bit field; its holder reads it as the unsigned one.
    return reinterpret_cast<const DWORD*>(&entry.m_nDataLength);
}

bool SameId(const Pd_ID& a, const Pd_ID& b)
{
    return a.type == b.type && a.offset == b.offset;
}

} // namespace

PdStatusLoopMgr::PdStatusLoopMgr()
{
    // The type PD_IDTYPE_NONE marks a region as not applied. Storing, colouring and the recording
    // of what to clean all return early on it, so these ids must be set before any of them can
    // run.
    m_Dest.Initialize();
    m_nInterval.store(PdStatusSettings::IntervalThreadTimeout());
    m_AppEditor.pou.type = PD_IDTYPE_NONE;
    m_AppChart.chart.type = PD_IDTYPE_NONE;
    m_CleanPou.type = PD_IDTYPE_NONE;
    // The thread bodies are held as callables that capture this, so the manager must stay at one
    // address for as long as they can be called.
    m_fnInterval = [this](std::stop_token stop) { PdStatusLoopMgr::RunIntervalThread(stop); };
    m_fnExe = [this](std::stop_token stop) { PdStatusLoopMgr::RunExeThread(stop); };
    m_fnEos = [this](std::stop_token stop) { PdStatusLoopMgr::RunEosThread(stop); };
    m_fnColor = [](LANGUAGE language, const Pd_ID& pou, WORD network, int exeMode, int running) -> LONG
    { return PdColorNetwork(language, pou, network, exeMode, running); };
}

PdStatusLoopMgr::~PdStatusLoopMgr()
{
    // No worker outlives the manager, whatever state status was left in.
    StopAndJoinAll();
    // The buffers are freed after the workers have been joined, since a worker still running could
    // be using them. Their entries hold task memory by plain pointers, so it has to be released by
    // hand.
    FreeEOSBuffer(m_CurDirectBuf);
    FreeEOSBuffer(m_CurStringBuf);
    FreeEOSBuffer(m_CurExeUnrecordedBuf);
}

bool PdStatusLoopMgr::IsIOAddress(const ADDRESS_STRUCT& address)
{
    return address.m_eArea == AREA_I || address.m_eArea == AREA_Q;
}

bool PdStatusLoopMgr::IsOutput(const ADDRESS_STRUCT& address)
{
    return address.m_eArea == AREA_Q || address.m_eArea == AREA_AQ;
}

void PdStatusLoopMgr::LockCurrentData()
{
    // The lock belongs to PdStatusChart and not to the manager, so the chart and the manager
    // exclude each other when they touch the current data.
    PdStatusChart::LockCurrentData();
}

void PdStatusLoopMgr::UnlockCurrentData()
{
    PdStatusChart::UnlockCurrentData();
}

LONG PdStatusLoopMgr::StatusOnRME()
{
    return StartThread(this, eTHREAD_RUN_MODE_EDIT) ? 0 : SC_SL_THREAD_START;
}

LONG PdStatusLoopMgr::StatusOffRME()
{
    StopThread(this, eTHREAD_RUN_MODE_EDIT);
    return 0;
}

// ---- Regions ----

void PdStatusLoopMgr::SetRequestKeys()
{
    // SetRegion and SetCHTStatusRegion call this with their own region lock held, so the order is
    // region lock first and m_KeyLock second. Code holding m_KeyLock must not go on to take a
    // region lock.
    std::lock_guard guard(m_KeyLock);
    m_ReqEditorKey = m_ReqEditor;
    m_ReqChartKey = m_ReqChart;
}

LONG PdStatusLoopMgr::SetLadStatusRegion(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE rect)
{
    m_hLad.store(static_cast<HWND>(hWnd));
    SetRegion(pou, rect);
    return 0;
}

LONG PdStatusLoopMgr::SetFbdStatusRegion(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE rect)
{
    m_hFbd.store(static_cast<HWND>(hWnd));
    SetRegion(pou, rect);
    return 0;
}

LONG PdStatusLoopMgr::SetSTLStatusRegion(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE& rect)
{
    m_hStl.store(static_cast<HWND>(hWnd));
    {
        // The lines must be in place before SetRegion, which computes the window from them. The
        // guard ends with this block because SetRegion takes m_ExeLock itself.
        std::lock_guard guard(m_ExeLock);
        m_ReqEditor.nStlFirst = rect.nFirstLine;
        m_ReqEditor.nStlLast = rect.nLastLine;
    }
    SetRegion(pou, rect);
    std::lock_guard guard(m_ExeLock);
    // The window may have been cut to what the controller's buffer holds, so the last line goes
    // back to the view through rect.
    rect.nLastLine = m_ReqEditor.nStlLast;
    return 0;
}

void PdStatusLoopMgr::SetRegion(const Pd_ID& pou, STAT_RECTANGLE rect)
{
    // The mode decides which lock, which lists and which event are used, so m_bExeMode must be
    // settled before a region is set.
    if (m_bExeMode.load())
    {
        std::lock_guard guard(m_ExeLock);
        // Both window calculations add to this count and do not clear it. Left at zero, as for an
        // empty region, it also makes GetExeUnrecordedRequests ask for nothing.
        m_nExeLineCount = 0;
        if (static_cast<WORD>(rect.nFirstNetwork) != kNoRegion)
        {
            m_ReqEditor.pou = pou;
            m_ReqEditor.rect = rect;
            if (m_hStl.load() != nullptr)
                CalculateSTLStatusLines();
            else
                CalculateStatusArea();
        }
        else
        {
            m_ReqEditor.pou = pou;
            m_ReqEditor.rect = rect;
        }
        GetExeUnrecordedRequests();
        SetRequestKeys();
        m_ExeRegion.Set();
        return;
    }
    std::lock_guard guard(m_EosLock);
    // The old requests go before the test for an empty region, so a first network of 0xFFFF leaves
    // the editor with no address to read.
    m_EdtDirect.RemoveAll();
    m_EdtStrings.RemoveAll();
    m_ReqEditor.pou = pou;
    m_ReqEditor.rect = rect;
    if (static_cast<WORD>(rect.nFirstNetwork) != kNoRegion)
        GetEdtEOSRequests();
    SetRequestKeys();
    // The event is set once lists and keys are complete. It also makes a ReadComm in progress stop
    // before its next transmission.
    m_EditorEOSRegion.Set();
}

// Finds the run of whole networks that fits the controller's limits. With 100 lines allowed, ample
// bytes and networks of 120, 40, 50 and 30 lines, the first is too large alone and gives nBefore
// 1, the next two make nInWindow 2 and 90 lines, and the fourth would reach 120 and ends the run.
// StoreAndColor later walks the networks by these two counts.
void PdStatusLoopMgr::CalculateStatusArea()
{
    m_ReqEditor.nStlFirst = 0;
    m_ReqEditor.nStlLast = 0;
    m_ReqEditor.nBefore = 0;
    m_ReqEditor.nInWindow = 0;
    LONG lines = 0;
    LONG bytes = 0;
    const WORD first = static_cast<WORD>(m_ReqEditor.rect.nFirstNetwork);
    const WORD last = static_cast<WORD>(m_ReqEditor.rect.nLastNetwork);
    // The counter is wider than WORD on purpose: with last at 0xFFFF a WORD would wrap to 0 and
    // the loop would not end.
    for (DWORD index = first; index <= last; ++index)
    {
        PdNetwork* pNetwork = nullptr;
        if (g_PouDataMgr.GetNetwork(m_ReqEditor.pou, static_cast<WORD>(index), pNetwork) < 0 || pNetwork == nullptr)
            continue;
        PdInstructionList& list = pNetwork->GetCompInsts();
        const LONG netBytes = list.MapStatusDataOffsets();
        const LONG netLines = static_cast<LONG>(list.GetSize());
        // An oversized network is passed over only while the window is still empty. Later ones
        // must end the window, since the lines read form one unbroken run from m_nExeStartLine.
        if ((netLines > m_nTotalLines || netBytes > m_nTotalBuffer) && m_ReqEditor.nInWindow == 0)
        {
            ++m_ReqEditor.nBefore;
            continue;
        }
        lines += netLines;
        bytes += netBytes;
        if (lines > m_nTotalLines || bytes > m_nTotalBuffer)
            break;
        if (m_ReqEditor.nInWindow == 0)
            m_nExeStartLine = pNetwork->GetExeBaseOffset();
        ++m_ReqEditor.nInWindow;
        m_nExeLineCount += netLines;
    }
}

void PdStatusLoopMgr::CalculateSTLStatusLines()
{
    m_ReqEditor.nBefore = 0;
    m_ReqEditor.nInWindow = 0;
    LONG bytes = 0;
    const WORD first = static_cast<WORD>(m_ReqEditor.rect.nFirstNetwork);
    const WORD last = static_cast<WORD>(m_ReqEditor.rect.nLastNetwork);
    for (DWORD index = first; index <= last; ++index)
    {
        int firstLine = 0;
        PdNetwork* pNetwork = nullptr;
        if (g_PouDataMgr.GetNetwork(m_ReqEditor.pou, static_cast<WORD>(index), pNetwork) < 0 || pNetwork == nullptr)
            continue;
        if (index == first)
        {
            firstLine = m_ReqEditor.nStlFirst;
            // Only the first network starts part way in: a base offset of 200 and a first line of
            // 10 make the read start at 210.
            m_nExeStartLine = pNetwork->GetExeBaseOffset() + firstLine;
        }
        PdInstructionList& list = pNetwork->GetCompInsts();
        const int count = static_cast<int>(list.GetSize());
        if (count == 0)
        {
            // A network without instructions takes no lines but still counts, so that the
            // count-down in StoreAndColor stays in step with the networks.
            ++m_ReqEditor.nInWindow;
            continue;
        }
        int lastLine = index == last ? m_ReqEditor.nStlLast : count - 1;
        const LONG left = m_nTotalLines - m_nExeLineCount;
        // The range is inclusive, hence the minus one: with 20 lines left and firstLine 0,
        // lastLine becomes 19.
        if (left < lastLine - firstLine + 1)
            lastLine = left + firstLine - 1;
        const int asked = lastLine;
        // The call may lower lastLine to what fits the bytes passed, which are the buffer less
        // what is used and 6 more. A buffer of 200 with 50 used leaves 144. A result of 0 means
        // nothing fitted.
        const LONG result = list.MapStatusDataOffsets(firstLine, lastLine, m_nTotalBuffer - bytes - 6);
        if (result == 0)
            break;
        bytes += result;
        m_nExeLineCount += lastLine - firstLine + 1;
        ++m_ReqEditor.nInWindow;
        if (lastLine < asked)
        {
            // The shortened end is kept in the request, because StoreAndColor computes the line
            // count of the last network from it.
            m_ReqEditor.nStlLast = lastLine;
            break;
        }
    }
}

void PdStatusLoopMgr::GetEdtEOSRequests()
{
    const WORD first = static_cast<WORD>(m_ReqEditor.rect.nFirstNetwork);
    const WORD last = static_cast<WORD>(m_ReqEditor.rect.nLastNetwork);
    for (DWORD index = first; index <= last; ++index)
    {
        PdNetwork* pNetwork = nullptr;
        if (g_PouDataMgr.GetNetwork(m_ReqEditor.pou, static_cast<WORD>(index), pNetwork) < 0 || pNetwork == nullptr)
            continue;
        pNetwork->GetCompInsts().GetStatusRequests(m_EdtDirect, m_EdtStrings, 0, 0xFFFF);
    }
}

void PdStatusLoopMgr::GetExeUnrecordedRequests()
{
    m_ExeUnrecorded.RemoveAll();
    if (m_nExeLineCount == 0)
        return;
    const WORD first = static_cast<WORD>(m_ReqEditor.rect.nFirstNetwork);
    const WORD last = static_cast<WORD>(m_ReqEditor.rect.nLastNetwork);
    for (DWORD index = first; index <= last; ++index)
    {
        PdNetwork* pNetwork = nullptr;
        if (g_PouDataMgr.GetNetwork(m_ReqEditor.pou, static_cast<WORD>(index), pNetwork) < 0 || pNetwork == nullptr)
            continue;
        pNetwork->GetCompInsts().GetUnrecordedRequests(m_ExeUnrecorded);
    }
}

void PdStatusLoopMgr::CombineLists(PdEosTree& direct, PdEosTree& strings)
{
    direct.RemoveAll();
    strings.RemoveAll();
    // The copied values still refer to whatever buffer the source tree was packed for.
    // PackAddresses gives every node a new value, so it must run before the combined list is used.
    auto add = [](PdEosTree& to, const PdEosTree& from)
    {
        for (auto* pNode = from.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
            to.SetAt(pNode->key, pNode->value);
    };
    add(direct, m_ChtDirect);
    add(strings, m_ChtStrings);
    add(direct, m_EdtDirect);
    add(strings, m_EdtStrings);
}

// Makes one read entry of neighbouring addresses and leaves in each node where its data will be:
// the entry's pointer, the byte offset in it, the bit and the length. An offset of -1 marks an
// address that has an entry to itself. The tree's order decides what can be joined, as only the
// latest entry is tried.
int PdStatusLoopMgr::PackAddresses(PdEosTree& list, PdMemBuffer& buffer)
{
    if (list.GetCount() == 0)
        return 0;
    buffer.clear();
    // Every payload points into the buffer: it must not move once the first is set.
    buffer.reserve(static_cast<size_t>(list.GetCount()));
    PdEosTree::SNode* pFirstOfEntry = nullptr;
    bool bJoined = false;
    for (auto* pNode = list.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
    {
        const ADDRESS_STRUCT& address = pNode->key;
        const sCOMMZel_MEM_STRUCT request = ComConvert(address);
        const DWORD area = request.m_sAddress.m_dwMemoryArea;
        const bool bBit = address.m_eSize == OPSIZE_BIT;
        if (!buffer.empty() && !ReadsAlone(area) && buffer.back().m_sAddress.m_dwMemoryArea == area)
        {
            sCOMMZel_MEM_STRUCT& entry = buffer.back();
            const LONG difference = request.m_sAddress.m_nByteOffset - entry.m_sAddress.m_nByteOffset;
            // The distance is measured from the start of the entry: 10 and 14 give 4, while 10 and
            // 51 give 41 and start a new entry. A negative distance cannot be expressed as an
            // offset into the entry and also starts one.
            if (difference >= 0 && difference <= 40)
            {
                // The entry was made for one address in its own type. With a second one it becomes
                // a byte read, and the node of the first address is rewritten to match. A bit at
                // bit offset 83 has to be picked out as bit 3, since 83 % 8 is 3.
                if (!bJoined)
                {
                    const ADDRESS_STRUCT& firstAddress = pFirstOfEntry->key;
                    entry.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
                    entry.m_sAddress.m_nBitOffset = 0;
                    entry.m_nNumberOfAddr = SysConvert(firstAddress.m_eSize);
                    entry.m_nDataLength = entry.m_nNumberOfAddr;
                    const LONG firstBit =
                        firstAddress.m_eSize == OPSIZE_BIT ? static_cast<LONG>(firstAddress.m_ulOffset % 8) : -1;
                    pFirstOfEntry->value = EOS_STATUS_DATA{&entry.m_pData, 0, firstBit, LengthOf(entry)};
                    bJoined = true;
                }
                pNode->value = EOS_STATUS_DATA{&entry.m_pData, difference, bBit ? request.m_sAddress.m_nBitOffset : -1,
                                               LengthOf(entry)};
                // The larger end wins, as an address may lie inside what is already covered. A
                // request of 2 bytes at distance 4 needs at least 6, and an entry already 8 long
                // stays at 8.
                entry.m_nNumberOfAddr = std::max(entry.m_nNumberOfAddr, difference + request.m_nDataLength);
                entry.m_nDataLength = entry.m_nNumberOfAddr;
                continue;
            }
        }
        buffer.push_back(request);
        sCOMMZel_MEM_STRUCT& entry = buffer.back();
        entry.m_pData = nullptr;
        pNode->value = EOS_STATUS_DATA{&entry.m_pData, -1, -1, LengthOf(entry)};
        pFirstOfEntry = pNode;
        bJoined = false;
    }
    return static_cast<int>(buffer.size());
}

// Prepares the second read for strings. It has to run after the direct data has arrived, since the
// lengths are unpacked from that data through the nodes of direct.
int PdStatusLoopMgr::UpdateAddresses(PdEosTree& strings, const PdEosTree& direct, PdMemBuffer& buffer)
{
    if (strings.GetCount() == 0)
        return 0;
    buffer.clear();
    buffer.reserve(static_cast<size_t>(strings.GetCount()));
    for (auto* pNode = strings.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
    {
        sCOMMZel_MEM_STRUCT request = ComConvert(pNode->key);
        EOS_STATUS_DATA lengthData;
        if (direct.Lookup(pNode->key, lengthData))
        {
            // A string is its length byte and then its characters: the direct read gave the
            // length, the second read takes the characters behind it.
            BYTE extra = 0;
            const DWORD length = PdEosStatBase::UnpackStatusData(lengthData, pNode->key, extra);
            request.m_nNumberOfAddr = static_cast<LONG>(length);
            request.m_nDataLength = static_cast<LONG>(length);
            request.m_sAddress.m_nByteOffset += 1;
        }
        // An empty string needs no second read, so it gets no entry; the buffer can therefore hold
        // fewer entries than the tree has nodes.
        if (request.m_nNumberOfAddr == 0)
            continue;
        request.m_pData = nullptr;
        buffer.push_back(request);
        sCOMMZel_MEM_STRUCT& entry = buffer.back();
        pNode->value = EOS_STATUS_DATA{&entry.m_pData, -1, -1, LengthOf(entry)};
    }
    return static_cast<int>(buffer.size());
}

// Reads the entries in order, with as many per transmission as the server takes; nRead says how
// far to move on. On a cancelled read bCancelled is set and the entries not reached have no data,
// so the caller must test it as well as the status.
LONG PdStatusLoopMgr::ReadComm(IPdOnlineLink* pLink, PdMemBuffer& buffer, bool& bCancelled)
{
    if (bCancelled || buffer.empty())
        return 0;
    const sCOMMZel_NETWORK_INFO dest = ThreadDestination();
    size_t current = 0;
    HRESULT hr = 0;
    while (current < buffer.size())
    {
        int nRead = 0;
        int nBytes = 0;
        hr = pLink->SingleTransmitRead(dest, &buffer[current], static_cast<int>(buffer.size() - current), &nRead,
                                       &nBytes);
        if (hr == eCOMMZel_WARNING_MORE_DATA_TO_READ)
        {
            // The entry did not fit one transmission: collect it piece by piece.
            sCOMMZel_MEM_STRUCT& entry = buffer[current];
            std::vector<BYTE> collected;
            LONG got = std::min<LONG>(nBytes, entry.m_nDataLength);
            if (entry.m_pData != nullptr && got > 0)
                collected.assign(entry.m_pData, entry.m_pData + got);
            CoTaskMemFree(entry.m_pData);
            entry.m_pData = nullptr;
            while (hr == eCOMMZel_WARNING_MORE_DATA_TO_READ &&
                   static_cast<LONG>(collected.size()) < entry.m_nDataLength)
            {
                // Each piece asks for the rest behind what has arrived. For an entry of 300 bytes
                // with 200 received, the next piece starts 200 bytes further on and asks for 100.
                sCOMMZel_MEM_STRUCT piece = entry;
                const LONG done = static_cast<LONG>(collected.size());
                piece.m_nNumberOfAddr -= done;
                piece.m_nDataLength -= done;
                piece.m_sAddress.m_nByteOffset += done;
                piece.m_pData = nullptr;
                int pieceRead = 0;
                int pieceBytes = 0;
                hr = pLink->SingleTransmitRead(dest, &piece, 1, &pieceRead, &pieceBytes);
                const LONG take = std::min<LONG>(pieceBytes, piece.m_nDataLength);
                if (piece.m_pData != nullptr && take > 0)
                    collected.insert(collected.end(), piece.m_pData, piece.m_pData + take);
                CoTaskMemFree(piece.m_pData);
                if (take <= 0)
                    break; // no progress: never loop on an answer that brings nothing
            }
            if (hr >= 0 || hr == eCOMMZel_WARNING_MORE_DATA_TO_READ)
            {
                // The pieces are joined into one block of task memory, because FreeEOSBuffer
                // releases entries with CoTaskMemFree. At least one byte is requested so that null
                // can only mean no memory.
                entry.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(collected.size() ? collected.size() : 1));
                if (entry.m_pData == nullptr)
                    return eCOMMZel_ERROR_OUT_MEMORY;
                if (!collected.empty())
                    std::memcpy(entry.m_pData, collected.data(), collected.size());
                // The length becomes what was really received. The tree nodes hold a pointer to
                // this field, so they see the shorter length too.
                entry.m_nDataLength = static_cast<LONG>(collected.size());
                if (hr == eCOMMZel_WARNING_MORE_DATA_TO_READ)
                    hr = 0;
            }
            nRead = 1;
        }
        if (hr < 0)
            return hr;
        if (nRead <= 0)
            nRead = 1; // a server that reports no progress must not make the read loop
        current += static_cast<size_t>(nRead);
        // A region change is looked at only between transmissions and not after the last one, so a
        // read that is complete is not thrown away.
        if (current < buffer.size() && (m_ChartRegion.IsSet() || m_EditorEOSRegion.IsSet()))
        {
            bCancelled = true;
            return hr;
        }
    }
    return hr;
}

void PdStatusLoopMgr::FreeEOSBuffer(PdMemBuffer& buffer)
{
    for (sCOMMZel_MEM_STRUCT& entry : buffer)
    {
        CoTaskMemFree(entry.m_pData);
        // The entries stay and the nodes still point at m_pData, so null has to replace the freed
        // address. It also lets the buffer be freed twice, as CoTaskMemFree accepts null.
        entry.m_pData = nullptr;
    }
}

// Pairs the entries by index, so both buffers must be packed from the same addresses in the same
// order. The data is duplicated rather than shared, because each buffer frees its own.
void PdStatusLoopMgr::CopyData(const PdMemBuffer& source, PdMemBuffer& target)
{
    const size_t count = std::min(source.size(), target.size());
    for (size_t i = 0; i < count; ++i)
    {
        CoTaskMemFree(target[i].m_pData);
        target[i].m_pData = nullptr;
        target[i].m_lErrorCode = source[i].m_lErrorCode;
        if (source[i].m_pData == nullptr || source[i].m_nDataLength <= 0)
            continue;
        target[i].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(source[i].m_nDataLength)));
        if (target[i].m_pData == nullptr)
            continue;
        std::memcpy(target[i].m_pData, source[i].m_pData, static_cast<size_t>(source[i].m_nDataLength));
        target[i].m_nDataLength = source[i].m_nDataLength;
    }
}

void PdStatusLoopMgr::UpdateList(const PdEosTree& direct)
{
    m_CurDirect.RemoveAll();
    for (auto* pNode = direct.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
        m_CurDirect.SetAt(pNode->key, pNode->value);
    FreeEOSBuffer(m_CurDirectBuf);
    // The clear is needed here because PackAddresses returns at once for an empty list and would
    // leave the old entries behind.
    m_CurDirectBuf.clear();
    // The nodes copied above still point into the other tree's buffer. Packing again points them
    // at m_CurDirectBuf, whose entries hold no data until it is copied in.
    PackAddresses(m_CurDirect, m_CurDirectBuf);
}

void PdStatusLoopMgr::UpdateStringList(const PdEosTree& strings)
{
    m_CurStrings.RemoveAll();
    for (auto* pNode = strings.GetStartNode(); pNode != nullptr; pNode = PdEosTree::NextNode(pNode))
        m_CurStrings.SetAt(pNode->key, pNode->value);
    FreeEOSBuffer(m_CurStringBuf);
    m_CurStringBuf.clear();
    // The string lengths are taken from m_CurDirect, so m_CurDirectBuf must already have its data
    // when this is called.
    UpdateAddresses(m_CurStrings, m_CurDirect, m_CurStringBuf);
}

// Notes the networks that lose their status when the editor moves on. Going from networks 3 to 8
// to networks 5 to 10 of the same block records 3 and 4; a change of block records all of 3 to 8.
// It compares with m_AppEditor, so it must run before next is applied.
void PdStatusLoopMgr::RecordNetworksToClean(const EditorRegion& next, bool bExeThread)
{
    const EditorRegion& previous = m_AppEditor;
    if (previous.pou.type == PD_IDTYPE_NONE)
        return;
    m_CleanPou = previous.pou;
    const WORD first = static_cast<WORD>(previous.rect.nFirstNetwork);
    const WORD last = static_cast<WORD>(previous.rect.nLastNetwork);
    if (first == kNoRegion)
        return;
    const bool bPouChanged = !SameId(previous.pou, next.pou);
    // In a statement list the line window can move inside a network that stays visible, so every
    // network of the old region is recorded.
    const bool bStl = bExeThread && m_hStl.load() != nullptr;
    for (DWORD index = first; index <= last; ++index)
    {
        const bool bOutside = static_cast<WORD>(next.rect.nFirstNetwork) == kNoRegion ||
                              static_cast<LONG>(index) < next.rect.nFirstNetwork ||
                              static_cast<LONG>(index) > next.rect.nLastNetwork;
        if (!bPouChanged && !bOutside && !bStl)
            continue;
        const LONG firstLine = bExeThread && index == first ? previous.nStlFirst : 0;
        const LONG lastLine = bExeThread && index == last ? previous.nStlLast : 0;
        m_CleanNetworks.push_back({static_cast<LONG>(index), firstLine, lastLine});
    }
}

void PdStatusLoopMgr::RecordChartRowsToClean(const ChartRegion& next)
{
    const ChartRegion& previous = m_AppChart;
    if (previous.chart.type == PD_IDTYPE_NONE)
        return;
    const bool bChanged = !SameId(previous.chart, next.chart);
    LONG firstCounted = -1;
    LONG lastCounted = -1;
    for (LONG row = previous.nFirst; row <= previous.nLast; ++row)
    {
        if (!bChanged && row >= next.nFirst && row <= next.nLast)
            continue;
        if (firstCounted < 0)
            firstCounted = row;
        lastCounted = row;
    }
    Pd_ID id = previous.chart;
    // One record spans from the first to the last dropped row, so it can include rows that stay: 0
    // to 9 followed by 3 to 5 records 0 to 9. CHTStoreStatus cleans before it stores, which gives
    // the kept rows their values again.
    m_CleanCharts.push_back({id, firstCounted < 0 ? 0 : firstCounted, lastCounted < 0 ? 0 : lastCounted});
}
