// PdDialogMgr: the online dialogs' options and their one-shot controller operations.
#include "Datawarden/PdDialogMgr.h"

#include <Objkeep/PdPrjObjMgr.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/Regcommon.h>
#include <Sysbase/PdProject.h>
#include <Sysbase/PdProjectList.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

// Keeps one options record per dialog and hands it in and out by dialog id through untyped
// buffers. Reading the clear, compare or clock record first refreshes its destination and device
// type from the open project. Storing the clear record also runs the clear on the controller when
// one of its flags is set. The controller operations share one online link, opened on first use,
// and return its status, where a negative value means failure. Blocks returned by the link are
// copied to the caller's buffer and then freed here.
PdDialogMgr g_DialogMgr;

namespace
{

// Indexed by DIALOG_ID; 0 stands for an id without options. These are the sizes reported to
// callers, while buffers are checked against the sizeof of the C++ records in RecordCapacity, so
// the two must not be mixed up when allocating.
constexpr WORD kRecordSizes[DIALOG_ID_COUNT] = {88, 76, 0, 10, 4, 64, 0, 128, 0};

bool HasOptions(DIALOG_ID id)
{
    return id != DIALOG_ID_2 && id != DIALOG_ID_6 && id != DIALOG_ID_8;
}

// The least buffer size for each id, taken from the type that the get and set switches cast the
// buffer to. A new record type needs its case here as well as in both switches.
size_t RecordCapacity(DIALOG_ID id)
{
    switch (id)
    {
    case DIALOG_ID_CLEAR: return sizeof(CLEAR_DLG_OPTIONS);
    case DIALOG_ID_COMPARE: return sizeof(COMPARE_DLG_OPTIONS);
    case DIALOG_ID_3: return sizeof(DLG3_OPTIONS);
    case DIALOG_ID_SCANS: return sizeof(LONG);
    case DIALOG_ID_CLOCK: return sizeof(CLOCK_DLG_OPTIONS);
    case DIALOG_ID_7: return sizeof(DLG7_OPTIONS);
    default: return 0;
    }
}

// Copies a block handed out by the connection server into the caller's buffer, when it fits;
// the server's block is freed in every case.
LONG CopyOut(HRESULT hr, BYTE* pData, int nReturned, BYTE* pBuffer, size_t capacity, int& nBytes)
{
    // Set even when the copy is refused, so the caller can learn the size needed: 120 bytes
    // returned for a capacity of 100 give SC_DLG_BUFFER_SMALL, nBytes = 120 and an untouched
    // buffer.
    nBytes = nReturned;
    LONG result = hr;
    // A failed call or an empty block copies nothing and passes hr on. The test for more than 0
    // also keeps the cast to size_t below from turning a negative count into a huge one.
    if (hr >= 0 && nReturned > 0)
    {
        if (pBuffer == nullptr || static_cast<size_t>(nReturned) > capacity)
            result = SC_DLG_BUFFER_SMALL;
        else if (pData != nullptr)
            std::memcpy(pBuffer, pData, static_cast<size_t>(nReturned));
    }
    // Ownership of the block passes to this function, so callers must not use or free pData
    // afterwards. A null pointer is allowed here.
    CoTaskMemFree(pData);
    return result;
}

} // namespace

PdDialogMgr::PdDialogMgr(const PdDialogMgr& other)
{
    *this = other;
}

// m_pLink is not taken over: a copy-constructed manager opens its own link when it first needs
// one, and an assigned one keeps the link it has.
PdDialogMgr& PdDialogMgr::operator=(const PdDialogMgr& other)
{
    if (this == &other)
        return *this;
    m_Clear = other.m_Clear;
    m_Compare.destination = other.m_Compare.destination;
    m_Compare.bProgram = other.m_Compare.bProgram;
    m_Compare.bData = other.m_Compare.bData;
    m_Compare.bSystem = other.m_Compare.bSystem;
    m_Compare.bRecipes = other.m_Compare.bRecipes;
    m_Compare.bDataLogs = other.m_Compare.bDataLogs;
    // An empty device type does not overwrite a known one: "A" assigned from "" stays "A". This is
    // why the compare record is copied field by field.
    if (!other.m_Compare.deviceType.IsEmpty())
        m_Compare.deviceType = other.m_Compare.deviceType;
    m_Dlg3 = other.m_Dlg3;
    m_nScans = other.m_nScans;
    m_Clock = other.m_Clock;
    m_Dlg7 = other.m_Dlg7;
    m_nTrailing = other.m_nTrailing;
    return *this;
}

// An id outside the table gives 0, the same answer as an id without options.
WORD PdDialogMgr::RecordSize(DIALOG_ID id)
{
    return id >= 0 && id < DIALOG_ID_COUNT ? kRecordSizes[id] : 0;
}

// Opens the link on the first call and reuses it afterwards. A null result comes with the reason
// in status, and because m_pLink is then still empty, the next call tries again.
IPdOnlineLink* PdDialogMgr::Link(LONG& status)
{
    status = 0;
    if (!m_pLink)
        status = PdOpenOnlineLink(m_pLink);
    return m_pLink.get();
}

