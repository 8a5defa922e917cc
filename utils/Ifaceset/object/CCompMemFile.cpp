// The compressing memory stream: loading and saving, zlib compression behind a plain header,
// and the bounded typed reads and writes of the model's stored forms.
#include "Ifaceset/object/CCompMemFile.h"

#include <Ifaceset/object/COleDataSource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace
{

// Deflate never expands its input by more than this factor in reverse: a compressed stream
// of n bytes inflates to at most about 1032 * n bytes. A body length from a header that
// exceeds this bound cannot be real and is refused before anything is allocated.
constexpr ULONGLONG MaxInflateRatio = 1032;
constexpr ULONGLONG InflateSlack = 1024;
constexpr int CompressionLevel = 6;

constexpr ULONGLONG MaxStoredLength = static_cast<ULONGLONG>(std::numeric_limits<LONG>::max());

DWORD LoadLe32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void PutLe32(BYTE* p, DWORD value)
{
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>((value >> 8) & 0xFF);
    p[2] = static_cast<BYTE>((value >> 16) & 0xFF);
    p[3] = static_cast<BYTE>((value >> 24) & 0xFF);
}

// A plain header is either absent or long enough to end in the four-byte body length.
bool IsValidHeaderLength(LONG nHeaderLength)
{
    return nHeaderLength == 0 || nHeaderLength >= 4;
}

} // namespace

CCompMemFile::CCompMemFile() : CMemFile(GrowStep) {}

CCompMemFile::~CCompMemFile()
{
    FreeCompressionBuffer();
}

