// The framework's growable memory file.
#include "afx/CFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Implements the file calls on a memory buffer. m_nFileSize counts the valid bytes and never
// exceeds m_nBufferSize, the room there is; m_nPosition may lie beyond both. Write and SetLength
// ask GrowFile for room, which allocates through Alloc and Realloc, the partners of Free.
// m_bAutoDelete says whether the buffer is the object's own to free.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    // Attaching the same buffer again must not free it, hence the comparison.
    if (m_lpBuffer != nullptr && m_bAutoDelete && m_lpBuffer != lpBuffer)
        Free(m_lpBuffer);
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = lpBuffer == nullptr ? 0 : nBufferSize;
    // With nGrowBytes 0 the content is the file: 100 attached bytes can be read at once. Otherwise
    // the file starts empty and the buffer is only room to write into, which must come from malloc
    // because growing passes it to Realloc.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    // The caller takes over the buffer and has to release it in the way that matches Alloc.
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    // Whatever the file allocates from now on is its own again.
    m_bAutoDelete = TRUE;
    return lpBuffer;
}

// There is no disk file to open, so the call fails and leaves the content as it is.
BOOL CMemFile::Open(LPCSTR lpszFileName, UINT, CFileException* pError)
{
    if (pError != nullptr)
    {
        pError->m_cause = CFileException::genericException;
        pError->m_lOsError = EINVAL;
        pError->m_strFileName = lpszFileName;
    }
    return FALSE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // Seek may leave the position past the end; without this check the subtraction below would
    // wrap around.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    const UINT n = std::min<DWORD>(nCount, m_nFileSize - m_nPosition);
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // Computed in 64 bits: in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and seem to fit.
    const std::uint64_t newEnd = std::uint64_t{m_nPosition} + nCount;
    if (newEnd > UINT32_MAX)
        AfxThrowMemoryException();
    if (newEnd > m_nBufferSize)
        GrowFile(static_cast<DWORD>(newEnd));
    // Fills the gap left by a seek past the end. With size 10 and position 15, bytes 10 to 14
    // become zero. This has to follow GrowFile, which provides the room.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = static_cast<DWORD>(newEnd);
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    std::int64_t pos = lOff;
    switch (nFrom)
    {
    case begin:
        break;
    case current:
        pos += m_nPosition;
        break;
    case end:
        pos += m_nFileSize;
        break;
    default:
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    }
    // Past the end is allowed; a refused seek leaves the old position.
    if (pos < 0 || pos > LONG_MAX)
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    m_nPosition = static_cast<DWORD>(pos);
    return static_cast<LONG>(pos);
}

void CMemFile::SetLength(DWORD dwNewLen)
{
    if (dwNewLen > m_nBufferSize)
        GrowFile(dwNewLen);
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
    // Shortening pulls the position back to the new end, growing leaves it alone.
    if (dwNewLen < m_nPosition)
        m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

void CMemFile::Close()
{
    // With no growth step and no buffer, a later Write throws until Attach sets both again.
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

BYTE* CMemFile::Alloc(DWORD nBytes)
{
    return static_cast<BYTE*>(std::malloc(nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, DWORD nBytes)
{
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, UINT nBytes)
{
    // memmove also copes with overlapping ranges.
    return static_cast<BYTE*>(std::memmove(lpMemTarget, lpMemSource, nBytes));
}

void CMemFile::Free(BYTE* lpMem)
{
    std::free(lpMem);
}

void CMemFile::GrowFile(DWORD dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // A growth step of 0 means a buffer of fixed size.
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    const std::uint64_t missing = dwNewLen - m_nBufferSize;
    // Rounds up to whole steps: from 1000 to 3000 bytes with step 1024, 2000 are missing, which
    // takes 2 steps and gives 3048.
    const std::uint64_t steps = (missing + m_nGrowBytes - 1) / m_nGrowBytes;
    const std::uint64_t newSize = m_nBufferSize + steps * m_nGrowBytes;
    if (newSize > UINT32_MAX)
        AfxThrowMemoryException();
    BYTE* lpNew =
        m_lpBuffer == nullptr ? Alloc(static_cast<DWORD>(newSize)) : Realloc(m_lpBuffer, static_cast<DWORD>(newSize));
    // A failed realloc keeps the old block, and the members are not yet changed, so the file is
    // still intact when this throws.
    if (lpNew == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = static_cast<DWORD>(newSize);
}
