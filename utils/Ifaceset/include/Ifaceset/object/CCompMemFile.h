// CCompMemFile: the memory stream every model object stores itself in, with zlib compression
// of everything behind a plain header and bounded little-endian reads and writes.
#pragma once

#include <afx/CArray.h>
#include <afx/CFile.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <Ifaceset/object/IRecordStream.h>
#include <Ifaceset/object/StatusCode.h>

#include <cstring>

// A text or byte array too long for the length field of its stored form.
inline constexpr STATUSCODE SC_STREAM_TOO_LONG = E_INVALIDARG;

// The buffer grows by half its size at a time (at least 1024 bytes), so that storing a
// large project copies it a few times, not once per kilobyte. It is owned by the stream in every state:
// buffers made by loading, compressing or decompressing are attached and freed by it.
//
// Reads come in two kinds. `Read` is the framework's: it copies what is there and returns
// the count. Every typed read (`ReadByte` ... `ReadByteArray`, the strings, `ReadBytes`)
// is bounded: when fewer bytes remain than it needs it throws SC_PRJ_FILE_CORRUPT and
// leaves the destination and the position unchanged. Retrieve code checks a count read
// from the stream with `RequireBytes` before it allocates for it.
//
// It also serves the record stream through which the core classes store themselves
// (IRecordStream): its Read and Write override both bases'.
class COleDataSource;
class IZelClipboardAccess;

class CCompMemFile : public CMemFile, public IRecordStream
{
public:
    static constexpr UINT GrowStep = 1024;

    CCompMemFile();
    ~CCompMemFile() override;
    CCompMemFile(const CCompMemFile&) = delete;
    CCompMemFile& operator=(const CCompMemFile&) = delete;

    // Reads the file from its position to its end into a new buffer and attaches it
    // (position 0). Returns the bytes loaded, 0 for nothing left to load. File errors
    // arrive as CFileException*.
    LONG LoadFromFile(CFile* pFile);
    // Writes the whole contents to the file and empties the stream. Returns the bytes
    // written, 0 when there was nothing to write.
    LONG SaveToFile(CFile* pFile);

    // Compresses everything behind the first nHeaderLength bytes (0 or at least 4; the
    // header's last four bytes receive the body length). With a file the result is saved
    // to it and the stream is empty afterwards. Returns the stored length, 0 on failure
    // (the stream is then empty).
    LONG CompressFrom(LONG nHeaderLength, CFile* pFile = nullptr);
    // Decompresses the body behind the plain header: loaded from the file (whose first
    // nHeaderLength bytes are the header), or, without a file, the current contents with
    // everything before the current position as header. nUncompressedLength 0 takes the
    // length from the header's last four bytes; a length that the compressed data cannot
    // produce is refused. Returns the stored length, 0 on failure (the stream is then
    // empty). The position is restored afterwards.
    LONG UncompressFrom(LONG nHeaderLength, LONG nUncompressedLength = 0, CFile* pFile = nullptr);

    // The clipboard data of the format (the description is not used) written into the file
    // at its position, then the position set to the start. 0 when the format is not on the
    // installed clipboard or cannot be fetched (the file is then unchanged).
    int ReadFromClipboard(UINT format, LPCSTR description = nullptr);
    // The fetching step of ReadFromClipboard, from a clipboard or data object already at hand.
    int ReadFromDataObject(const IZelClipboardAccess& data, UINT format, LPCSTR description = nullptr);
    // Caches the file's bytes from its position under the format in the data source (an
    // empty file caches nothing). Without a data source one is made and handed to the
    // clipboard; 0 when that fails, so that a cut deletes nothing the clipboard lacks.
    int WriteToClipboard(UINT format, LPCSTR description = nullptr, COleDataSource* pSource = nullptr);
    // The caching step of WriteToClipboard: the bytes from the position under the format.
    int CacheToDataSource(COleDataSource& source, UINT format, LPCSTR description = nullptr);
    // Inserts the bytes at the position, keeping what stood before and after it (at or past
    // the end they are appended); the file's position is then just behind them. Returns 1.
    int InsertBytes(DWORD position, const BYTE* bytes, UINT count);

    // Length produced by the last load, compression or decompression; 0 after a failure.
    LONG GetStoredLength() const { return m_nStoredLength; }
    LONG GetHeaderLength() const { return m_nHeaderLength; }

    // The framework's memory-file transfer; Read returns fewer bytes at the end.
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;

    // Bytes from the position to the end.
    DWORD GetRemaining() const { return m_nPosition >= m_nFileSize ? 0 : m_nFileSize - m_nPosition; }
    // Throws SC_PRJ_FILE_CORRUPT unless count * elementSize bytes remain. For counts
    // read from the stream, before anything is allocated for them.
    void RequireBytes(ULONGLONG count, ULONGLONG elementSize = 1) const;
    // Reads exactly nCount bytes or throws SC_PRJ_FILE_CORRUPT.
    void ReadBytes(void* lpBuf, UINT nCount);