void CCompMemFile::AttachOwned(BYTE* lpBuffer, DWORD nBufferSize, DWORD nLength)
{
    const UINT grow = m_nGrowBytes == 0 ? GrowStep : m_nGrowBytes;
    Attach(lpBuffer, nBufferSize, grow);
    m_nFileSize = nLength;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

void CCompMemFile::GrowFile(DWORD dwNewLen)
{
    // Geometric growth, in whole grow steps; an attached buffer that may not grow (grow size
    // 0) is left to the framework, which refuses it.
    if (dwNewLen <= m_nBufferSize || m_nGrowBytes == 0)
    {
        CMemFile::GrowFile(dwNewLen);
        return;
    }
    const std::uint64_t wanted = std::max<std::uint64_t>(dwNewLen, std::uint64_t{m_nBufferSize} + m_nBufferSize / 2);
    const std::uint64_t steps = (wanted + m_nGrowBytes - 1) / m_nGrowBytes;
    const std::uint64_t size = std::min<std::uint64_t>(steps * m_nGrowBytes, UINT32_MAX);
    CMemFile::GrowFile(static_cast<DWORD>(std::max<std::uint64_t>(size, dwNewLen)));
}

void CCompMemFile::FreeCompressionBuffer()
{
    std::free(m_pCompBuffer);
    m_pCompBuffer = nullptr;
    m_nCompBufferLength = 0;
}

LONG CCompMemFile::LoadFromFile(CFile* pFile)
{
    if (pFile == nullptr)
        return 0;
    const DWORD length = pFile->GetLength();
    const DWORD position = pFile->GetPosition();
    if (position >= length || length - position > MaxStoredLength)
        return 0;
    const DWORD toRead = length - position;
    BYTE* buffer = static_cast<BYTE*>(std::malloc(toRead));
    if (buffer == nullptr)
        return 0;
    DWORD done = 0;
    try
    {
        while (done < toRead)
        {
            const UINT n = pFile->Read(buffer + done, toRead - done);
            if (n == 0)
                break;
            done += n;
        }
    }
    catch (...)
    {
        std::free(buffer);
        throw;
    }
    if (done == 0)
    {
        std::free(buffer);
        return 0;
    }
    AttachOwned(buffer, toRead, done);
    return static_cast<LONG>(done);
}

LONG CCompMemFile::SaveToFile(CFile* pFile)
{
    const DWORD length = GetLength();
    if (pFile == nullptr || length == 0 || m_lpBuffer == nullptr)
        return 0;
    pFile->Write(m_lpBuffer, length);
    Close();
    m_nGrowBytes = GrowStep;
    m_bAutoDelete = TRUE;
    m_nStoredLength = 0;
    return static_cast<LONG>(length);
}

bool CCompMemFile::CompressBody()
{
    const DWORD total = GetLength();
    const UINT grow = m_nGrowBytes;
    BYTE* source = Detach();
    m_nGrowBytes = grow;
    if (source == nullptr)
        return false;
    const LONG h = m_nHeaderLength;
    if (!IsValidHeaderLength(h) || static_cast<DWORD>(h) > total)
    {
        std::free(source);
        return false;
    }
    const DWORD body = total - static_cast<DWORD>(h);
    // The capacity is computed once in advance; zlib's own bound covers the smallest bodies.
    const ULONGLONG capacity = std::max<ULONGLONG>(ULONGLONG{body} / 100 + body + 12, compressBound(body));
    if (h + capacity > MaxStoredLength)
    {
        std::free(source);
        return false;
    }
    FreeCompressionBuffer();
    m_pCompBuffer = static_cast<BYTE*>(std::malloc(static_cast<size_t>(h + capacity)));
    if (m_pCompBuffer == nullptr)
    {
        std::free(source);
        return false;
    }
    if (h > 0)
    {
        std::memcpy(m_pCompBuffer, source, static_cast<size_t>(h));
        PutLe32(m_pCompBuffer + h - 4, body);
    }
    uLongf produced = static_cast<uLongf>(capacity);
    const int rc = compress2(m_pCompBuffer + h, &produced, source + h, body, CompressionLevel);
    std::free(source);
    if (rc != Z_OK)
        return false;
    m_nCompBufferLength = static_cast<DWORD>(h + capacity);
    m_nStoredLength = static_cast<LONG>(h + produced);
    return true;
}

LONG CCompMemFile::CompressFrom(LONG nHeaderLength, CFile* pFile)
{
    m_nHeaderLength = nHeaderLength;
    m_nStoredLength = 0;
    if (!CompressBody())
    {
        FreeCompressionBuffer();
        m_nStoredLength = 0;
        return 0;
    }
    BYTE* buffer = m_pCompBuffer;
    const DWORD size = m_nCompBufferLength;
    m_pCompBuffer = nullptr;
    m_nCompBufferLength = 0;
    AttachOwned(buffer, size, static_cast<DWORD>(m_nStoredLength));
    if (pFile != nullptr)
        m_nStoredLength = SaveToFile(pFile);
    return m_nStoredLength;
}

bool CCompMemFile::UncompressBody(LONG nUncompressedLength)
{
    if (m_pCompBuffer == nullptr)
        return false;
    const LONG h = m_nHeaderLength;
    const DWORD stored = m_nCompBufferLength;
    if (!IsValidHeaderLength(h) || static_cast<DWORD>(h) > stored || nUncompressedLength < 0)
        return false;
    ULONGLONG u = static_cast<ULONGLONG>(nUncompressedLength);
    if (u == 0)
    {
        // Without a header there is nowhere to take the length from.
        if (h == 0)
            return false;
        u = LoadLe32(m_pCompBuffer + h - 4);
    }
    const ULONGLONG compressed = stored - static_cast<DWORD>(h);
    if (u > compressed * MaxInflateRatio + InflateSlack || h + u > MaxStoredLength)
        return false;
    // One spare byte so that an empty body still gets a buffer of its own.
    const size_t size = static_cast<size_t>(h + u);
    BYTE* target = static_cast<BYTE*>(std::malloc(size + 1));
    if (target == nullptr)
        return false;
    if (h > 0)
        std::memcpy(target, m_pCompBuffer, static_cast<size_t>(h));
    uLongf produced = static_cast<uLongf>(u);
    uLong sourceLength = static_cast<uLong>(compressed);
    const int rc = uncompress2(target + h, &produced, m_pCompBuffer + h, &sourceLength);
    FreeCompressionBuffer();
    if (rc != Z_OK)
    {
        std::free(target);
        return false;
    }
    m_nStoredLength = static_cast<LONG>(h + produced);
    AttachOwned(target, static_cast<DWORD>(size + 1), static_cast<DWORD>(m_nStoredLength));
    return true;
}

LONG CCompMemFile::UncompressFrom(LONG nHeaderLength, LONG nUncompressedLength, CFile* pFile)
{
    const DWORD position = GetPosition();
    if (pFile != nullptr)
    {
        m_nHeaderLength = nHeaderLength;
        m_nStoredLength = LoadFromFile(pFile);
    }
    else
    {
        // Everything before the position is the plain header.
        m_nStoredLength = static_cast<LONG>(std::min<DWORD>(GetLength(), MaxStoredLength));
        m_nHeaderLength = static_cast<LONG>(std::min<DWORD>(position, MaxStoredLength));
    }
    const DWORD length = GetLength();
    const UINT grow = m_nGrowBytes;
    FreeCompressionBuffer();
    m_pCompBuffer = Detach();
    m_nCompBufferLength = m_pCompBuffer == nullptr ? 0 : length;
    m_nGrowBytes = grow;
    if (!UncompressBody(nUncompressedLength))
    {
        FreeCompressionBuffer();
        m_nStoredLength = 0;
        return 0;
    }
    Seek(static_cast<LONG>(std::min<DWORD>(position, MaxStoredLength)), begin);
    return m_nStoredLength;
}

UINT CCompMemFile::Read(void* lpBuf, UINT nCount)
{
    // The stored forms are read a few bytes at a time: straight from the buffer.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    const UINT n = std::min<DWORD>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CCompMemFile::Write(const void* lpBuf, UINT nCount)
{
    // The stored forms are written a few bytes at a time: what fits the buffer at or before
    // the end goes straight in; growing, and writing past the end, are the framework's.
    if (nCount != 0 && m_nPosition <= m_nFileSize && nCount <= m_nBufferSize - m_nPosition)
    {
        std::memmove(m_lpBuffer + m_nPosition, lpBuf, nCount);
        m_nPosition += nCount;
        if (m_nPosition > m_nFileSize)
            m_nFileSize = m_nPosition;
        return;
    }
    CMemFile::Write(lpBuf, nCount);
}

void CCompMemFile::ThrowShort()
{
    THROW_STATUS(SC_PRJ_FILE_CORRUPT);
}

void CCompMemFile::RequireBytes(ULONGLONG count, ULONGLONG elementSize) const
{
    const ULONGLONG remaining = GetRemaining();
    if (elementSize != 0 && count > remaining / elementSize)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
}

void CCompMemFile::ReadBytes(void* lpBuf, UINT nCount)
{
    if (nCount > GetRemaining())
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    if (nCount == 0)
        return;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, nCount);
    m_nPosition += nCount;
}

void CCompMemFile::WriteByteString(const CString& text)
{
    const int n = text.GetLength();
    if (n > 0xFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    WriteByte(static_cast<BYTE>(n));
    Write(text.GetString(), static_cast<UINT>(n));
}

void CCompMemFile::ReadByteString(CString& text)
{
    RequireBytes(1);
    const BYTE n = m_lpBuffer[m_nPosition];
    RequireBytes(ULONGLONG{1} + n);
    ++m_nPosition;
    text = CString(reinterpret_cast<const char*>(m_lpBuffer + m_nPosition), n);
    m_nPosition += n;
}

void CCompMemFile::WriteWordString(const CString& text)
{
    const int n = text.GetLength();
    if (n > 0xFFFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    WriteWord(static_cast<WORD>(n));
    Write(text.GetString(), static_cast<UINT>(n));
}

void CCompMemFile::ReadWordString(CString& text)
{
    RequireBytes(2);
    const WORD n = static_cast<WORD>(m_lpBuffer[m_nPosition] | (m_lpBuffer[m_nPosition + 1] << 8));
    RequireBytes(ULONGLONG{2} + n);
    m_nPosition += 2;
    text = CString(reinterpret_cast<const char*>(m_lpBuffer + m_nPosition), n);
    m_nPosition += n;
}

void CCompMemFile::WriteFloat(FLOAT value)
{
    static_assert(sizeof(FLOAT) == 4);
    DWORD bits = 0;
    std::memcpy(&bits, &value, 4);
    WriteDWord(bits);
}

void CCompMemFile::WriteDouble(DOUBLE value)
{
    static_assert(sizeof(DOUBLE) == 8);
    ULONGLONG bits = 0;
    std::memcpy(&bits, &value, 8);
    WriteDWord(static_cast<DWORD>(bits & 0xFFFFFFFFu));
    WriteDWord(static_cast<DWORD>(bits >> 32));
}

void CCompMemFile::WriteGuid(const GUID& value)
{
    BYTE bytes[16];
    PutLe32(bytes, value.Data1);
    bytes[4] = static_cast<BYTE>(value.Data2 & 0xFF);
    bytes[5] = static_cast<BYTE>(value.Data2 >> 8);
    bytes[6] = static_cast<BYTE>(value.Data3 & 0xFF);
    bytes[7] = static_cast<BYTE>(value.Data3 >> 8);
    std::memcpy(bytes + 8, value.Data4, 8);
    Write(bytes, 16);
}

void CCompMemFile::WriteSystemTime(const SYSTEMTIME& value)
{
    const WORD words[8] = {value.wYear, value.wMonth,  value.wDayOfWeek, value.wDay,
                           value.wHour, value.wMinute, value.wSecond,    value.wMilliseconds};
    BYTE bytes[16];
    for (int i = 0; i < 8; ++i)
    {
        bytes[2 * i] = static_cast<BYTE>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<BYTE>(words[i] >> 8);
    }
    Write(bytes, 16);
}

void CCompMemFile::WriteByteArray(const BYTE* pData, DWORD nCount)
{
    if (nCount > 0xFFFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    WriteWord(static_cast<WORD>(nCount));
    if (nCount > 0)
        Write(pData, nCount);
}

void CCompMemFile::WriteByteArray(const CByteArray& data)
{
    WriteByteArray(data.GetData(), static_cast<DWORD>(data.GetSize()));
}

FLOAT CCompMemFile::ReadFloat()
{
    const DWORD bits = ReadDWord();
    FLOAT value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

DOUBLE CCompMemFile::ReadDouble()
{
    BYTE bytes[8];
    ReadBytes(bytes, 8);
    const ULONGLONG bits = LoadLe32(bytes) | (static_cast<ULONGLONG>(LoadLe32(bytes + 4)) << 32);
    DOUBLE value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
}

GUID CCompMemFile::ReadGuid()
{
    BYTE bytes[16];
    ReadBytes(bytes, 16);
    GUID value{};
    value.Data1 = LoadLe32(bytes);
    value.Data2 = static_cast<WORD>(bytes[4] | (bytes[5] << 8));
    value.Data3 = static_cast<WORD>(bytes[6] | (bytes[7] << 8));
    std::memcpy(value.Data4, bytes + 8, 8);
    return value;
}

SYSTEMTIME CCompMemFile::ReadSystemTime()
{
    BYTE bytes[16];
    ReadBytes(bytes, 16);
    WORD words[8];
    for (int i = 0; i < 8; ++i)
        words[i] = static_cast<WORD>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    SYSTEMTIME value{};
    value.wYear = words[0];
    value.wMonth = words[1];
    value.wDayOfWeek = words[2];
    value.wDay = words[3];
    value.wHour = words[4];
    value.wMinute = words[5];
    value.wSecond = words[6];
    value.wMilliseconds = words[7];
    return value;
}

void CCompMemFile::ReadByteArray(CByteArray& data)
{
    RequireBytes(2);
    const WORD n = static_cast<WORD>(m_lpBuffer[m_nPosition] | (m_lpBuffer[m_nPosition + 1] << 8));
    RequireBytes(ULONGLONG{2} + n);
    m_nPosition += 2;
    data.SetSize(n);
    if (n > 0)
        CMemFile::Read(data.GetData(), n);
}

int CCompMemFile::ReadFromClipboard(UINT format, LPCSTR description)
{
    const IZelClipboardAccess* pAccess = ZelGetClipboardAccess();
    return pAccess != nullptr ? ReadFromDataObject(*pAccess, format, description) : 0;
}

int CCompMemFile::ReadFromDataObject(const IZelClipboardAccess& access, UINT format, LPCSTR)
{
    if (!access.IsFormatAvailable(format))
        return 0;
    std::vector<BYTE> data;
    if (!access.GetData(format, data))
        return 0;
    if (!data.empty())
        CMemFile::Write(data.data(), static_cast<UINT>(data.size()));
    SeekToBegin();
    return 1;
}

int CCompMemFile::WriteToClipboard(UINT format, LPCSTR description, COleDataSource* pSource)
{
    COleDataSource own;
    COleDataSource& source = pSource != nullptr ? *pSource : own;
    CacheToDataSource(source, format, description);
    if (pSource == nullptr && !own.SetClipboard())
        return 0;
    return 1;
}

int CCompMemFile::CacheToDataSource(COleDataSource& source, UINT format, LPCSTR)
{
    const DWORD length = GetLength();
    if (length == 0)
        return 1;
    std::vector<BYTE> data(length - std::min(length, GetPosition()));
    if (!data.empty())
        CMemFile::Read(data.data(), static_cast<UINT>(data.size()));
    source.CacheGlobalData(format, std::move(data));
    return 1;
}

int CCompMemFile::InsertBytes(DWORD position, const BYTE* bytes, UINT count)
{
    const DWORD length = GetLength();
    if (position > length)
        position = length;
    std::vector<BYTE> tail(length - position);
    Seek(static_cast<LONG>(position), CFile::begin);
    if (!tail.empty())
        CMemFile::Read(tail.data(), static_cast<UINT>(tail.size()));
    Seek(static_cast<LONG>(position), CFile::begin);
    if (count != 0 && bytes != nullptr)
        CMemFile::Write(bytes, count);
    const DWORD behind = GetPosition();
    if (!tail.empty())
        CMemFile::Write(tail.data(), static_cast<UINT>(tail.size()));
    Seek(static_cast<LONG>(behind), CFile::begin);
    return 1;
}
