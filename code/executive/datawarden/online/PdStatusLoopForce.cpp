// PdStatusLoopMgr: writing and forcing values in the controller, and the forced list.
#include "Datawarden/online/PdStatusLoopMgr.h"

#include <Datawarden/documents/PdChtDataMgr.h>
#include <Datawarden/documents/PdDataMgrGlobal.h>
#include <Datawarden/network/PdFbdDataMgr.h>
#include <Datawarden/network/PdLadderMgr.h>
#include <Objkeep/PdChtObjMgr.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/status/PdStatBase.h>
#include <Sysbase/code/PdTypeConvert.h>
#include <win/TaskMem.h>

#include <cstring>

namespace
{

// Marks carried in a chart row's flags. UnforceAddress translates the forced, indirect and partial
// ones into the operand bits 0x10, 0x40 and 0x20 that Unforce tests, so the two sets must be kept
// in step.
constexpr CHT_FLAGS kFlagForced = 0x04;
constexpr CHT_FLAGS kFlagIndirect = 0x08;
constexpr CHT_FLAGS kFlagPartial = 0x10;
constexpr CHT_FLAGS kFlagReadValid = 0x20;
constexpr CHT_FLAGS kFlagNewOrForced = 0x80;
// The row's address is used wrongly (0x01) or names no symbol (0x02); its New Value does not
// fit the address (0x40).
constexpr CHT_FLAGS kFlagIllegalUse = 0x01;
constexpr CHT_FLAGS kFlagUndefined = 0x02;
constexpr CHT_FLAGS kFlagWriteMisfit = 0x40;
// The refusals of a value typed for an operand, as the value parser gives them to the program
// editor's write: a text that is no value, a value larger than the operand holds.
constexpr LONG SC_VALUE_UNREADABLE = ZelResult(0xA0000029);
constexpr LONG SC_VALUE_TOO_LARGE = ZelResult(0xA0000024);

// Why a chart row's New Value cannot be written, 0 when it can be: a text that is no value and
// a value too large for the address are refused as the program editor's write refuses them, a
// row whose address cannot be written (or that is being forced) as blocked.
LONG RowWriteRefusal(const PdStatus& value)
{
    // The order of the tests decides which refusal wins when several apply: a row flagged both as
    // misfit and as forced (0xC0) is reported as too large, not as blocked.
    const CHT_FLAGS flags = value.GetFlags();
    if ((flags & (kFlagIllegalUse | kFlagUndefined)) != 0)
        return SC_SL_ROW_BLOCKED;
    // Rows in string format are exempt, since their text is sent as it stands and need not parse
    // as a number. Text of size zero is not a syntax refusal either.
    if (value.IsWriteIllegalSyntax() && value.GetStatusFormat() != STATUS_FORMAT_STRING &&
        value.GetStrWrite().GetSize() > 0)
        return SC_VALUE_UNREADABLE;
    if ((flags & kFlagWriteMisfit) != 0)
        return SC_VALUE_TOO_LARGE;
    if ((flags & kFlagNewOrForced) != 0)
        return SC_SL_ROW_BLOCKED;
    return 0;
}
constexpr DWORD kOperandForced = 0x10;
// The union of 0x10 (forced itself), 0x20 (partially) and 0x40 (indirectly), as UnforceAddress
// sets them.
constexpr DWORD kOperandAnyForce = 0x70;
// Compared with m_nForcedNonIO, which leaves input and output bits out, so those do not use up the
// limit.
constexpr int kMaxNonIOForces = 16;

// The request's data in task memory (the request owns them until the call is done).
struct RequestData
{
    explicit RequestData(sCOMMZel_MEM_STRUCT& request) : m_Request(request) {}
    // Runs on every way out of SetMemory, including early error returns. Callees such as Forcing
    // may therefore read the buffer but must not free or keep it.
    ~RequestData()
    {
        CoTaskMemFree(m_Request.m_pData);
        m_Request.m_pData = nullptr;
    }
    // Copies the bytes into a new buffer and sets the data length to match. It does not free a
    // buffer assigned earlier, so call it once per request. On false the pointer is null and the
    // length is unchanged.
    bool Assign(const BYTE* pBytes, LONG length)
    {
        // At least one byte is requested, so a null result means only that the allocation failed,
        // even for a length of zero.
        m_Request.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(length > 0 ? length : 1)));
        if (m_Request.m_pData == nullptr)
            return false;
        if (length > 0)
            std::memcpy(m_Request.m_pData, pBytes, static_cast<size_t>(length));
        m_Request.m_nDataLength = length;
        return true;
    }
    sCOMMZel_MEM_STRUCT& m_Request;
};

} // namespace

