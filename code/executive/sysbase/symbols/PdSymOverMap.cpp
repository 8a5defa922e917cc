// The overlap map: overlap counts of symbols whose address ranges share memory.
#include "Sysbase/symbols/PdSymMap.h"

#include "Sysbase/symbols/PdSymbol.h"

namespace
{
// Counts for each symbol how many others share memory with its address, on top of the plain
// address map. InsertAt raises the counts of both partners and RemoveAt lowers them again through
// the same walk, so each insertion needs its matching removal under the same key. In the areas
// named here an offset numbers a whole element, and two addresses meet when their offsets are
// equal. Elsewhere they meet when their bit ranges cross.
constexpr DWORD ElementAreas = AREA_T | AREA_C | AREA_HC | AREA_AC | AREA_SBR | AREA_INT | AREA_OB;

bool IsElementArea(DWORD area)
{
    return (area & ElementAreas) != 0;
}

LONG BitLength(OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_BIT:
        return 1;
    case OPSIZE_WORD:
        return 16;
    case OPSIZE_DWORD:
        return 32;
    // Bytes and sizes not named above count as 8 bits.
    default:
        return 8;
    }
}
} // namespace

bool PdSymOverMap::Overlap(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b)
{
    if (a.m_eArea != b.m_eArea)
        return false;
    // The sizes play no part here, so a bit and a word with the same offset in such an area
    // overlap.
    if (IsElementArea(a.m_eArea))
        return a.m_ulOffset == b.m_ulOffset;
    const LONGLONG aStart = a.GetBitPosition();
    const LONGLONG bStart = b.GetBitPosition();
    // The ends are exclusive: a word at bit 16 covers 16 to 31 and does not meet a byte at bit 32,
    // whereas a double word at bit 16 reaches 47 and does. The 64-bit sums cannot overflow near
    // the top of a LONG.
    return aStart < bStart + BitLength(b.m_eSize) && bStart < aStart + BitLength(a.m_eSize);
}

void PdSymOverMap::CountOverlaps(const ADDRESS_STRUCT& key, PdSymbol* pSymbol, int delta)
{
    // Start the walk at the lowest key that can reach into this address: 31 bits below it
    // within the same area (every element of an element area).
    ADDRESS_STRUCT probe;
    probe.m_eArea = key.m_eArea;
    probe.m_eMode = ADDR_DIRECT;
    probe.m_eSize = OPSIZE_BIT;
    const LONG start = key.GetBitPosition();
    // The longest operand has 32 bits: for a start of 100 the walk begins at 69, where a double
    // word just reaches bit 100. Below 31 the subtraction would turn negative and become a huge
    // unsigned offset, so 0 is used.
    probe.m_ulOffset = IsElementArea(key.m_eArea) || start < 31 ? 0 : static_cast<DWORD>(start - 31);
    const LONGLONG end = static_cast<LONGLONG>(start) + BitLength(key.m_eSize);
    for (Node* pNode = m_Tree.SuccessorNode(probe); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        if (pNode->key.m_eArea != key.m_eArea)
            break;
        // The walk relies on keys sorted by area and then by position. Past the end of the address
        // no later key can meet it.
        if (!IsElementArea(key.m_eArea) && pNode->key.GetBitPosition() >= end)
            break;
        // A key inside the window may still be too short, such as a single bit at 69 when the
        // address starts at 100.
        if (!Overlap(pNode->key, key))
            continue;
        PdSymbol* pOther = nullptr;
        for (int i = 0; pNode->value->GetAt(i, pOther); ++i)
        {
            // A symbol does not overlap itself, though different symbols listed under one address
            // do overlap each other.
            if (pOther == pSymbol)
                continue;
            if (delta > 0)
            {
                pOther->IncAddressOverLapping();
                pSymbol->IncAddressOverLapping();
            }
            else
            {
                pOther->DecAddressOverLapping();
                pSymbol->DecAddressOverLapping();
            }
        }
    }
}

int PdSymOverMap::InsertAt(const ADDRESS_STRUCT& key, PdSymbol* pSymbol)
{
    if (pSymbol != nullptr)
        CountOverlaps(key, pSymbol, +1);
    return PdSymMap::InsertAt(key, pSymbol);
}

int PdSymOverMap::RemoveAt(const ADDRESS_STRUCT& key, PdSymbol* pSymbol)
{
    const int result = PdSymMap::RemoveAt(key, pSymbol);
    // Counts fall only if an entry was really removed. Lowering them for a symbol that was not
    // listed would undo overlaps that were never counted.
    if (result != 0 && pSymbol != nullptr)
        CountOverlaps(key, pSymbol, -1);
    return result;
}