    // Texts: an 8-bit (byte string) or 16-bit (word string) length, then the characters
    // in the project's code page, no terminator. A longer text throws SC_STREAM_TOO_LONG
    // and writes nothing.
    void WriteByteString(const CString& text);
    void ReadByteString(CString& text);
    void WriteWordString(const CString& text);
    void ReadWordString(CString& text);

    // Whole numbers little-endian in their own width.
    // The numbers go straight into the buffer where they fit it at or before the end, inline
    // here and, through the record stream, as its overrides; growing is Write's.
    void WriteByte(BYTE value) final
    {
        if (Fits(1))
        {
            m_lpBuffer[m_nPosition++] = value;
            Extend();
            return;
        }
        Write(&value, 1);
    }
    void WriteWord(WORD value) final
    {
        const BYTE bytes[2] = {static_cast<BYTE>(value & 0xFF), static_cast<BYTE>(value >> 8)};
        WriteSmall(bytes, 2);
    }
    void WriteShort(SHORT value) { WriteWord(static_cast<WORD>(value)); }
    void WriteDWord(DWORD value) final
    {
        const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                               static_cast<BYTE>(value >> 24)};
        WriteSmall(bytes, 4);
    }
    void WriteLong(LONG value) { WriteDWord(static_cast<DWORD>(value)); }
    void WriteFloat(FLOAT value);
    void WriteDouble(DOUBLE value);
    // A GUID: Data1, Data2, Data3 little-endian, then the eight bytes of Data4.
    void WriteGuid(const GUID& value);
    // Eight 16-bit values: year, month, day of week, day, hour, minute, second, ms.
    void WriteSystemTime(const SYSTEMTIME& value);
    // A 16-bit count, then the bytes; more than 65535 bytes throws SC_STREAM_TOO_LONG.
    void WriteByteArray(const BYTE* pData, DWORD nCount);
    void WriteByteArray(const CByteArray& data);

    // The stored forms are read a number at a time: these three read straight from the
    // buffer, inline here and, through the record stream, as its overrides.
    BYTE ReadByte() final
    {
        if (GetRemaining() < 1)
            ThrowShort();
        return m_lpBuffer[m_nPosition++];
    }
    WORD ReadWord() final
    {
        if (GetRemaining() < 2)
            ThrowShort();
        const BYTE* p = m_lpBuffer + m_nPosition;
        m_nPosition += 2;
        return static_cast<WORD>(p[0] | (p[1] << 8));
    }
    SHORT ReadShort() { return static_cast<SHORT>(ReadWord()); }
    DWORD ReadDWord() final
    {
        if (GetRemaining() < 4)
            ThrowShort();
        const BYTE* p = m_lpBuffer + m_nPosition;
        m_nPosition += 4;
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
               (static_cast<DWORD>(p[3]) << 24);
    }
    LONG ReadLong() { return static_cast<LONG>(ReadDWord()); }
    FLOAT ReadFloat();
    DOUBLE ReadDouble();
    GUID ReadGuid();
    SYSTEMTIME ReadSystemTime();
    void ReadByteArray(CByteArray& data);

protected:
    void GrowFile(DWORD dwNewLen) override;

private:
    bool Fits(UINT nCount) const { return m_nPosition <= m_nFileSize && nCount <= m_nBufferSize - m_nPosition; }
    void Extend()
    {
        if (m_nPosition > m_nFileSize)
            m_nFileSize = m_nPosition;
    }
    void WriteSmall(const BYTE* pBytes, UINT nCount)
    {
        if (Fits(nCount))
        {
            std::memcpy(m_lpBuffer + m_nPosition, pBytes, nCount);
            m_nPosition += nCount;
            Extend();
            return;
        }
        Write(pBytes, nCount);
    }
    // Throws SC_PRJ_FILE_CORRUPT: a typed read past the end.
    [[noreturn]] static void ThrowShort();
    // Takes ownership of a malloc'ed buffer of nBufferSize bytes holding nLength bytes.
    void AttachOwned(BYTE* lpBuffer, DWORD nBufferSize, DWORD nLength);
    void FreeCompressionBuffer();
    bool CompressBody();
    bool UncompressBody(LONG nUncompressedLength);

    LONG m_nHeaderLength = 0;
    LONG m_nStoredLength = 0;
    // Compressed or loaded data between the two halves of a (de)compression; owned.
    BYTE* m_pCompBuffer = nullptr;
    DWORD m_nCompBufferLength = 0;
};
