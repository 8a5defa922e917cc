// PdStatusBlock: bounded reading of the controller's execution-status block.
#include "Sysbase/status/PdStatusBlock.h"

// Cuts a raw status block into length-prefixed records, reads numbers out of a record, and turns
// indirect pointers into addresses. SplitRecords yields start and length pairs; a caller can pass
// a record's start and length on to ReadValue, and a pointer read that way to DecodeIndirect.
// Lengths and offsets are checked before bytes are read, and failure is reported by the result.
bool PdStatusBlock::SplitRecords(const BYTE* pBlock, DWORD length, DWORD cursor, int count,
                                 std::vector<Record>& records)
{
    records.clear();
    if (pBlock == nullptr && length != 0)
        return false;
    while (cursor < length && (count <= 0 || static_cast<int>(records.size()) < count))
    {
        // The length byte does not count itself: a value of 5 means 6 bytes in all, so the cursor
        // moves on even for 0.
        const DWORD recordLength = static_cast<DWORD>(pBlock[cursor]) + 1;
        // Compared with the remaining bytes, since adding to the cursor could overflow.
        if (recordLength > length - cursor)
        {
            records.clear();
            return false;
        }
        records.push_back({cursor, recordLength});
        cursor += recordLength;
    }
    // A positive count is a demand, while zero or less takes records up to the block's end.
    if (count > 0 && static_cast<int>(records.size()) < count)
    {
        records.clear();
        return false;
    }
    return true;
}

bool PdStatusBlock::ReadValue(const BYTE* pRecord, DWORD recordLength, LONG offset, int bytes, bool bigEndian,
                              DWORD& value)
{
    if (pRecord == nullptr || offset < 0 || (bytes != 1 && bytes != 2 && bytes != 4))
        return false;
    const DWORD start = static_cast<DWORD>(offset);
    if (start > recordLength || recordLength - start < static_cast<DWORD>(bytes))
        return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
    {
        // Bytes 12 34 give 0x1234 big-endian and 0x3412 otherwise.
        const DWORD byte = pRecord[start + static_cast<DWORD>(bigEndian ? i : bytes - 1 - i)];
        value = (value << 8) | byte;
    }
    return true;
}

ADDRESS_STRUCT PdStatusBlock::DecodeIndirect(DWORD pointer, OPERAND_SIZE size)
{
    ADDRESS_STRUCT address;
    // The low 24 bits hold the offset and the five above them the area: 0x08000064 is AREA_V,
    // offset 100.
    DWORD offset = pointer & 0x00FFFFFF;
    MEMORY_AREA_MASK area = AREA_NONE;
    switch ((pointer >> 24) & 0x1F)
    {
    case 0:
        area = AREA_I;
        break;
    case 1:
        area = AREA_Q;
        break;
    case 2:
        area = AREA_M;
        break;
    case 3:
        area = AREA_S;
        break;
    case 4:
        area = AREA_SM;
        break;
    case 5:
        area = AREA_T;
        break;
    case 6:
        area = AREA_C;
        break;
    case 8:
        area = AREA_V;
        break;
    case 9:
        area = AREA_T;
        // Codes 9 and 10 count two offset units per element, so offset 6 names number 3.
        offset /= 2;
        break;
    case 10:
        area = AREA_C;
        offset /= 2;
        break;
    case 11:
        area = AREA_HC;
        break;
    case 12:
        area = AREA_AI;
        break;
    case 13:
        area = AREA_AQ;
        break;
    case 14:
        area = AREA_L;
        break;
    case 31:
        area = AREA_SD;
        break;
    default:
        return address; // invalid: mode 3, size 64, area 0, offset 0
    }
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = offset;
    return address;
}
