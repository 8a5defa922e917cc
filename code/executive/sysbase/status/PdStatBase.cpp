// PdStatBase: the forced-state test of program status.
#include "Sysbase/status/PdStatBase.h"

// Decides how far an address is forced, given a tree of forced addresses. GetForcedEffect sends
// addresses in AREA_I and AREA_Q to a count of forced bits, and the other areas to a comparison of
// byte ranges. A partial result for a word or double word is then tested again byte by byte. The
// tests keep no state of their own: the answer rests on the tree and the address passed in.
const GUID g_pdStatBaseID = {0x4AF2EA70, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

namespace
{
// Bytes covered by an address of the size code.
LONG SizeBytes(OPERAND_SIZE size)
{
    switch (size)
    {
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    default:
        return 1;
    }
}

// The first byte of an address: a bit address names its byte.
LONG FirstByte(const ADDRESS_STRUCT& address)
{
    const LONG offset = static_cast<LONG>(address.m_ulOffset);
    return address.m_eSize == OPSIZE_BIT ? offset >> 3 : offset;
}
} // namespace

PdStatBase::PdStatBase(PdObject* pContainer) : PdLeaf(pContainer) {}

PdStatBase::PdStatBase(const PdStatBase& other) : PdLeaf(other) {}

PdStatBase::~PdStatBase() = default;

PdStatBase& PdStatBase::operator=(const PdStatBase& other)
{
    PdLeaf::operator=(other);
    return *this;
}

const GUID& PdStatBase::GetClsId() const
{
    return g_pdStatBaseID;
}

void* PdStatBase::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdStatBaseID)
        return const_cast<PdStatBase*>(this);
    return PdLeaf::QueryBase(clsid);
}

eFORCED_TYPES PdStatBase::GetForcedEffect(const PdForcedTree& forced, const ADDRESS_STRUCT& address)
{
    if ((address.m_eArea & (AREA_I | AREA_Q)) != 0)
        return IOForcedEffect(forced, address);
    const eFORCED_TYPES effect = NonIOForcedEffect(forced, address);
    // One-byte ranges cannot overlap in part, so the byte test below matters for wider sizes. With
    // nodes for bytes 10 and 11, the word at 10 is at first partly forced; then both bytes are
    // found and the result is eINDIRECTLY_FORCED.
    if (effect != ePARTIALLY_FORCED || address.m_eSize == OPSIZE_BIT || address.m_eSize == OPSIZE_BYTE)
        return effect;
    // Partly forced words and double words are covered when every byte is forced somehow.
    ADDRESS_STRUCT byte = address;
    byte.m_eSize = OPSIZE_BYTE;
    const LONG start = FirstByte(address);
    for (LONG i = 0; i < SizeBytes(address.m_eSize); ++i)
    {
        byte.m_ulOffset = static_cast<DWORD>(start + i);
        if (NonIOForcedEffect(forced, byte) == eNOT_FORCED)
            return ePARTIALLY_FORCED;
    }
    return eINDIRECTLY_FORCED;
}

eFORCED_TYPES PdStatBase::IOForcedEffect(const PdForcedTree& forced, const ADDRESS_STRUCT& address)
{
    if (address.m_eSize == OPSIZE_BIT)
        return forced.FindNode(address) != nullptr ? eACTUALLY_FORCED : eNOT_FORCED;
    ADDRESS_STRUCT bit = address;
    bit.m_eSize = OPSIZE_BIT;
    const LONG bits = SizeBytes(address.m_eSize) * 8;
    // Wider addresses count their offset in bytes, bit addresses in bits: the word at 2 tests bits
    // 16 to 31. Sixteen hits give eINDIRECTLY_FORCED, one to fifteen ePARTIALLY_FORCED.
    const DWORD start = address.m_ulOffset * 8;
    LONG forcedBits = 0;
    for (LONG i = 0; i < bits; ++i)
    {
        bit.m_ulOffset = start + static_cast<DWORD>(i);
        if (forced.FindNode(bit) != nullptr)
            ++forcedBits;
    }
    if (forcedBits == 0)
        return eNOT_FORCED;
    return forcedBits == bits ? eINDIRECTLY_FORCED : ePARTIALLY_FORCED;
}

eFORCED_TYPES PdStatBase::NonIOForcedEffect(const PdForcedTree& forced, const ADDRESS_STRUCT& address)
{
    if (forced.FindNode(address) != nullptr)
        return eACTUALLY_FORCED;
    // The first node that touches the address decides, so a partial overlap can hide a later node
    // that covers it whole. The byte test in GetForcedEffect makes up for this.
    for (auto* pNode = forced.GetStartNode(); pNode != nullptr; pNode = PdForcedTree::NextNode(pNode))
    {
        const eFORCED_TYPES effect = ForcedEffect(pNode->key, address);
        if (effect != eNOT_FORCED)
            return effect;
    }
    return eNOT_FORCED;
}

eFORCED_TYPES PdStatBase::ForcedEffect(const ADDRESS_STRUCT& key, const ADDRESS_STRUCT& address)
{
    if (key.m_eArea != address.m_eArea)
        return eNOT_FORCED;
    // A bit-sized key names its byte, like a bit-sized address.
    const LONG keyStart = FirstByte(key);
    const LONG keyEnd = keyStart + SizeBytes(key.m_eSize);
    const LONG start = FirstByte(address);
    const LONG end = start + SizeBytes(address.m_eSize);
    // Ranges are half-open. Against a double word key at 100, range 100 to 104, the word at 102
    // lies inside, the word at 103 overlaps in part, and the byte at 104 is untouched.
    if (start >= keyStart && end <= keyEnd)
        return eINDIRECTLY_FORCED;
    if (start < keyEnd && keyStart < end)
        return ePARTIALLY_FORCED;
    return eNOT_FORCED;
}