// Translates the area code of a forced memory item reported by the controller. An unlisted code
// gives AREA_NONE and not an error, so the caller has no status to test.
MEMORY_AREA_MASK PdStatusLoopMgr::ConvertMemArea(DWORD area)
{
    switch (area)
    {
    case eCOMMZel_MEM_AREA_SD:
        return AREA_SD;
    case eCOMMZel_MEM_AREA_S:
        return AREA_S;
    case eCOMMZel_MEM_AREA_SM:
        return AREA_SM;
    case eCOMMZel_MEM_AREA_AI:
        return AREA_AI;
    case eCOMMZel_MEM_AREA_AQ:
        return AREA_AQ;
    case eCOMMZel_MEM_AREA_C:
        return AREA_C;
    case eCOMMZel_MEM_AREA_T:
        return AREA_T;
    case eCOMMZel_MEM_AREA_HC:
        return AREA_HC;
    case eCOMMZel_MEM_AREA_I:
        return AREA_I;
    case eCOMMZel_MEM_AREA_Q:
        return AREA_Q;
    case eCOMMZel_MEM_AREA_M:
        return AREA_M;
    case eCOMMZel_MEM_AREA_V:
        return AREA_V;
    default:
        return AREA_NONE;
    }
}

// Keeps only the width: WORD, INT, counter and timer values all become OPSIZE_WORD. Signedness is
// lost here, which is why ReadAllPLCForced picks the display format from the size alone.
OPERAND_SIZE PdStatusLoopMgr::ConvertMemType(LONG type)
{
    switch (type)
    {
    case eCOMMZel_MEM_TYPE_BOOL:
        return OPSIZE_BIT;
    case eCOMMZel_MEM_TYPE_BYTE:
    case eCOMMZel_MEM_TYPE_CHAR:
        return OPSIZE_BYTE;
    case eCOMMZel_MEM_TYPE_WORD:
    case eCOMMZel_MEM_TYPE_INT:
    case eCOMMZel_MEM_TYPE_C:
    case eCOMMZel_MEM_TYPE_T:
        return OPSIZE_WORD;
    case eCOMMZel_MEM_TYPE_DWORD:
    case eCOMMZel_MEM_TYPE_DINT:
    case eCOMMZel_MEM_TYPE_REAL:
    case eCOMMZel_MEM_TYPE_HC:
        return OPSIZE_DWORD;
    default:
        return OPSIZE_UNDEFINED;
    }
}

LONG PdStatusLoopMgr::ResolveAddress(const COperand& operand, ADDRESS_STRUCT& address) const
{
    // A symbol is the project's: it is looked up in the scope of the main program, which
    // every project has (the standard unit id names no unit, and a lookup in its scope fails).
    static const Pd_ID main(1000, 0, 0, GUID_NULL);
    return DM_GLOBAL_GetAddrStructFromOperand(operand, main, address);
}

// The map holds plain pointers to objects owned by m_ForcedValues, so it is emptied before the
// owners go. The count is reset with them, because ForceChecking measures the limit by it.
void PdStatusLoopMgr::ClearForced()
{
    m_Forced.RemoveAll();
    m_ForcedValues.clear();
    m_nForcedNonIO = 0;
}

// Stores its own copy of the value, so the caller may go on changing the one passed in, as Forcing
// does for each bit. It leaves m_nForcedNonIO alone: keeping the count right is the caller's job.
void PdStatusLoopMgr::ReplaceForced(const ADDRESS_STRUCT& address, const PdStatus& value)
{
    m_Forced.RemoveKey(address);
    // A replaced entry's old object stays owned until ClearForced, so a pointer looked up earlier
    // does not dangle. The map's pointers also survive growth of the container, since only the
    // unique_ptr moves, not the object.
    m_ForcedValues.push_back(std::make_unique<PdStatus>(value));
    m_Forced.SetAt(address, m_ForcedValues.back().get());
}

// Selecting the remote address first means a communication failure is reported ahead of an error
// in the operand's address. SetMemory makes the same selection again for callers that come to it
// directly.
LONG PdStatusLoopMgr::EDTWriteOrForce(PdStatus& value, eSET_MEMORY_TYPES type)
{
    if (const LONG status = SetCommRemoteAddress(true); status < 0)
        return status;
    return SetMemory(value, type);
}

