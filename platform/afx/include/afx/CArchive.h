// CArchive: the framework's buffered archive over a file, in the subset its callers use
// (storing bytes and text through a buffer of a chosen size).
#pragma once

#include "afx/CFile.h"
#include "afx/CString.h"
#include "win/WinTypes.h"

#include <algorithm>
#include <cstring>
#include <vector>

class CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1,
    };

    // The file is not owned and must outlive the archive. Storing archives flush what is
    // buffered when they close or are destroyed.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096)
        : m_pFile(pFile), m_nMode(nMode), m_Buffer(static_cast<size_t>(nBufSize > 0 ? nBufSize : 4096))
    {
    }
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive()
    {
        try
        {
            Close();
        }
        catch (...)
        {
            // A failure to write while unwinding has no caller left to tell.
        }
    }

    BOOL IsStoring() const { return m_nMode == store ? TRUE : FALSE; }
    CFile* GetFile() const { return m_pFile; }

    void Write(const void* lpBuf, UINT nCount)
    {
        const auto* p = static_cast<const BYTE*>(lpBuf);
        while (nCount > 0)
        {
            if (m_nUsed == m_Buffer.size())
                Flush();
            const size_t n = std::min<size_t>(nCount, m_Buffer.size() - m_nUsed);
            std::memcpy(m_Buffer.data() + m_nUsed, p, n);
            m_nUsed += n;
            p += n;
            nCount -= static_cast<UINT>(n);
        }
    }
    // The text without a terminator.
    void WriteString(LPCSTR lpsz)
    {
        if (lpsz != nullptr)
            Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
    }
    void WriteString(const CString& text) { Write(static_cast<LPCSTR>(text), static_cast<UINT>(text.GetLength())); }

    void Flush()
    {
        if (m_nUsed > 0 && m_pFile != nullptr)
            m_pFile->Write(m_Buffer.data(), static_cast<UINT>(m_nUsed));
        m_nUsed = 0;
    }
    void Close()
    {
        if (m_nMode == store)
            Flush();
        m_pFile = nullptr;
    }

private:
    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_Buffer;
    size_t m_nUsed = 0;
};
