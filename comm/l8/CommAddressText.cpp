// Dotted IPv4 addresses and TSAP texts.
#include "CommAddressText.h"

#include <cctype>

HRESULT CommParseIPAddress(const std::string& text, LONG* pAddress)
{
    if (pAddress == nullptr)
        return E_POINTER;
    DWORD address = 0;
    int part = 0;
    size_t at = 0;
    for (; part < 4; ++part)
    {
        if (part > 0)
        {
            if (at >= text.size() || text[at] != '.')
                return E_INVALIDARG;
            ++at;
        }
        DWORD value = 0;
        size_t digits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 4)
        {
            value = value * 10 + static_cast<DWORD>(text[at] - '0');
            ++at;
            ++digits;
        }
        // Each part is one byte: a larger value is refused, never cut to its low 8 bits.
        if (digits == 0 || digits > 3 || value > 255)
            return E_INVALIDARG;
        address |= value << (8 * part);
    }
    if (at != text.size())
        return E_INVALIDARG;
    *pAddress = static_cast<LONG>(address);
    return S_OK;
}

std::string CommFormatIPAddress(LONG address)
{
    const auto value = static_cast<DWORD>(address);
    return std::to_string(value & 0xFF) + "." + std::to_string((value >> 8) & 0xFF) + "." +
           std::to_string((value >> 16) & 0xFF) + "." + std::to_string(value >> 24);
}

HRESULT CommParseTSAP(const std::string& text, BYTE tsap[2])
{
    if (tsap == nullptr)
        return E_POINTER;
    if (text.size() < 4)
        return E_INVALIDARG;
    auto hex = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    const char digits[4] = {text[0], text[1], text[text.size() - 2], text[text.size() - 1]};
    int values[4];
    for (int i = 0; i < 4; ++i)
        if ((values[i] = hex(digits[i])) < 0)
            return E_INVALIDARG;
    tsap[0] = static_cast<BYTE>(values[0] << 4 | values[1]);
    tsap[1] = static_cast<BYTE>(values[2] << 4 | values[3]);
    return S_OK;
}