// Resolves the address, applies the refusals, builds the data bytes in the order the controller
// expects, then hands the request to Forcing or writes it. The value itself is changed only on the
// force path, by Forcing.
LONG PdStatusLoopMgr::SetMemory(PdStatus& value, eSET_MEMORY_TYPES type)
{
    ADDRESS_STRUCT address;
    if (const LONG status = ResolveAddress(value.GetOperand(), address); status < 0)
        return status;
    // The controller takes no written value for an analog input, whichever door the value
    // comes through (a chart row, the program editor's operand, the Write dialog): it is
    // refused here, before anything is sent, with the way that does give it a value.
    if (type == eSET_MEMORY_WRITE && address.m_eArea == AREA_AI)
        return SC_SL_INPUT_WRITE;
    if (const LONG status = SetCommRemoteAddress(true); status < 0)
        return status;
    // Running needs both the mode and the running flag. A controller in RUN mode whose flag is 0
    // counts as not running, and an output is then refused unless outputs are enabled.
    const bool bRunning = m_nOpMode.load() == eCOMMZel_OPMODE_RUN && m_bPlcRunning.load() != 0;
    if (IsOutput(address) && !m_bOutputsEnabled && !bRunning)
        return SC_SL_OUTPUTS_DISABLED;
    // Checked before the request is built, so a refused force sends nothing and leaves the forced
    // list as it was.
    if (type == eSET_MEMORY_FORCE)
        if (const LONG status = ForceChecking(value, address); status < 0)
            return status;

    sCOMMZel_MEM_STRUCT request = ComConvert(address);
    RequestData data(request);
    if (value.GetStatusFormat() == STATUS_FORMAT_STRING)
    {
        const CByteArray& text = value.GetStrWrite();
        // The text is cut at 255 characters because its length must fit the single leading byte.
        // "AB" goes out as 02 41 42, with 3 as both the address count and the data length.
        const int length = std::min(text.GetSize(), 255);
        std::vector<BYTE> bytes(static_cast<size_t>(length) + 1);
        bytes[0] = static_cast<BYTE>(length);
        for (int i = 0; i < length; ++i)
            bytes[static_cast<size_t>(i) + 1] = text[i];
        request.m_nNumberOfAddr = length + 1;
        if (!data.Assign(bytes.data(), length + 1))
            return eCOMMZel_ERROR_OUT_MEMORY;
    }
    else
    {
        // With no New Value typed, the last reading is sent. ChartSetMemory relies on this to
        // force a row at its present value, and lets that through only when the reading is valid.
        DWORD number = value.IsWriteEmpty() ? value.GetRead() : value.GetWrite();
        BYTE bytes[4];
        LONG length = request.m_nDataLength;
        // Timers and counters take three bytes, a zero byte followed by the 16-bit value, low byte
        // first. The value 300 (0x012C) is shifted to 0x012C00 and sent as 00 2C 01.
        if (address.m_eArea == AREA_T || address.m_eArea == AREA_C)
        {
            if (value.GetStatusFormat() == STATUS_FORMAT_BIT)
                return SC_SL_TC_BIT_FORMAT;
            length = 3;
            number <<= 8;
            // Swaps the two value bytes so the characters go out in reading order: "AB" (0x4142),
            // shifted to 0x414200, becomes 0x424100 and is sent as 00 41 42.
            if (value.GetStatusFormat() == STATUS_FORMAT_ASCII)
                number = (number & 0xFF) | ((number & 0xFF00) << 8) | ((number & 0xFF0000) >> 8);
        }
        else if (value.GetStatusFormat() == STATUS_FORMAT_ASCII)
        {
            // Characters are sent as a run of single bytes, so the address count becomes the
            // number of bytes the operand occupies.
            request.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
            request.m_nNumberOfAddr = request.m_nDataLength;
            const LONG literalSize = value.GetWriteLiteral().m_eSize;
            // The loop below sends the low byte first, which would reverse the characters.
            // Reversing them here cancels that: 0x41424344 becomes 0x44434241 and goes out as 41
            // 42 43 44. A word literal gets the same treatment with two bytes, and other sizes are
            // left alone.
            if (literalSize == OPSIZE_DWORD)
                number = ((number & 0xFF) << 24) | ((number & 0xFF00) << 8) | ((number >> 8) & 0xFF00) | (number >> 24);
            else if (literalSize == OPSIZE_WORD)
                number = ((number & 0xFF) << 8) | ((number >> 8) & 0xFF);
        }
        // Low byte first: 0x1234 gives 34 12 00 00, of which a word request sends the first two.
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<BYTE>(number >> (8 * i));
        // The local buffer holds four bytes, so a longer request length would make Assign read
        // past its end.
        if (length > 4)
            length = 4;
        if (!data.Assign(bytes, length))
            return eCOMMZel_ERROR_OUT_MEMORY;
    }

    if (type == eSET_MEMORY_FORCE)
        return Forcing(value, request, address);

    LONG status = 0;
    IPdOnlineLink* pLink = UiLink(status);
    if (pLink == nullptr)
        return status;
    const sCOMMZel_NETWORK_INFO dest = m_Dest.GetInfo();
    // Not the exact opposite of bRunning: a mode that is neither RUN nor STOP, with the running
    // flag set, counts as neither. An enabled output then goes straight to the ordinary write.
    const bool bStopped = m_nOpMode.load() == eCOMMZel_OPMODE_STOP || m_bPlcRunning.load() == 0;
    if (bStopped && m_bOutputsEnabled && IsOutput(address))
    {
        const HRESULT hr = pLink->DebugWrite(dest, &request, 1);
        // Success and a protection refusal are final. Any other result of the debug write falls
        // through to the ordinary write, whose status is then the one returned.
        if (hr == 0 || hr == eCOMMZel_ERROR_PROTECTION)
            return hr;
    }
    return pLink->DataWrite(dest, &request, 1);
}

