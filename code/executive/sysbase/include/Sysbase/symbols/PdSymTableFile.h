// PdSymTableFile: the symbol table file (".sym"), one global symbol table in a file of its own,
// which symbol tables are exported to and imported from.
//
// Layout (numbers little-endian):
//
//   offset  size  field
//        0     8  magic "ZELSYMT" followed by a zero byte
//        8     2  format version, 1
//       10     2  header length, 24
//       12     4  body length n
//       16     4  CRC-32 of the body (the IEEE polynomial, as zlib computes it)
//       20     4  reserved, 0
//       24     n  body: version byte 0, then the table record of PdGlbTable::Store: version 1,
//                 name, GUID, protection, version tag, library offset, password, row count and
//                 the rows, each a PdGlobal record (its PdSymbol record: version 2, name, value
//                 as an operand record, data type, comment; then version 2, the text of a value
//                 that did not parse, and the 16-bit flags)
//
// Model strings are a version byte 0, a 16-bit length and the bytes in the project's code
// page. The reader refuses, without changing the table it was given: a file shorter than its
// header, a wrong magic, a format version above 1, a header length other than 24, a body
// length that differs from what follows the header or exceeds 64 MiB, a CRC that does not
// match, a body whose records run past its end or leave bytes behind, and unknown record
// versions.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <Ifaceset/object/StatusCode.h>

class PdGlbTable;

class PdSymTableFile final
{
public:
    static constexpr DWORD FormatVersion = 1;
    static constexpr DWORD HeaderLength = 24;
    static constexpr DWORD MaxBodyLength = 64u * 1024u * 1024u;

    // 0, or the status: SC_FILE_OPEN_FAILED when the file cannot be created or written.
    static STATUSCODE Write(const PdGlbTable& table, const CString& path);
    // 0 and the table replaced by the file's; otherwise the status (SC_FILE_OPEN_FAILED,
    // SC_PRJ_FILE_CORRUPT, SC_RECORD_VERSION_UNKNOWN) and the table unchanged.
    static STATUSCODE Read(PdGlbTable& table, const CString& path);

    // The same, in memory.
    static void WriteBytes(const PdGlbTable& table, CByteArray& bytes);
    static STATUSCODE ReadBytes(PdGlbTable& table, const BYTE* pData, DWORD nLength);

    // CRC-32 (IEEE 802.3, reflected, initial and final value 0xFFFFFFFF).
    static DWORD Crc32(const BYTE* pData, DWORD nLength);
};