// Fills dest with the project's remote address, then asks the project for the device type at that
// address. Without an open project it succeeds and leaves deviceType as it was. The version is
// needed only for the call and is dropped.
LONG PdDialogMgr::RefreshDestination(PdNetworkInfo& dest, CString& deviceType)
{
    PdPrjObjMgr prj;
    if (const LONG status = prj.GetCommRemoteAddress(dest); status < 0)
        return status;
    dest.UpdateProcessId();
    if (g_pProject == nullptr)
        return 0;
    CString version;
    return g_pProject->GetActualDeviceType(dest.GetInfo(), deviceType, version);
}

// The buffer must hold a constructed record of the id's type, not raw bytes, because the records
// are assigned into it and some contain a CString. The checks run in a fixed order: id range, null
// pointers, id without options, capacity.
LONG PdDialogMgr::GetDialogOptions(DIALOG_ID id, WORD* pSize, void* pBuffer, size_t capacity)
{
    if (id < 0 || id >= DIALOG_ID_COUNT)
        return SC_DLG_ID_RANGE;
    if (pSize == nullptr || pBuffer == nullptr)
        return SC_DLG_NULL_POINTER;
    if (!HasOptions(id))
        return SC_DLG_NO_OPTIONS;
    // The buffer must be the record of the id: a smaller one is never written.
    if (capacity < RecordCapacity(id))
        return SC_DLG_BUFFER_SMALL;
    *pSize = kRecordSizes[id];
    switch (id)
    {
    case DIALOG_ID_CLEAR:
    case DIALOG_ID_COMPARE:
    case DIALOG_ID_CLOCK:
    {
        // The three records share the refresh, so references pick the fields of the right one. The
        // refresh changes the stored record itself, and when it fails the buffer is not written.
        PdNetworkInfo& dest = id == DIALOG_ID_CLEAR     ? m_Clear.destination
                              : id == DIALOG_ID_COMPARE ? m_Compare.destination
                                                        : m_Clock.destination;
        CString& type = id == DIALOG_ID_CLEAR ? m_Clear.deviceType
                        : id == DIALOG_ID_COMPARE ? m_Compare.deviceType
                                                  : m_Clock.deviceType;
        if (const LONG status = RefreshDestination(dest, type); status < 0)
            return status;
        if (id == DIALOG_ID_CLOCK)
        {
            // Stays 0 when there are no common user settings, which then counts as "not 1" below.
            LONG time = 0;
            if (CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser())
                time = pCommon->m_Common.m_Regional.m_Time.GetValue();
            // The two flags are always opposite: a setting of 1 gives 1 and 0, any other value
            // gives 0 and 1.
            m_Clock.bFlag1 = time == 1 ? 1 : 0;
            m_Clock.bFlag2 = time == 1 ? 0 : 1;
        }
        // A caller may pass the manager's own record as the buffer; it is already refreshed, so
        // the copy is skipped.
        if (id == DIALOG_ID_CLEAR && pBuffer != &m_Clear)
            *static_cast<CLEAR_DLG_OPTIONS*>(pBuffer) = m_Clear;
        else if (id == DIALOG_ID_COMPARE && pBuffer != &m_Compare)
        {
            auto& out = *static_cast<COMPARE_DLG_OPTIONS*>(pBuffer);
            // The stored type is noted before the assignment, and an empty one is then cleared in
            // the buffer explicitly, so the caller does not see a device type left over from an
            // earlier use of the buffer.
            const CString text = m_Compare.deviceType;
            out = m_Compare;
            if (text.IsEmpty())
                out.deviceType.Empty();
        }
        else if (id == DIALOG_ID_CLOCK && pBuffer != &m_Clock)
            *static_cast<CLOCK_DLG_OPTIONS*>(pBuffer) = m_Clock;
        return 0;
    }
    case DIALOG_ID_3:
        *static_cast<DLG3_OPTIONS*>(pBuffer) = m_Dlg3;
        return 0;
    case DIALOG_ID_SCANS:
        *static_cast<LONG*>(pBuffer) = m_nScans;
        return 0;
    case DIALOG_ID_7:
        *static_cast<DLG7_OPTIONS*>(pBuffer) = m_Dlg7;
        return 0;
    default:
        return SC_DLG_NO_OPTIONS;
    }
}

