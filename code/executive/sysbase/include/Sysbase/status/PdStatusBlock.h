// PdStatusBlock: bounded reading of the controller's execution-status block: the records of
// consecutive instructions, the values inside a record and the controller's pointers.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/StatusCode.h>
#include <win/WinTypes.h>

#include <vector>

// The controller's answer to an execution-status request is refused with this code when its
// records do not fit its length.
inline constexpr STATUSCODE SC_STATUS_BLOCK_MALFORMED = ZelResult(0xA0000163);

// A position in an execution-status block: the block, its length and the next record's start.
struct PdStatusCursor
{
    const BYTE* m_pBlock = nullptr;
    DWORD m_nLength = 0;
    DWORD m_nPosition = 0;
};

// The block comes from the controller: every record and every value is checked against the
// block's length before it is read.
class PdStatusBlock final
{
public:
    // One instruction's record: its start in the block and its length (count byte included).
    struct Record
    {
        DWORD m_nStart = 0;
        DWORD m_nLength = 0;
    };

    // Splits count records (0: every record up to the end) from the cursor on. False, with
    // the records empty, when a record's count byte promises more bytes than remain or the
    // block ends before count records.
    static bool SplitRecords(const BYTE* pBlock, DWORD length, DWORD cursor, int count, std::vector<Record>& records);

    // A value of 1, 2 or 4 bytes at the offset of a record, big-endian or as stored (little-
    // endian); false when it does not lie wholly inside the record.
    static bool ReadValue(const BYTE* pRecord, DWORD recordLength, LONG offset, int bytes, bool bigEndian,
                          DWORD& value);

    // The address a controller pointer names: bits 24-28 the area code, bits 0-23 the byte
    // offset. Codes 9 and 10 are T and C with the offset in half units. An unknown code gives
    // the invalid address.
    static ADDRESS_STRUCT DecodeIndirect(DWORD pointer, OPERAND_SIZE size);
};