// Returns 0 when the force may be sent. Inputs and outputs pass once the string format is ruled
// out; the limit and the indirect and partial marks concern only other memory.
LONG PdStatusLoopMgr::ForceChecking(const PdStatus& value, const ADDRESS_STRUCT& address)
{
    if (value.GetStatusFormat() == STATUS_FORMAT_STRING)
        return SC_SL_FORCE_STRING;
    if (IsIOAddress(address))
        return 0;
    PdStatus* pKnown = nullptr;
    // An address already in the list may be forced again with a new value even at the limit, since
    // that adds no entry. With 16 entries, only a seventeenth address is refused.
    if (!m_Forced.Lookup(address, pKnown) && m_nForcedNonIO >= kMaxNonIOForces)
        return SC_SL_FORCE_LIMIT;
    if ((value.GetFlags() & (kFlagIndirect | kFlagPartial)) != 0)
        return SC_SL_FORCE_INDIRECT;
    return 0;
}

// Sends the force and, only once the controller has accepted it, records it in the forced list.
// The flags and the emptied write value are set before the copies are made, so the list entries
// carry them too.
LONG PdStatusLoopMgr::Forcing(PdStatus& value, sCOMMZel_MEM_STRUCT& request, const ADDRESS_STRUCT& address)
{
    LONG status = 0;
    IPdOnlineLink* pLink = UiLink(status);
    if (pLink == nullptr)
        return status;
    if (const HRESULT hr = pLink->Force(m_Dest.GetInfo(), &request, 1); hr < 0)
        return hr;
    value.SetFlags(static_cast<CHT_FLAGS>(value.GetFlags() | kFlagNewOrForced | kFlagForced));
    value.SetWriteEmpty();
    const BYTE firstByte = request.m_pData != nullptr && request.m_nDataLength > 0 ? request.m_pData[0] : 0;
    if (IsIOAddress(address))
    {
        value.SetStatusFormat(STATUS_FORMAT_BIT);
        DWORD firstBit = address.m_ulOffset;
        DWORD bits = 1;
        if (address.m_eSize != OPSIZE_BIT)
        {
            // Inputs and outputs are listed bit by bit, so a wider address is turned from a byte
            // offset into a bit range: a byte at offset 2 covers bits 16 to 23, each under its own
            // key.
            firstBit = address.m_ulOffset * 8;
            bits = static_cast<DWORD>(SysConvert(address.m_eSize)) * 8;
        }
        for (DWORD bit = firstBit; bit < firstBit + bits; ++bit)
        {
            ADDRESS_STRUCT bitAddress = address;
            bitAddress.m_eMode = ADDR_DIRECT;
            bitAddress.m_eSize = OPSIZE_BIT;
            bitAddress.m_ulOffset = bit;
            COperand operand;
            operand.m_nKind = OPERAND_ADDRESS;
            operand.m_Address = bitAddress;
            value.SetOperand(operand);
            value.SetRead(firstByte);
            ReplaceForced(bitAddress, value);
        }
        return 0;
    }
    value.SetStatusFormat(STATUS_FORMAT_SIGNED);
    COperand operand;
    operand.m_nKind = OPERAND_ADDRESS;
    operand.m_Address = address;
    value.SetOperand(operand);
    PdStatus* pKnown = nullptr;
    // Looked up before ReplaceForced adds the key, as afterwards it would always be found and the
    // count would never rise.
    const bool bNew = !m_Forced.Lookup(address, pKnown);
    ReplaceForced(address, value);
    if (bNew)
        ++m_nForcedNonIO;
    return 0;
}

