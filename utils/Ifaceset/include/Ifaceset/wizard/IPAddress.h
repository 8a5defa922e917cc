// IPAddress: an IPv4 address of a module configuration, as a 32-bit number (first dotted
// number in the most significant byte) with its dotted text, classful class and the checks
// of the roles it plays.
#pragma once

#include <afx/CString.h>

enum eIP_ADDRESS_CLASS : int
{
    IP_CLASS_A = 0,
    IP_CLASS_B = 1,
    IP_CLASS_C = 2,
    IP_CLASS_D = 3,
    IP_CLASS_E = 4,
    IP_CLASS_LIMITED_BROADCAST = 5,
    IP_CLASS_LOOPBACK = 6,
    IP_CLASS_ZERO = 7,
};

class IPAddress
{
public:
    enum eADDRESS_TYPE : int
    {
        STATION_ADDRESS = 0,
        SUBNET_MASK = 1,
        GATEWAY_ADDRESS = 2,
        // A partner or server, which may also be a loopback address.
        PARTNER_ADDRESS = 3,
    };

    IPAddress() = default;
    IPAddress(unsigned long address) : m_ulAddress(static_cast<unsigned int>(address)) {}
    IPAddress& operator=(const unsigned long& address)
    {
        m_ulAddress = static_cast<unsigned int>(address);
        return *this;
    }
    void Initialize(unsigned long address) { m_ulAddress = static_cast<unsigned int>(address); }
    operator unsigned long() const { return m_ulAddress; }
    bool operator==(const IPAddress& other) const { return m_ulAddress == other.m_ulAddress; }

    // Dotted text a.b.c.d, each number of one to three characters; 1 when taken. A refused
    // text may leave the bytes already read changed.
    int InitializeFromString(const CString& text);
    CString GenerateString() const;
    // Bit i counted from the most significant bit.
    int operator[](int i) const;
    eIP_ADDRESS_CLASS GetAddressClass() const;
    // 1 when the host part of its classful network is all zeros or all ones (classes A-C).
    int IsBroadcastForNetwork() const;
    int Validate(int role) const;

private:
    unsigned int m_ulAddress = 0;
};
