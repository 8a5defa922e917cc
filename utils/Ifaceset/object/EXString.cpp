// EXString: loading by text id, the GUID text form, the comparison order and PrepForParse.
#include "Ifaceset/object/EXString.h"

#include <texts/Resbroker.h>
#include <win/CodePage.h>

#include <atomic>
#include <string_view>

namespace
{

CString FromUtf16(const char16_t* text)
{
    if (text == nullptr)
        return CString();
    return CString(ZelFromUtf16(std::u16string_view(text), CP_ACP));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `count` hexadecimal digits at `pos`; false when one is not a digit.
bool ReadHex(std::string_view text, std::size_t pos, std::size_t count, DWORD& value)
{
    value = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const int digit = HexValue(text[pos + i]);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<DWORD>(digit);
    }
    return true;
}

bool ParseGuid(std::string_view text, GUID& guid)
{
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", the form that assignment from a GUID writes.
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-')
        return false;
    DWORD value = 0;
    if (!ReadHex(text, 1, 8, value))
        return false;
    guid.Data1 = value;
    if (!ReadHex(text, 10, 4, value))
        return false;
    guid.Data2 = static_cast<WORD>(value);
    if (!ReadHex(text, 15, 4, value))
        return false;
    guid.Data3 = static_cast<WORD>(value);
    const std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i)
    {
        if (!ReadHex(text, bytePos[i], 2, value))
            return false;
        guid.Data4[i] = static_cast<BYTE>(value);
    }
    return true;
}

} // namespace

EXString::EXString(const CString& text) : CString(text) {}

EXString::EXString(const char* text) : CString(text) {}

EXString::EXString(const unsigned char* text) : CString(text) {}

EXString::EXString(const char16_t* text) : CString(FromUtf16(text)) {}

EXString::EXString(int id)
{
    GetString(id);
}

EXString::EXString(const GUID& guid)
{
    *this = guid;
}

EXString& EXString::operator=(const CString& text)
{
    CString::operator=(text);
    return *this;
}

EXString& EXString::operator=(const char* text)
{
    CString::operator=(text);
    return *this;
}

EXString& EXString::operator=(const unsigned char* text)
{
    CString::operator=(text);
    return *this;
}

EXString& EXString::operator=(const char16_t* text)
{
    CString::operator=(FromUtf16(text));
    return *this;
}

EXString& EXString::operator=(char ch)
{
    CString::operator=(ch);
    return *this;
}

EXString& EXString::operator=(int id)
{
    GetString(id);
    return *this;
}

EXString& EXString::operator=(const GUID& guid)
{
    Format("{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned int>(guid.Data1),
           static_cast<unsigned int>(guid.Data2), static_cast<unsigned int>(guid.Data3), guid.Data4[0], guid.Data4[1],
           guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    MakeUpper();
    return *this;
}

int EXString::Order(const char* own, const char* other)
{
    const int noCase = ZelMbsICmp(own, other);
    if (noCase != 0)
        return noCase;
    return ZelMbsCmp(own, other);
}

bool EXString::operator==(const CString& other) const
{
    return ZelMbsCmp(GetString(), other.GetString()) == 0;
}

bool EXString::operator==(const char* other) const
{
    return *this == CString(other);
}

bool EXString::operator==(const char16_t* other) const
{
    return *this == FromUtf16(other);
}

bool EXString::operator!=(const CString& other) const
{
    return !(*this == other);
}

bool EXString::operator!=(const char* other) const
{
    return !(*this == other);
}

bool EXString::operator!=(const char16_t* other) const
{
    return !(*this == other);
}

bool EXString::operator<(const CString& other) const
{
    return Order(GetString(), other.GetString()) < 0;
}

bool EXString::operator<(const char* other) const
{
    return *this < CString(other);
}

bool EXString::operator<(const char16_t* other) const
{
    return *this < FromUtf16(other);
}

bool EXString::operator>(const CString& other) const
{
    return Order(GetString(), other.GetString()) > 0;
}

bool EXString::operator>(const char* other) const
{
    return *this > CString(other);
}

bool EXString::operator>(const char16_t* other) const
{
    return *this > FromUtf16(other);
}

bool EXString::operator<=(const CString& other) const
{
    return !(*this > other);
}

bool EXString::operator<=(const char* other) const
{
    return !(*this > other);
}

bool EXString::operator<=(const char16_t* other) const
{
    return !(*this > other);
}

bool EXString::operator>=(const CString& other) const
{
    return !(*this < other);
}

bool EXString::operator>=(const char* other) const
{
    return !(*this < other);
}

bool EXString::operator>=(const char16_t* other) const
{
    return !(*this < other);
}

namespace
{

std::atomic<EXStatusMessage> g_statusMessage{nullptr};
// The message may load texts of its own, statuses among them: those are their texts.
thread_local bool t_inStatusMessage = false;

} // namespace

void EXSetStatusMessage(EXStatusMessage message)
{
    g_statusMessage.store(message);
}

void EXString::GetString(int id)
{
    if (id < 0 && !t_inStatusMessage)
        if (const EXStatusMessage message = g_statusMessage.load())
        {
            struct Inside
            {
                Inside() { t_inStatusMessage = true; }
                ~Inside() { t_inStatusMessage = false; }
            } inside;
            CString text;
            if (message(id, text))
            {
                CString::operator=(text);
                return;
            }
        }
    if (Resbroker_GetString(id, *this))
        return;
    // The fallback is formatted here, never from a loaded text, so that a translation
    // containing '%' cannot act as a format.
    Format("%s ID=0x%x (%d)", "Translation Required!", static_cast<unsigned int>(id), id);
}

BOOL EXString::LoadStringA(UINT id)
{
    GetString(static_cast<int>(id));
    return TRUE;
}

int EXString::PrepForParse()
{
    Trim();
    const int length = GetLength();
    if (length == 0)
        return 0;
    const char first = GetAt(0);
    const char last = GetAt(length - 1);
    if ((first == '"' && last == '"') || (first == '\'' && last == '\''))
        return length;
    Replace(' ', '_');
    while (Replace("__", "_") > 0)
    {
    }
    return GetLength();
}

EXString::operator GUID() const
{
    GUID guid = GUID_NULL;
    if (!ParseGuid(std::string_view(Str()), guid))
        return GUID_NULL;
    return guid;
}
