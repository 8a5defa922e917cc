// PdEthernetProperties: checked setting of an IPv4 address and its stored form.
#include "Ifaceset/sysblock/PdEthernetProperties.h"

#include "Ifaceset/object/IRecordStream.h"

#include <arpa/inet.h>
#include <cstring>

namespace
{
// The socket library's dotted-text reading (the forms inet_addr documents: decimal, octal
// with a leading 0, hexadecimal with 0x, and the shorter a, a.b, a.b.c forms); INADDR_NONE
// on failure.
DWORD TextToAddress(const CString& text)
{
    in_addr address{};
    if (inet_aton(text.GetString(), &address) == 0)
        return INADDR_NONE;
    return address.s_addr;
}
} // namespace

PdEthernetProperties::PdEthernetProperties()
{
    Init();
}

PdEthernetProperties::PdEthernetProperties(const PdEthernetProperties& other)
{
    *this = other;
}

PdEthernetProperties& PdEthernetProperties::operator=(const PdEthernetProperties& other)
{
    if (this == &other)
        return *this;
    m_dwAddress = other.m_dwAddress;
    m_strAddress = other.m_strAddress;
    std::memcpy(m_abAddress, other.m_abAddress, sizeof(m_abAddress));
    return *this;
}

PdEthernetProperties::~PdEthernetProperties() = default;

void PdEthernetProperties::Init()
{
    m_dwAddress = 0;
    m_strAddress.Empty();
    std::memset(m_abAddress, 0, sizeof(m_abAddress));
}

int PdEthernetProperties::SetIPAddress(const CString& text)
{
    Init();
    const DWORD dwAddress = TextToAddress(text);
    if (dwAddress == INADDR_NONE || dwAddress == 0)
        return 0;
    m_dwAddress = dwAddress;
    m_strAddress = text;
    SetBYTERepresentation();
    return 1;
}

int PdEthernetProperties::SetIPAddress(DWORD dwAddress)
{
    Init();
    if (dwAddress == 0)
        return 0;
    in_addr address{};
    address.s_addr = dwAddress;
    char szText[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, szText, sizeof(szText)) == nullptr)
        return 0;
    m_dwAddress = dwAddress;
    m_strAddress = szText;
    SetBYTERepresentation();
    return 1;
}

void PdEthernetProperties::SetBYTERepresentation()
{
    // Network byte order: the first number lies in the lowest-addressed byte.
    const DWORD dwAddress = TextToAddress(m_strAddress);
    std::memcpy(m_abAddress, &dwAddress, sizeof(m_abAddress));
}

void PdEthernetProperties::Store(IRecordStream& stream) const
{
    stream.WriteByte(1);
    stream.Write(m_abAddress, 4);
}

void PdEthernetProperties::Retrieve(IRecordStream& stream, int bWithoutVersion)
{
    Init();
    if (!bWithoutVersion)
        stream.ReadByte(); // version, not used
    BYTE bytes[4] = {};
    stream.ReadExact(bytes, 4);
    DWORD dwAddress = 0;
    std::memcpy(&dwAddress, bytes, sizeof(dwAddress));
    SetIPAddress(dwAddress);
}