// Acts on the force bits in the operand's flags, which the caller must have set. Without a
// matching bit it returns 0 and sends nothing.
LONG PdStatusLoopMgr::Unforce(const COperand& operand)
{
    ADDRESS_STRUCT address;
    if (const LONG status = ResolveAddress(operand, address); status < 0)
        return status;
    // An input or output can be released through a partial or indirect mark as well. Other memory
    // needs the direct one: a word marked only partially forced (0x20) fails the test against 0x10
    // and is left alone.
    const DWORD mask = IsIOAddress(address) ? kOperandAnyForce : kOperandForced;
    if ((operand.m_dwFlags & mask) == 0)
        return 0;
    LONG status = 0;
    IPdOnlineLink* pLink = UiLink(status);
    if (pLink == nullptr)
        return status;
    sCOMMZel_MEM_STRUCT request = ComConvert(address);
    if (const HRESULT hr = pLink->UnForce(m_Dest.GetInfo(), &request, 1); hr < 0)
        return hr;
    // The count falls only when an entry was really removed and it was not an input or output, so
    // releasing an address the list does not know leaves the limit's arithmetic intact.
    if (m_Forced.RemoveKey(address) && !IsIOAddress(address) && m_nForcedNonIO > 0)
        --m_nForcedNonIO;
    return 0;
}

LONG PdStatusLoopMgr::UnforceAll()
{
    if (const LONG status = SetCommRemoteAddress(false); status < 0)
        return status;
    LONG status = 0;
    IPdOnlineLink* pLink = UiLink(status);
    if (pLink == nullptr)
        return status;
    if (const HRESULT hr = pLink->UnForceAll(m_Dest.GetInfo()); hr < 0)
        return hr;
    // Reached only after the controller has released everything. On failure the list still shows
    // the forces as they were.
    ClearForced();
    return 0;
}

