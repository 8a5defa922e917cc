// The framework's diagnostic dump target: text written with operator<< goes
// to a file, a stream, or the debug sink.
#pragma once

#include "win/WinTypes.h"

#include <iosfwd>

class CFile;
class CObject;
class CString;

class CDumpContext
{
public:
    // With no file the text goes to the debug sink (OutputDebugStringA).
    // The file is not owned.
    explicit CDumpContext(CFile* pFile = nullptr);
    // The stream is not owned and must outlive the context.
    explicit CDumpContext(std::ostream& stream);
    CDumpContext(const CDumpContext&) = delete;
    CDumpContext& operator=(const CDumpContext&) = delete;

    // Depth above 0 asks objects to dump their children too.
    int GetDepth() const { return m_nDepth; }
    void SetDepth(int nNewDepth) { m_nDepth = nNewDepth; }
    void Flush();

    CDumpContext& operator<<(LPCSTR lpsz);
    CDumpContext& operator<<(const CString& str);
    CDumpContext& operator<<(const void* lp);
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob);
    CDumpContext& operator<<(BYTE by);
    CDumpContext& operator<<(WORD w);
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(UINT u);
    CDumpContext& operator<<(long l);
    CDumpContext& operator<<(unsigned long ul);
    CDumpContext& operator<<(long long ll);
    CDumpContext& operator<<(unsigned long long ull);
    CDumpContext& operator<<(float f);
    CDumpContext& operator<<(double d);

    // Writes nBytes as hexadecimal lines of nWidth bytes, each starting with
    // lpszLine.
    void HexDump(LPCSTR lpszLine, const BYTE* pby, int nBytes, int nWidth);

private:
    void Write(LPCSTR text, std::size_t length);

    CFile* m_pFile = nullptr;
    std::ostream* m_pStream = nullptr;
    int m_nDepth = 0;
};
