// The framework's diagnostic dump target.
#include "afx/CDumpContext.h"

#include "afx/CObject.h"
#include "afx/CFile.h"
#include "afx/CString.h"
#include "win/DebugOutput.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

// Turns values into text and sends it to one of three sinks. The insertion operators end in Write,
// directly or through another overload, and Write takes the stream if there is one, else the file,
// else the debug output. Only the pointer to the stream or file is kept, so that object must
// outlive the context.
CDumpContext::CDumpContext(CFile* pFile) : m_pFile(pFile) {}

CDumpContext::CDumpContext(std::ostream& stream) : m_pStream(&stream) {}

void CDumpContext::Write(LPCSTR text, std::size_t length)
{
    if (length == 0)
        return;
    if (m_pStream != nullptr)
    {
        m_pStream->write(text, static_cast<std::streamsize>(length));
        return;
    }
    if (m_pFile != nullptr)
    {
        m_pFile->Write(text, static_cast<UINT>(length));
        return;
    }
    // The debug output needs a terminated string, which text need not be, so a copy supplies the
    // terminator. An embedded null character ends the text in this sink.
    OutputDebugStringA(std::string(text, length).c_str());
}

void CDumpContext::Flush()
{
    if (m_pStream != nullptr)
        m_pStream->flush();
    if (m_pFile != nullptr)
        m_pFile->Flush();
}

CDumpContext& CDumpContext::operator<<(LPCSTR lpsz)
{
    // strlen must not be given a null pointer, so a readable marker takes its place.
    if (lpsz == nullptr)
        lpsz = "(NULL)";
    Write(lpsz, std::strlen(lpsz));
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CString& str)
{
    // The length is passed along, so a null character inside the string does not cut it short for
    // a stream or file.
    Write(str.GetString(), static_cast<std::size_t>(str.GetLength()));
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* lp)
{
    CString text;
    text.Format("$%p", lp);
    return *this << text;
}

CDumpContext& CDumpContext::operator<<(const CObject* pOb)
{
    if (pOb == nullptr)
        return *this << "NULL";
    // The object writes its own text back into this context.
    pOb->Dump(*this);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const CObject& ob)
{
    return *this << &ob;
}

namespace
{

template <class T> std::string Decimal(T value)
{
    return std::to_string(value);
}

} // namespace

CDumpContext& CDumpContext::operator<<(BYTE by)
{
    // Prints the number, so 65 comes out as "65" and not as a letter. The temporary string lives
    // to the end of the full expression, which covers the write.
    return *this << Decimal(static_cast<unsigned>(by)).c_str();
}
CDumpContext& CDumpContext::operator<<(WORD w)
{
    return *this << Decimal(static_cast<unsigned>(w)).c_str();
}
CDumpContext& CDumpContext::operator<<(int n)
{
    return *this << Decimal(n).c_str();
}
CDumpContext& CDumpContext::operator<<(UINT u)
{
    return *this << Decimal(u).c_str();
}
CDumpContext& CDumpContext::operator<<(long l)
{
    return *this << Decimal(l).c_str();
}
CDumpContext& CDumpContext::operator<<(unsigned long ul)
{
    return *this << Decimal(ul).c_str();
}
CDumpContext& CDumpContext::operator<<(long long ll)
{
    return *this << Decimal(ll).c_str();
}
CDumpContext& CDumpContext::operator<<(unsigned long long ull)
{
    return *this << Decimal(ull).c_str();
}

CDumpContext& CDumpContext::operator<<(float f)
{
    return *this << static_cast<double>(f);
}

CDumpContext& CDumpContext::operator<<(double d)
{
    CString text;
    // Fixed notation with six decimals: 1.5 gives "1.500000".
    text.Format("%f", d);
    return *this << text;
}

void CDumpContext::HexDump(LPCSTR lpszLine, const BYTE* pby, int nBytes, int nWidth)
{
    if (pby == nullptr || nBytes <= 0)
        return;
    // The width is used as a divisor below, so zero must not get through.
    if (nWidth <= 0)
        nWidth = 16;
    CString line;
    for (int i = 0; i < nBytes; ++i)
    {
        if (i % nWidth == 0)
            line = lpszLine;
        line.AppendFormat(" %02X", pby[i]);
        // A line ends when it is full or the data runs out: 20 bytes at width 16 end lines at i =
        // 15 and i = 19.
        if (i % nWidth == nWidth - 1 || i == nBytes - 1)
        {
            line += '\n';
            *this << line;
        }
    }
}