// Rebuilds the forced list from the controller's own report. The old list is dropped first, so a
// failed reading leaves an empty list, not the earlier one.
LONG PdStatusLoopMgr::ReadAllPLCForced()
{
    ClearForced();
    LONG status = 0;
    IPdOnlineLink* pLink = UiLink(status);
    if (pLink == nullptr)
        return status;
    // Null pointers and zero counts mean that a call which throws before filling them leaves
    // nothing to add below, and CoTaskMemFree accepts null.
    STATUS_FORCE_LOCATIONS* pInputs = nullptr;
    STATUS_FORCE_LOCATIONS* pOutputs = nullptr;
    sCOMMZel_MEM_STRUCT* pMemory = nullptr;
    int nInputs = 0;
    int nOutputs = 0;
    int nMemory = 0;
    HRESULT hr = 0;
    try
    {
        hr = pLink->GatherForceInfo(m_Dest.GetInfo(), &pInputs, &nInputs, &pOutputs, &nOutputs, &pMemory, &nMemory);
    }
    catch (...)
    {
        hr = 0;
    }
    if (hr >= 0)
    {
        auto addBits = [this](const STATUS_FORCE_LOCATIONS* pInfo, int count, MEMORY_AREA_MASK area)
        {
            if (pInfo == nullptr)
                return;
            // The count is in groups of eight bits, so a count of 2 examines bits 0 to 15. The cap
            // keeps the index at 127 or below whatever count is reported.
            const int bits = std::min(count * 8, 128);
            for (int i = 0; i < bits; ++i)
            {
                if (pInfo->bForceLocation[i] == 0)
                    continue;
                ADDRESS_STRUCT address;
                address.m_eMode = ADDR_DIRECT;
                address.m_eSize = OPSIZE_BIT;
                address.m_eArea = area;
                address.m_ulOffset = static_cast<DWORD>(i);
                PdStatus value;
                COperand operand;
                operand.m_nKind = OPERAND_ADDRESS;
                operand.m_Address = address;
                value.SetOperand(operand);
                value.SetStatusFormat(STATUS_FORMAT_BIT);
                value.SetFlags(kFlagForced | kFlagReadValid);
                value.SetRead(static_cast<DWORD>(pInfo->bForceValue[i]));
                ReplaceForced(address, value);
            }
        };
        addBits(pInputs, nInputs, AREA_I);
        addBits(pOutputs, nOutputs, AREA_Q);
        // Taken from the controller's report, so forces set before this session count towards the
        // limit in ForceChecking too. ReplaceForced does not touch it.
        m_nForcedNonIO = nMemory;
        for (int i = 0; pMemory != nullptr && i < nMemory; ++i)
        {
            sCOMMZel_MEM_STRUCT& item = pMemory[i];
            ADDRESS_STRUCT address;
            address.m_eMode = ADDR_DIRECT;
            address.m_eArea = ConvertMemArea(item.m_sAddress.m_dwMemoryArea);
            address.m_eSize = ConvertMemType(item.m_sAddress.m_eMemType);
            address.m_ulOffset = static_cast<DWORD>(item.m_sAddress.m_nByteOffset);
            PdStatus value;
            COperand operand;
            operand.m_nKind = OPERAND_ADDRESS;
            operand.m_Address = address;
            value.SetOperand(operand);
            value.SetStatusFormat(address.m_eSize == OPSIZE_BIT    ? STATUS_FORMAT_BIT
                                  : address.m_eSize == OPSIZE_BYTE ? STATUS_FORMAT_UNSIGNED
                                                                   : STATUS_FORMAT_SIGNED);
            if (item.m_pData != nullptr)
            {
                DWORD number = 0;
                // Rebuilds the number low byte first, at most four bytes: 34 12 gives 0x1234.
                // Bytes that are not supplied stay zero.
                for (LONG b = 0; b < 4 && b < item.m_nDataLength; ++b)
                    number |= static_cast<DWORD>(item.m_pData[b]) << (8 * b);
                value.SetRead(number);
                // Each item's data is an allocation of its own and has to be freed before the
                // array that points to it.
                CoTaskMemFree(item.m_pData);
                item.m_pData = nullptr;
            }
            ReplaceForced(address, value);
        }
    }
    CoTaskMemFree(pInputs);
    CoTaskMemFree(pOutputs);
    CoTaskMemFree(pMemory);
    return hr < 0 ? hr : 0;
}

// Unforce looks at the force bits inside the operand as GetOperand fills it in; the separately
// returned flags are not passed on. The overload below does the same for a cell of the other
// editor's data manager.
LONG PdStatusLoopMgr::UnforceOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location)
{
    COperand operand;
    CBaseOperand* pBase = nullptr;
    OPERAND_FLAGS flags{};
    eSIGZel_LITERAL_TYPE literal{};
    if (const LONG status = g_LadderMgr.GetOperand(pou, network, location, operand, pBase, &flags, literal); status < 0)
        return status;
    return Unforce(operand);
}

LONG PdStatusLoopMgr::UnforceOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell)
{
    COperand operand;
    CBaseOperand* pBase = nullptr;
    OPERAND_FLAGS flags{};
    GRID_TICK_TYPE tick{};
    eSIGZel_LITERAL_TYPE literal{};
    if (const LONG status = g_FbdDataMgr.GetOperand(pou, network, cell, operand, pBase, &flags, tick, literal);
        status < 0)
        return status;
    return Unforce(operand);
}

// An empty row, or one with nothing to send, returns 0 without contacting the controller, so
// callers cannot tell it from a completed write.
LONG PdStatusLoopMgr::ChartSetMemory(const Pd_ID& chart, int row, eSET_MEMORY_TYPES type)
{
    PdStatus value;
    if (const LONG status = g_ChtDataMgr.GetRow(chart, static_cast<WORD>(row), value); status < 0)
        return status;
    if (value.IsEmpty())
        return 0;
    if (value.IsWriteEmpty())
    {
        if (type == eSET_MEMORY_WRITE)
            return 0;
        // Forcing without a New Value holds the address at its last reading, which makes no sense
        // until there is a valid one.
        if (!value.IsReadValid())
            return 0;
    }
    else if (const LONG refused = RowWriteRefusal(value); refused != 0)
        return refused;
    // An analog input's write is refused by SetMemory, before anything is sent.
    if (const LONG status = SetMemory(value, type); status < 0)
        return status;
    // The row's value is now in the controller: its write value is done with.
    return g_ChtDataMgr.ClearWriteData(chart, static_cast<WORD>(row));
}