// Stores the record and, for the clear dialog only, acts on it at once. The first parameter is not
// used.
LONG PdDialogMgr::SetDialogOptions(const CString&, DIALOG_ID id, const void* pBuffer, size_t capacity)
{
    if (id < 0 || id >= DIALOG_ID_COUNT)
        return SC_DLG_ID_RANGE;
    if (pBuffer == nullptr)
        return SC_DLG_NULL_POINTER;
    PdNetworkInfo dest;
    PdPrjObjMgr prj;
    prj.GetCommRemoteAddress(dest);
    dest.UpdateProcessId();
    if (!HasOptions(id))
        return SC_DLG_NO_OPTIONS;
    if (capacity < RecordCapacity(id))
        return SC_DLG_BUFFER_SMALL;
    switch (id)
    {
    case DIALOG_ID_CLEAR:
        if (pBuffer != &m_Clear)
            m_Clear = *static_cast<const CLEAR_DLG_OPTIONS*>(pBuffer);
        // The options are stored before the clear runs, so they stay stored if it fails. The clear
        // goes to dest, read from the project above, not to the destination in the record.
        if (m_Clear.bClearProgram || m_Clear.bClearData || m_Clear.bClearSystem)
            return ExecuteClear(dest);
        return 0;
    case DIALOG_ID_COMPARE:
        if (pBuffer != &m_Compare)
            m_Compare = *static_cast<const COMPARE_DLG_OPTIONS*>(pBuffer);
        return 0;
    case DIALOG_ID_3:
        m_Dlg3 = *static_cast<const DLG3_OPTIONS*>(pBuffer);
        return 0;
    case DIALOG_ID_SCANS:
        m_nScans = *static_cast<const LONG*>(pBuffer);
        return 0;
    case DIALOG_ID_CLOCK:
        if (pBuffer != &m_Clock)
            m_Clock = *static_cast<const CLOCK_DLG_OPTIONS*>(pBuffer);
        return 0;
    case DIALOG_ID_7:
        m_Dlg7 = *static_cast<const DLG7_OPTIONS*>(pBuffer);
        return 0;
    default:
        return SC_DLG_NO_OPTIONS;
    }
}

// With all three flags set, a single request with type 0 covers everything. Otherwise each chosen
// part gets its own request in the order program, data, system, and the first failure stops the
// rest. Program and system, for example, give (8, 1) and then (11, 0); if the first fails, the
// system block is not touched.
LONG PdDialogMgr::ExecuteClear(const PdNetworkInfo& dest)
{
    if (m_Clear.bClearProgram && m_Clear.bClearData && m_Clear.bClearSystem)
        return ClearBlock(dest, 0, 1);
    if (m_Clear.bClearProgram)
        if (const LONG status = ClearBlock(dest, 8, 1); status < 0)
            return status;
    if (m_Clear.bClearData)
        if (const LONG status = ClearBlock(dest, 10, 1); status < 0)
            return status;
    if (m_Clear.bClearSystem)
        if (const LONG status = ClearBlock(dest, 11, 0); status < 0)
            return status;
    return 0;
}

LONG PdDialogMgr::ClearBlock(const PdNetworkInfo& dest, LONG blockType, LONG blockNumber)
{
    LONG status = 0;
    IPdOnlineLink* pLink = Link(status);
    if (pLink == nullptr)
        return status;
    return pLink->ClearBlock(dest.GetInfo(), blockType, blockNumber);
}

LONG PdDialogMgr::UploadBlock(const PdNetworkInfo& dest, LONG blockType, LONG blockNumber, LONG blockStatus,
                              BYTE* pBuffer, size_t capacity, int& nBytes)
{
    // Cleared first, so the caller reads 0 bytes when the link cannot be opened.
    nBytes = 0;
    LONG status = 0;
    IPdOnlineLink* pLink = Link(status);
    if (pLink == nullptr)
        return status;
    BYTE* pData = nullptr;
    int nReturned = 0;
    const HRESULT hr = pLink->UploadBlock(dest.GetInfo(), blockType, blockNumber, blockStatus, &pData, &nReturned);
    // The result goes through CopyOut on failure as well, so that a block handed out along with an
    // error is still freed.
    return CopyOut(hr, pData, nReturned, pBuffer, capacity, nBytes);
}

LONG PdDialogMgr::GatherExecutionStatus(const PdNetworkInfo& dest, BYTE* pBuffer, size_t capacity, int& nBytes)
{
    nBytes = 0;
    LONG status = 0;
    IPdOnlineLink* pLink = Link(status);
    if (pLink == nullptr)
        return status;
    BYTE* pData = nullptr;
    int nReturned = 0;
    const HRESULT hr = pLink->GatherExecutionStatus(dest.GetInfo(), &pData, &nReturned);
    return CopyOut(hr, pData, nReturned, pBuffer, capacity, nBytes);
}

LONG PdDialogMgr::Authorize(const PdNetworkInfo& dest, const CString& password)
{
    LONG status = 0;
    IPdOnlineLink* pLink = Link(status);
    if (pLink == nullptr)
        return status;
    // Starts as zeros, so a shorter password is padded: 4 characters are followed by 5 zero bytes.
    // The length limit keeps the copy inside the array.
    char bytes[9] = {};
    const int length = std::min(password.GetLength(), 9);
    std::memcpy(bytes, password.GetString(), static_cast<size_t>(length));
    const HRESULT hr = pLink->Authorize(dest.GetInfo(), bytes);
    // Wipes the local copy of the password once the call is done. A plain memset on a buffer that
    // is not read again could be removed by the optimiser. The caller's CString is not affected.
    explicit_bzero(bytes, sizeof(bytes));
    return hr;
}
