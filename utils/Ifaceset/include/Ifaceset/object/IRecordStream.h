// IRecordStream: the byte stream that model records store themselves into and read back from.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

// Read and Write have the signatures of the framework's file, so that the project's memory
// stream (a CMemFile) implements this interface by deriving from both: one override serves
// both bases. Numbers are little-endian, written byte by byte. Every typed read checks that
// the stream gave all the bytes asked for: a short or cut-off record throws the file-format
// status instead of leaving fields half read.
class IRecordStream
{
public:
    virtual ~IRecordStream() = default;

    // Reads up to nCount bytes; returns the number read (fewer at the end of the data).
    virtual UINT Read(void* lpBuf, UINT nCount) = 0;
    virtual void Write(const void* lpBuf, UINT nCount) = 0;

    // Virtual, as the number reads are, so that a stream over one buffer writes them into it
    // directly (the records write most of their fields through them).
    virtual void WriteByte(BYTE value);
    virtual void WriteWord(WORD value);
    virtual void WriteDWord(DWORD value);
    void WriteLong(LONG value) { WriteDWord(static_cast<DWORD>(value)); }
    // 16 bytes: 32-bit part, two 16-bit parts, then the eight bytes.
    void WriteGuid(const GUID& guid);
    // A 16-bit (8-bit) length, then that many bytes; the length is taken modulo 65536 (256)
    // and exactly that many bytes are written.
    void WriteWordString(const CString& text);
    void WriteByteString(const CString& text);

    // Each throws SC_PRJ_FILE_CORRUPT when the stream ends before the value does. The three
    // number reads are virtual so that a stream over one buffer reads them from it directly
    // (the records read most of their fields through them).
    void ReadExact(void* lpBuf, UINT nCount);
    virtual BYTE ReadByte();
    virtual WORD ReadWord();
    virtual DWORD ReadDWord();
    LONG ReadLong() { return static_cast<LONG>(ReadDWord()); }
    GUID ReadGuid();
    void ReadWordString(CString& text);
    void ReadByteString(CString& text);
};