// Writes the rows in order. The listed refusals are remembered and the loop goes on; any other
// negative status ends it at once, with earlier rows already written and later ones untouched.
LONG PdStatusLoopMgr::Write(const Pd_ID& chart)
{
    PdChtObjMgr charts;
    const WORD rows = charts.GetNumRows(chart);
    if (const LONG status = SetCommRemoteAddress(true); status < 0)
        return status;
    LONG refused = 0;
    for (WORD row = 0; row < rows; ++row)
    {
        const LONG status = Write(chart, row);
        // A row the controller cannot take leaves the others to be written.
        if (status == SC_SL_OUTPUTS_DISABLED || status == SC_SL_INPUT_WRITE || status == SC_VALUE_UNREADABLE ||
            status == SC_VALUE_TOO_LARGE)
            refused = status;
        else if (status < 0)
            return status;
    }
    // Holds the last refusal met: if rows 2 and 5 are refused for different reasons, the code of
    // row 5 is returned although the other rows were written.
    return refused;
}

LONG PdStatusLoopMgr::ForceAddress(const Pd_ID& chart, int row, FORCE_TYPE)
{
    if (const LONG status = SetCommRemoteAddress(true); status < 0)
        return status;
    if (const LONG status = ChartSetMemory(chart, row, eSET_MEMORY_FORCE); status < 0)
        return status;
    // Every row of the chart that shows a forced address gets its mark.
    return g_ChtDataMgr.UpdateForced(chart, m_Forced);
}

// Combines the row's own marks with what the forced list says, puts them into the operand as the
// bits Unforce tests, and refreshes the chart's marks from the list afterwards.
LONG PdStatusLoopMgr::UnforceAddress(const Pd_ID& chart, int row)
{
    PdStatus value;
    if (const LONG status = g_ChtDataMgr.GetRow(chart, static_cast<WORD>(row), value); status < 0)
        return status;
    COperand operand = value.GetOperand();
    CHT_FLAGS flags = value.GetFlags();
    // A row forced by writing its value carries no mark until the chart is next updated: the
    // controller's forced list decides as well, so that such a row can be unforced at once.
    ADDRESS_STRUCT address;
    // When the address does not resolve, only the row's own marks are used here; Unforce then
    // resolves it again and returns the error.
    if (!value.IsEmpty() && ResolveAddress(operand, address) >= 0)
    {
        switch (PdStatBase::GetForcedEffect(m_Forced, address))
        {
        case eACTUALLY_FORCED:
            flags = static_cast<CHT_FLAGS>(flags | kFlagForced);
            break;
        case eINDIRECTLY_FORCED:
            flags = static_cast<CHT_FLAGS>(flags | kFlagIndirect);
            break;
        case ePARTIALLY_FORCED:
            flags = static_cast<CHT_FLAGS>(flags | kFlagPartial);
            break;
        default:
            break;
        }
    }
    // The list can only add marks, never take one away, so a mark already on the row is enough to
    // pass Unforce's test even if the list has no such entry.
    if (flags & kFlagForced)
        operand.m_dwFlags |= 0x10;
    if (flags & kFlagIndirect)
        operand.m_dwFlags |= 0x40;
    if (flags & kFlagPartial)
        operand.m_dwFlags |= 0x20;
    if (const LONG status = SetCommRemoteAddress(false); status < 0)
        return status;
    if (const LONG status = Unforce(operand); status < 0)
        return status;
    return g_ChtDataMgr.UpdateForced(chart, m_Forced);
}

// The list must be read back before the chart is updated, since the chart takes both its marks and
// its new rows from m_Forced. A failed reading returns early and leaves the chart unchanged.
LONG PdStatusLoopMgr::ReadAllForced(const Pd_ID& chart)
{
    if (const LONG status = SetCommRemoteAddress(false); status < 0)
        return status;
    if (const LONG status = ReadAllPLCForced(); status < 0)
        return status;
    // The chart marks the forced addresses it shows and gets a row for each one it lacks.
    return g_ChtDataMgr.UpdateInsertForced(chart, m_Forced);
}
