// CBstr: owning and attached host strings.
#include <Hostbridge/host/CBstr.h>

#include <win/CodePage.h>

#include <cstring>

CBstr::CBstr(const char* text) : m_str(ZelBstrFromBytes(text != nullptr ? text : "", CP_ACP)) {}

CBstr::CBstr(const CBstr& other) : m_str(SysAllocStringLen(other.Get(), other.GetLength())) {}

CBstr::~CBstr()
{
    // An attached string belongs to the caller.
    SysFreeString(m_str);
}

// After this, Set writes into the caller's slot, and m_str stays null so the destructor frees
// nothing. The slot must hold null or a valid BSTR, because the next Set frees it. A null address
// puts the object back on m_str.
void CBstr::Attach(BSTR* address, int)
{
    SysFreeString(m_str);
    m_str = nullptr;
    m_pTarget = address;
}

void CBstr::Set(BSTR value)
{
    // Ownership of value passes to the slot without a copy, so callers hand in a freshly allocated
    // string.
    BSTR& slot = m_pTarget != nullptr ? *m_pTarget : m_str;
    SysFreeString(slot);
    slot = value;
}

CBstr& CBstr::operator=(const CBstr& other)
{
    if (this != &other)
        Set(SysAllocStringLen(other.Get(), other.GetLength()));
    return *this;
}

CBstr& CBstr::operator=(const char* text)
{
    Set(ZelBstrFromBytes(text != nullptr ? text : "", CP_ACP));
    return *this;
}

bool CBstr::operator==(const CBstr& other) const
{
    const UINT length = GetLength();
    // Comparing lengths first keeps memcmp inside both buffers. Lengths count characters, hence
    // the multiplication: 3 characters compare 3 * sizeof(OLECHAR) bytes.
    return length == other.GetLength() &&
           (length == 0 || std::memcmp(Get(), other.Get(), length * sizeof(OLECHAR)) == 0);
}

bool CBstr::operator==(const char* text) const
{
    return *this == CBstr(text);
}

OLECHAR CBstr::operator[](UINT index) const
{
    return index < GetLength() ? Get()[index] : OLECHAR{0};
}

std::string CBstr::Text() const
{
    return ZelBytesFromBstr(Get(), CP_ACP);
}

CBstr CBstr::operator+(const char* text) const
{
    CBstr sum(*this);
    sum += text;
    return sum;
}

CBstr& CBstr::operator+=(const char* text)
{
    const std::string joined = Text() + (text != nullptr ? text : "");
    Set(ZelBstrFromBytes(joined, CP_ACP));
    return *this;
}
