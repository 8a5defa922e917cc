// The symbol table file: header, checksum and bounded reading of one table.
#include "Sysbase/symbols/PdSymTableFile.h"

#include "Sysbase/symbols/PdGlbTable.h"

#include <afx/CFile.h>
#include <Ifaceset/object/CCompMemFile.h>

#include <cstring>
#include <vector>

#include <zlib.h>

namespace
{
// Turns a symbol table into a byte block with a header and a checksum, and back. Write serialises
// through WriteBytes and then opens the file, while Read loads the whole file and passes it to
// ReadBytes, which checks the header, then the checksum, then the body. These marker bytes open
// the header; version, header length, body length, checksum and a zero follow at offsets 8, 10,
// 12, 16 and 20. A failed read leaves the caller's table as it was.
constexpr char Magic[8] = {'Z', 'E', 'L', 'S', 'Y', 'M', 'T', '\0'};

DWORD GetDWord(const BYTE* p)
{
    // Puts the lowest byte first, whatever the machine's byte order or the alignment of p: 01 02
    // 00 00 gives 0x0201, which is 513. Each byte is widened before the shift, since a signed int
    // could not hold a high byte moved up by 24.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

WORD GetWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}
} // namespace

// The symbol file's check value is the CRC-32 of zlib (the polynomial 0xEDB88320, reflected).
DWORD PdSymTableFile::Crc32(const BYTE* pData, DWORD nLength)
{
    return static_cast<DWORD>(crc32(0L, pData, nLength));
}

// The body is finished first, because the header in front of it needs the body's length and
// checksum.
void PdSymTableFile::WriteBytes(const PdGlbTable& table, CByteArray& bytes)
{
    CCompMemFile body;
    // This leading zero is the body's own version, and ReadBytes refuses any other value. It also
    // means that the body is at least one byte long.
    body.WriteByte(0);
    table.Store(body);
    const DWORD length = static_cast<DWORD>(body.GetLength());
    std::vector<BYTE> data(length);
    // Writing leaves the position at the end, so it goes back to the start before the bytes are
    // read out.
    body.SeekToBegin();
    if (length > 0)
        body.ReadBytes(data.data(), length);

    CCompMemFile out;
    out.Write(Magic, sizeof(Magic));
    out.WriteWord(static_cast<WORD>(FormatVersion));
    out.WriteWord(static_cast<WORD>(HeaderLength));
    out.WriteDWord(length);
    out.WriteDWord(Crc32(data.data(), length));
    out.WriteDWord(0);
    if (length > 0)
        out.Write(data.data(), length);

    const DWORD total = static_cast<DWORD>(out.GetLength());
    bytes.SetSize(static_cast<int>(total));
    out.SeekToBegin();
    if (total > 0)
        out.ReadBytes(bytes.GetData(), total);
}

STATUSCODE PdSymTableFile::ReadBytes(PdGlbTable& table, const BYTE* pData, DWORD nLength)
{
    return ZelCatchStatus(
        [&]() -> STATUSCODE
        {
            // The length is tested before the marker and the fields behind it are read, so a short
            // block is refused without reading past its end.
            if (pData == nullptr || nLength < HeaderLength || std::memcmp(pData, Magic, sizeof(Magic)) != 0)
                THROW_STATUS(SC_PRJ_FILE_CORRUPT);
            // Accepts versions from 1 up to FormatVersion.
            if (GetWord(pData + 8) > FormatVersion || GetWord(pData + 8) == 0)
                THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
            const DWORD bodyLength = GetDWord(pData + 12);
            // The body must fill the rest of the block exactly, so both a cut file and one with
            // extra bytes are refused. The subtraction cannot wrap, as shorter blocks were turned
            // away above.
            if (GetWord(pData + 10) != HeaderLength || bodyLength > MaxBodyLength ||
                bodyLength != nLength - HeaderLength)
                THROW_STATUS(SC_PRJ_FILE_CORRUPT);
            const BYTE* pBody = pData + HeaderLength;
            // The checksum covers the body alone; the header fields are held to their own tests
            // above.
            if (Crc32(pBody, bodyLength) != GetDWord(pData + 16))
                THROW_STATUS(SC_PRJ_FILE_CORRUPT);

            CCompMemFile body;
            body.Write(pBody, bodyLength);
            body.SeekToBegin();
            if (body.ReadByte() != 0)
                THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
            // Reading goes into a separate table, and the caller's table is assigned only after
            // the last check has passed.
            PdGlbTable read;
            read.Retrieve(body);
            // Bytes left over mean that the records and the stated length disagree, even though
            // the checksum matched.
            if (body.GetRemaining() != 0)
                THROW_STATUS(SC_PRJ_FILE_CORRUPT);
            table = read;
            return 0;
        });
}

STATUSCODE PdSymTableFile::Write(const PdGlbTable& table, const CString& path)
{
    return ZelCatchStatus(
        [&]() -> STATUSCODE
        {
            CByteArray bytes;
            // The block is complete in memory before the file is opened, so a table that cannot be
            // stored does not cost an existing file its content.
            WriteBytes(table, bytes);
            CFile file;
            if (!file.Open(path.GetString(), CFile::modeCreate | CFile::modeWrite))
                return SC_FILE_OPEN_FAILED;
            try
            {
                file.Write(bytes.GetData(), static_cast<UINT>(bytes.GetSize()));
                // Close stands inside the try block because it can also report a failed write.
                file.Close();
            }
            catch (CFileException* e)
            {
                // MFC throws file exceptions by pointer, so the handler has to delete them. Abort
                // then closes the file without throwing again.
                e->Delete();
                file.Abort();
                return SC_FILE_OPEN_FAILED;
            }
            return 0;
        });
}

STATUSCODE PdSymTableFile::Read(PdGlbTable& table, const CString& path)
{
    return ZelCatchStatus(
        [&]() -> STATUSCODE
        {
            CFile file;
            if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyWrite))
                return SC_FILE_OPEN_FAILED;
            std::vector<BYTE> data;
            try
            {
                const DWORD length = file.GetLength();
                // The size is checked before the buffer is allocated, so an oversized file does
                // not claim memory.
                if (length > MaxBodyLength + HeaderLength)
                    return SC_PRJ_FILE_CORRUPT;
                data.resize(length);
                if (length > 0 && file.Read(data.data(), length) != length)
                    return SC_PRJ_FILE_CORRUPT;
                file.Close();
            }
            catch (CFileException* e)
            {
                e->Delete();
                file.Abort();
                return SC_FILE_OPEN_FAILED;
            }
            // An empty file arrives here with length 0 and is refused by the header test.
            return ReadBytes(table, data.data(), static_cast<DWORD>(data.size()));
        });
}
