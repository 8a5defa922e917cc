// PdXrefObjMgr: entries and queries of the current project's cross reference.
#include <Objkeep/PdXrefObjMgr.h>

#include <Objkeep/PdObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/data/PdCrossRefElementList.h>
#include <Sysbase/project/PdProjectList.h>

#include <cstring>
#include <typeinfo>

namespace
{

// The instructions whose literal operand is an edge number (rising and falling edges).
bool IsEdgeInstruction(WORD instId)
{
    switch (instId)
    {
    case 25:
    case 26:
    case 120:
    case 121:
    case 523:
    case 524:
    case 525:
    case 526:
        return true;
    default:
        return false;
    }
}

LONG Add(const COperand& operand, const PdReference& reference)
{
    return ZelCatchStatus(
        [&]()
        {
            PdCrossRefElementList& list = PdXrefObjMgr::List();
            if (operand.m_nKind == OPERAND_ADDRESS)
                list.AddReference(operand.m_Address, reference);
            else if (operand.m_nKind == OPERAND_LITERAL && IsEdgeInstruction(reference.GetInstId()))
                list.AddEdgeReference(operand.m_Literal, reference);
        });
}

// Areas addressed by element number (timers, counters, high-speed counters, accumulators):
// each number is one element whatever the access size.
bool CountsElements(MEMORY_AREA_MASK area)
{
    return (area & (AREA_T | AREA_C | AREA_HC | AREA_AC)) != 0;
}

LONG SizeInBits(OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_BIT:
        return 1;
    case OPSIZE_WORD:
        return 16;
    case OPSIZE_DWORD:
        return 32;
    default:
        return 8;
    }
}

// The half-open range [first, end) an address covers, count elements of its size long.
void Range(const ADDRESS_STRUCT& address, LONG count, LONG& first, LONG& end)
{
    if (CountsElements(address.m_eArea))
    {
        first = static_cast<LONG>(address.m_ulOffset);
        end = first + count;
        return;
    }
    first = address.GetBitPosition();
    end = first + SizeInBits(address.m_eSize) * count;
}

void CopyText(const CString& text, char* pBuffer, WORD length)
{
    if (pBuffer == nullptr || length == 0)
        return;
    const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), length - 1u);
    std::memcpy(pBuffer, text.GetString(), n);
    pBuffer[n] = '\0';
}

// A ladder or block-diagram cell as a reference names it: its column, then its row.
WORD CellOf(WORD row, WORD col)
{
    return static_cast<WORD>(((col & 0xFF) << 8) | (row & 0xFF));
}
} // namespace

PdCrossRefElementList& PdXrefObjMgr::List()
{
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    PdCrossRefElementList* pList = g_pProject->GetElementList();
    if (pList == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    return *pList;
}

LONG PdXrefObjMgr::AddSTLReference(const Pd_ID& id, WORD network, WORD line, WORD, const COperand& operand, WORD instId,
                                   WORD subId)
{
    XR_STL_PATH path;
    path.m_Pou = id;
    path.m_nNetwork = network;
    path.m_nLine = line;
    return Add(operand, PdReference(instId, subId, path));
}

LONG PdXrefObjMgr::AddLADReference(const Pd_ID& id, WORD network, WORD row, WORD col, WORD, const COperand& operand,
                                   WORD instId, WORD subId)
{
    XR_LAD_PATH path;
    path.m_Pou = id;
    path.m_nNetwork = network;
    path.m_nCell = CellOf(row, col);
    return Add(operand, PdReference(instId, subId, path));
}

LONG PdXrefObjMgr::AddLADReferences(const Pd_ID& id, WORD network, const std::vector<PdPictureCell>& cells)
{
    return ZelCatchStatus(
        [&]()
        {
            PdCrossRefElementList& list = List();
            XR_LAD_PATH path;
            path.m_Pou = id;
            path.m_nNetwork = network;
            for (const PdPictureCell& cell : cells)
            {
                if (cell.pOperands == nullptr)
                    continue;
                path.m_nCell = CellOf(cell.row, cell.col);
                const WORD instId = cell.pElement->instId;
                for (int i = 0; i < cell.pOperands->GetSize(); ++i)
                {
                    const CBaseOperand* pOperand = cell.pOperands->GetAt(static_cast<WORD>(i));
                    if (pOperand == nullptr)
                        continue;
                    // As Add: an address under its address, an edge instruction's literal under
                    // the edge numbers, anything else nothing.
                    if (pOperand->IsAddress())
                    {
                        // The model's own (final) address class holds the address itself.
                        const PdReference reference(instId, cell.pElement->subId, path);
                        if (typeid(*pOperand) == typeid(PdAddressOperand))
                            list.AddReference(static_cast<const PdAddressOperand*>(pOperand)->GetAddress(), reference);
                        else
                            list.AddReference(static_cast<COperand>(*pOperand).m_Address, reference);
                    }
                    else if (pOperand->IsLiteral() && IsEdgeInstruction(instId))
                        list.AddEdgeReference(static_cast<COperand>(*pOperand).m_Literal,
                                              PdReference(instId, cell.pElement->subId, path));
                }
            }
        });
}

LONG PdXrefObjMgr::AddFBDReference(const Pd_ID& id, WORD network, WORD row, WORD col, WORD, const COperand& operand,
                                   WORD instId, WORD subId)
{
    XR_FBD_PATH path;
    path.m_Pou = id;
    path.m_nNetwork = network;
    path.m_nCell = CellOf(row, col);
    return Add(operand, PdReference(instId, subId, path));
}

LONG PdXrefObjMgr::AddDBReference(const Pd_ID& id, DWORD line, const ADDRESS_STRUCT& address, LONG value)
{
    XR_DB_PATH path;
    path.m_DataBlock = id;
    path.m_nLine = line;
    return ZelCatchStatus([&]() { List().AddReference(address, PdReference(static_cast<DWORD>(value), path)); });
}

void PdXrefObjMgr::SetCurrentPou(const Pd_ID& id)
{
    ZelCatchStatus([&]() { List().SetCurrentPou(id); });
}

void PdXrefObjMgr::GetNumberReferences(WORD* pCount)
{
    if (pCount == nullptr)
        return;
    *pCount = 0;
    ZelCatchStatus(
        [&]()
        {
            const DWORD total = List().GetTotalReferences();
            *pCount = static_cast<WORD>(total > 0xFFFF ? 0xFFFF : total);
        });
}

LONG PdXrefObjMgr::GetReference(WORD index, ADDRESS_STRUCT& address, PdReference& reference) const
{
    return ZelCatchStatus([&]() { return List().GetReferenceAt(index, address, reference); });
}

LONG PdXrefObjMgr::GetJumpPath(WORD index, XR_PATH_UNION& path) const
{
    ADDRESS_STRUCT address;
    PdReference reference;
    const LONG status = GetReference(index, address, reference);
    if (status == 0)
        path = reference.GetPath();
    return status;
}

LONG PdXrefObjMgr::Clear()
{
    return ZelCatchStatus([&]() { List().Empty(); });
}

LONG PdXrefObjMgr::SetTimeStamp()
{
    return ZelCatchStatus([&]() { List().SetTimeStamp(g_pProject->GetTimeModified()); });
}

LONG PdXrefObjMgr::GetTimeStamp(SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = List().GetTimeStamp(); });
}

