// BSTR: counted wide strings that cross interfaces, and their holder CComBSTR.
#pragma once

#include "com/ComApi.h"

#include <memory>
#include <string>
#include <string_view>

// A BSTR points at UTF-16 text that is preceded by its length in bytes (32
// bits) and followed by a zero character. It may hold zero characters inside.
// A null BSTR is the empty string for every function here.
using BSTR = OLECHAR*;
using LPBSTR = BSTR*;

// A copy of zero-terminated text; null text gives null.
BSTR SysAllocString(LPCOLESTR text);
// `length` characters; text may be null (the characters are then zero).
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
// `length` bytes (text may be null), followed by a zero character.
BSTR SysAllocStringByteLen(LPCSTR text, UINT length);
// Replaces *bstr by a copy of text (which may point into *bstr). FALSE when
// out of memory; *bstr is then unchanged.
INT SysReAllocString(BSTR* bstr, LPCOLESTR text);
INT SysReAllocStringLen(BSTR* bstr, LPCOLESTR text, UINT length);
// Frees a BSTR; null is ignored.
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

// Text in a code page (CP_ACP for the process's) as a new BSTR that the
// caller frees; null bytes give null.
BSTR ZelBstrFromBytes(const char* bytes, UINT codePage);
BSTR ZelBstrFromBytes(std::string_view bytes, UINT codePage);
// A BSTR's text (all of its characters) in a code page.
std::string ZelBytesFromBstr(BSTR bstr, UINT codePage);

// Owns one BSTR.
class CComBSTR final
{
public:
    CComBSTR() = default;
    CComBSTR(LPCOLESTR text) : m_str(SysAllocString(text)) {}
    CComBSTR(UINT length, LPCOLESTR text) : m_str(SysAllocStringLen(text, length)) {}
    CComBSTR(std::u16string_view text) : m_str(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(other.Detach()) {}
    ~CComBSTR() { SysFreeString(m_str); }
    CComBSTR& operator=(const CComBSTR& other)
    {
        if (this != std::addressof(other))
            Attach(other.Copy());
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& other) noexcept
    {
        if (this != std::addressof(other))
            Attach(other.Detach());
        return *this;
    }
    CComBSTR& operator=(LPCOLESTR text)
    {
        Attach(SysAllocString(text));
        return *this;
    }

    operator BSTR() const { return m_str; }
    // For out-parameters; the holder should be empty (an old string is freed).
    BSTR* operator&()
    {
        Empty();
        return &m_str;
    }
    bool operator!() const { return m_str == nullptr; }
    UINT Length() const { return SysStringLen(m_str); }
    UINT ByteLength() const { return SysStringByteLen(m_str); }
    // A new BSTR with the same content, owned by the caller.
    BSTR Copy() const
    {
        return m_str == nullptr ? nullptr : SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_str), ByteLength());
    }
    HRESULT CopyTo(BSTR* out) const
    {
        if (out == nullptr)
            return E_POINTER;
        *out = Copy();
        return *out == nullptr && m_str != nullptr ? E_OUTOFMEMORY : S_OK;
    }
    void Attach(BSTR text)
    {
        if (text == m_str)
            return;
        SysFreeString(m_str);
        m_str = text;
    }
    BSTR Detach()
    {
        BSTR text = m_str;
        m_str = nullptr;
        return text;
    }
    void Empty()
    {
        SysFreeString(m_str);
        m_str = nullptr;
    }
    std::u16string_view View() const { return {m_str == nullptr ? u"" : m_str, Length()}; }

    BSTR m_str = nullptr;
};
