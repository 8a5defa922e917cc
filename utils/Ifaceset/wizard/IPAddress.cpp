// IPAddress: dotted text, classes and role checks of a module's IPv4 address.
#include "Ifaceset/wizard/IPAddress.h"

#include <cstdlib>

namespace
{

// The decimal number at the start of the text, as the C library reads it: leading blanks
// and a sign allowed, the first other character ends it, nothing numeric gives 0. Only the
// low 8 bits count (a number past the widest integer saturates rather than overflow).
unsigned int NumberOf(const CString& text)
{
    const long long n = std::strtoll(static_cast<LPCSTR>(text), nullptr, 10);
    return static_cast<unsigned int>(static_cast<unsigned long long>(n) & 0xFFu);
}

// The host part's mask of a class A, B or C address (0 for the others).
unsigned int HostMask(eIP_ADDRESS_CLASS addressClass)
{
    switch (addressClass)
    {
    case IP_CLASS_A:
        return 0x00FFFFFFu;
    case IP_CLASS_B:
        return 0x0000FFFFu;
    case IP_CLASS_C:
        return 0x000000FFu;
    default:
        return 0;
    }
}

} // namespace

int IPAddress::InitializeFromString(const CString& text)
{
    CString rest = text;
    for (int i = 0; i < 3; ++i)
    {
        const int dot = rest.Find('.');
        if (dot < 1 || dot > 3)
            return 0;
        const unsigned int shift = static_cast<unsigned int>(24 - 8 * i);
        m_ulAddress = (m_ulAddress & ~(0xFFu << shift)) | (NumberOf(rest.Left(dot)) << shift);
        rest = rest.Mid(dot + 1);
    }
    if (rest.Find('.') >= 0)
        return 0;
    m_ulAddress = (m_ulAddress & ~0xFFu) | NumberOf(rest);
    return 1;
}

CString IPAddress::GenerateString() const
{
    CString text;
    text.Format("%u.%u.%u.%u", (m_ulAddress >> 24) & 0xFFu, (m_ulAddress >> 16) & 0xFFu, (m_ulAddress >> 8) & 0xFFu,
                m_ulAddress & 0xFFu);
    return text;
}

int IPAddress::operator[](int i) const
{
    if (i < 0 || i > 31)
        return 0;
    return static_cast<int>((m_ulAddress >> (31 - i)) & 1u);
}

eIP_ADDRESS_CLASS IPAddress::GetAddressClass() const
{
    const unsigned int a = m_ulAddress;
    if (a == 0)
        return IP_CLASS_ZERO;
    if (a == 0xFFFFFFFFu)
        return IP_CLASS_LIMITED_BROADCAST;
    if ((a & 0x80000000u) == 0)
        return a < 0x7F000000u ? IP_CLASS_A : IP_CLASS_LOOPBACK;
    if ((a & 0xC0000000u) == 0x80000000u)
        return IP_CLASS_B;
    if ((a & 0xE0000000u) == 0xC0000000u)
        return IP_CLASS_C;
    if ((a & 0xF0000000u) == 0xE0000000u)
        return IP_CLASS_D;
    return IP_CLASS_E;
}

int IPAddress::IsBroadcastForNetwork() const
{
    const unsigned int mask = HostMask(GetAddressClass());
    if (mask == 0)
        return 0;
    const unsigned int host = m_ulAddress & mask;
    return host == 0 || host == mask ? 1 : 0;
}

int IPAddress::Validate(int role) const
{
    const eIP_ADDRESS_CLASS addressClass = GetAddressClass();
    const bool bClassABC = addressClass == IP_CLASS_A || addressClass == IP_CLASS_B || addressClass == IP_CLASS_C;
    switch (role)
    {
    case STATION_ADDRESS:
        return (m_ulAddress >> 24) != 0 && IsBroadcastForNetwork() == 0 && bClassABC ? 1 : 0;
    case SUBNET_MASK:
    {
        bool bZeroSeen = false;
        for (int i = 0; i < 32; ++i)
        {
            if ((*this)[i] == 0)
                bZeroSeen = true;
            else if (bZeroSeen)
                return 0;
        }
        return 1;
    }
    case GATEWAY_ADDRESS:
        if (m_ulAddress == 0)
            return 1;
        return bClassABC && IsBroadcastForNetwork() == 0 ? 1 : 0;
    case PARTNER_ADDRESS:
        if (addressClass == IP_CLASS_LOOPBACK)
            return 1;
        return Validate(STATION_ADDRESS);
    default:
        return 0;
    }
}