BOOL PdXrefObjMgr::IsXrefCurrent() const
{
    if (g_pProject == nullptr || g_pProject->GetElementList() == nullptr)
        return FALSE;
    const SYSTEMTIME stamp = g_pProject->GetElementList()->GetTimeStamp();
    const SYSTEMTIME modified = g_pProject->GetTimeModified();
    return std::memcmp(&stamp, &modified, sizeof(SYSTEMTIME)) == 0 ? TRUE : FALSE;
}

BOOL PdXrefObjMgr::OffsetsAreCurrent() const
{
    if (g_pProject == nullptr || g_pProject->GetElementList() == nullptr)
        return FALSE;
    return g_pProject->GetElementList()->OffsetsAreCurrent();
}

BOOL PdXrefObjMgr::isElementConflicted(const COperand& operand, WORD count) const
{
    if (operand.m_nKind != OPERAND_ADDRESS || g_pProject == nullptr || g_pProject->GetElementList() == nullptr)
        return FALSE;
    const PdCrossRefElementList& list = *g_pProject->GetElementList();
    LONG first = 0;
    LONG end = 0;
    Range(operand.m_Address, count == 0 ? 1 : count, first, end);
    for (WORD i = 0; i < list.GetNumElements(); ++i)
    {
        PdCrossRefElement element;
        list.GetElementAt(i, element);
        const ADDRESS_STRUCT& used = element.GetAddress();
        if (used.m_eArea != operand.m_Address.m_eArea)
            continue;
        LONG usedFirst = 0;
        LONG usedEnd = 0;
        Range(used, 1, usedFirst, usedEnd);
        if (usedFirst < end && first < usedEnd)
            return TRUE;
    }
    return FALSE;
}

WORD PdXrefObjMgr::GetByteUsageLines(WORD columns)
{
    m_nByteColumns = columns;
    WORD lines = 0;
    ZelCatchStatus([&]() { lines = static_cast<WORD>(List().GetByteUsageLines(columns)); });
    return lines;
}

WORD PdXrefObjMgr::GetBitUsageLines(WORD columns)
{
    m_nBitColumns = columns;
    WORD lines = 0;
    ZelCatchStatus([&]() { lines = static_cast<WORD>(List().GetBitUsageLines(columns)); });
    return lines;
}

WORD PdXrefObjMgr::GetEdgeUsageLines(WORD columns)
{
    m_nEdgeColumns = columns;
    WORD lines = 0;
    ZelCatchStatus([&]() { lines = static_cast<WORD>(List().GetEdgeUsageLines(columns)); });
    return lines;
}

LONG PdXrefObjMgr::GetByteUsageRow(WORD row, ADDRESS_STRUCT& address, char* pBuffer, WORD length) const
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            CString text;
            const LONG status = List().GetByteUsageRow(row, address, text, m_nByteColumns);
            CopyText(text, pBuffer, length);
            return status;
        });
}

LONG PdXrefObjMgr::GetBitUsageRow(WORD row, ADDRESS_STRUCT& address, char* pBuffer, WORD length) const
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            CString text;
            const LONG status = List().GetBitUsageRow(row, address, text, m_nBitColumns);
            CopyText(text, pBuffer, length);
            return status;
        });
}

LONG PdXrefObjMgr::GetEdgeUsageRow(WORD row, DWORD& first, char* pBuffer, WORD length) const
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            CString text;
            const LONG status = List().GetEdgeUsageRow(row, first, text, m_nEdgeColumns, g_pProject->GetEditor());
            CopyText(text, pBuffer, length);
            return status;
        });
}

LONG PdXrefObjMgr::GetEdgeUsageCnt(WORD& count) const
{
    return ZelCatchStatus([&]() { count = List().GetNumEdgeElements(); });
}

LONG PdXrefObjMgr::GetEdgeUsage(WORD index, PdCrossRefElement& element) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdCrossRefElementList& list = List();
            if (index >= list.GetNumEdgeElements())
                THROW_STATUS(SC_XREF_NO_SUCH_REFERENCE);
            list.GetEdgeElementAt(index, element);
        });
}
