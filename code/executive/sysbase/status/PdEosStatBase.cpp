// PdEosStatBase: the request and data records of EOS status and their unpacking.
#include "Sysbase/status/PdEosStatBase.h"

// Turns the raw bytes of one address into a DWORD. The area of the address decides the layout
// first, and its size only after that. Both unpackers read a negative offset as the start of the
// buffer and check the remaining length before they touch a byte. They answer 0 when data is
// missing or short, so a caller cannot tell that case from a real 0.
const GUID g_pdEosStatBaseID = {0x11280AFE, 0xFC12, 0x43B7, {0xBF, 0x5D, 0xF2, 0xF6, 0x42, 0x62, 0x70, 0xDF}};

namespace
{
// The bytes an address's value takes in its data.
DWORD NeededBytes(const ADDRESS_STRUCT& address)
{
    if ((address.m_eArea & (AREA_T | AREA_C)) != 0)
        return 3; // status byte and 16-bit value
    if (address.m_eArea == AREA_HC)
        return 4;
    switch (address.m_eSize)
    {
    case OPSIZE_BIT:
    case OPSIZE_BYTE:
        return 1;
    case OPSIZE_WORD:
        return 2;
    case OPSIZE_DWORD:
        return 4;
    default:
        // No known size; UnpackStatusData takes this 0 as nothing to read.
        return 0;
    }
}

// The first byte is the lowest: 34 12 in hex gives 0x1234. A DWORD has room for a count of up to
// 4.
DWORD LittleEndian(const BYTE* p, int count)
{
    DWORD value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// The first byte is the highest: 12 34 in hex gives 0x1234.
DWORD BigEndian(const BYTE* p, int count)
{
    DWORD value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | p[i];
    return value;
}
} // namespace

PdEosStatBase::PdEosStatBase(PdObject* pContainer) : PdStatBase(pContainer) {}

PdEosStatBase::PdEosStatBase(const PdEosStatBase& other) : PdStatBase(other) {}

PdEosStatBase::~PdEosStatBase() = default;

PdEosStatBase& PdEosStatBase::operator=(const PdEosStatBase& other)
{
    PdStatBase::operator=(other);
    return *this;
}

const GUID& PdEosStatBase::GetClsId() const
{
    return g_pdEosStatBaseID;
}

void* PdEosStatBase::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdEosStatBaseID)
        return const_cast<PdEosStatBase*>(this);
    return PdStatBase::QueryBase(clsid);
}

// extra is written only for timers and counters, so the caller must set it beforehand.
DWORD PdEosStatBase::UnpackStatusData(const EOS_STATUS_DATA& data, const ADDRESS_STRUCT& address, BYTE& extra)
{
    if (data.m_ppBuffer == nullptr || *data.m_ppBuffer == nullptr)
        return 0;
    const DWORD length = data.m_pnLength != nullptr ? *data.m_pnLength : 0;
    const DWORD start = data.m_nOffset < 0 ? 0 : static_cast<DWORD>(data.m_nOffset);
    const DWORD needed = NeededBytes(address);
    // The start is tested before the subtraction, which would otherwise wrap around, as both
    // values are unsigned.
    if (needed == 0 || start > length || length - start < needed)
        return 0;
    const BYTE* p = *data.m_ppBuffer + start;
    if ((address.m_eArea & (AREA_T | AREA_C)) != 0)
    {
        extra = p[0];
        return LittleEndian(p + 1, 2);
    }
    if (address.m_eArea == AREA_HC)
        return LittleEndian(p, 4);
    // The sign of the offset also picks the byte order. Bytes 01 02 read as a word give 0x0102 at
    // offset 0, but 0x0201 with a negative offset.
    const bool placed = data.m_nOffset >= 0;
    switch (address.m_eSize)
    {
    case OPSIZE_BIT:
        // A negative bit number returns the whole byte. Otherwise one bit is picked out: byte 0x08
        // with bit 3 gives 1.
        if (data.m_nBit < 0)
            return p[0];
        if (data.m_nBit > 7)
            return 0;
        return (p[0] >> data.m_nBit) & 1u;
    case OPSIZE_BYTE:
        return p[0];
    case OPSIZE_WORD:
        return placed ? BigEndian(p, 2) : LittleEndian(p, 2);
    case OPSIZE_DWORD:
        return placed ? BigEndian(p, 4) : LittleEndian(p, 4);
    default:
        return 0;
    }
}

DWORD PdEosStatBase::PreserveTCData(const EOS_STATUS_DATA& data)
{
    if (data.m_ppBuffer == nullptr || *data.m_ppBuffer == nullptr)
        return 0;
    // The element's status byte and its 16-bit value, where the data places them: the bit
    // stays in the lowest byte, the value above it.
    const DWORD length = data.m_pnLength != nullptr ? *data.m_pnLength : 0;
    const DWORD start = data.m_nOffset < 0 ? 0 : static_cast<DWORD>(data.m_nOffset);
    if (start > length || length - start < 3)
        return 0;
    const BYTE* p = *data.m_ppBuffer + start;
    // Status byte 01 followed by 34 12 gives 0x123401, so the top byte of the result is always 0.
    return p[0] | (LittleEndian(p + 1, 2) << 8);
}
