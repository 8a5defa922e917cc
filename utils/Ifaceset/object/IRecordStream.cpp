// IRecordStream: little-endian typed writes and bounds-checked typed reads.
#include "Ifaceset/object/IRecordStream.h"

#include "Ifaceset/object/StatusCode.h"

#include <string>

void IRecordStream::WriteByte(BYTE value)
{
    Write(&value, 1);
}

void IRecordStream::WriteWord(WORD value)
{
    const BYTE bytes[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
    Write(bytes, 2);
}

void IRecordStream::WriteDWord(DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    Write(bytes, 4);
}

void IRecordStream::WriteGuid(const GUID& guid)
{
    WriteDWord(guid.Data1);
    WriteWord(guid.Data2);
    WriteWord(guid.Data3);
    Write(guid.Data4, 8);
}

void IRecordStream::WriteWordString(const CString& text)
{
    const WORD nLength = static_cast<WORD>(text.GetLength());
    WriteWord(nLength);
    Write(text.GetString(), nLength);
}

void IRecordStream::WriteByteString(const CString& text)
{
    const BYTE nLength = static_cast<BYTE>(text.GetLength());
    WriteByte(nLength);
    Write(text.GetString(), nLength);
}

void IRecordStream::ReadExact(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (Read(lpBuf, nCount) != nCount)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
}

BYTE IRecordStream::ReadByte()
{
    BYTE value = 0;
    ReadExact(&value, 1);
    return value;
}

WORD IRecordStream::ReadWord()
{
    BYTE bytes[2] = {};
    ReadExact(bytes, 2);
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

DWORD IRecordStream::ReadDWord()
{
    BYTE bytes[4] = {};
    ReadExact(bytes, 4);
    return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) | (static_cast<DWORD>(bytes[2]) << 16) |
           (static_cast<DWORD>(bytes[3]) << 24);
}

GUID IRecordStream::ReadGuid()
{
    GUID guid = GUID_NULL;
    guid.Data1 = ReadDWord();
    guid.Data2 = ReadWord();
    guid.Data3 = ReadWord();
    ReadExact(guid.Data4, 8);
    return guid;
}

void IRecordStream::ReadWordString(CString& text)
{
    const WORD nLength = ReadWord();
    std::string bytes(nLength, '\0');
    ReadExact(bytes.data(), nLength);
    text = CString(bytes.data(), static_cast<int>(nLength));
}

void IRecordStream::ReadByteString(CString& text)
{
    const BYTE nLength = ReadByte();
    std::string bytes(nLength, '\0');
    ReadExact(bytes.data(), nLength);
    text = CString(bytes.data(), static_cast<int>(nLength));
}
