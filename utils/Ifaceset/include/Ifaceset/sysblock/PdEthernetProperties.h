// PdEthernetProperties: one IPv4 address as a network-order value, dotted text and bytes.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

class IRecordStream;

// Either all three forms hold the same valid address, or all are at their defaults.
class PdEthernetProperties
{
public:
    PdEthernetProperties();
    PdEthernetProperties(const PdEthernetProperties& other);
    PdEthernetProperties& operator=(const PdEthernetProperties& other);
    virtual ~PdEthernetProperties();

    // 1 when the text is an address other than 0.0.0.0 and 255.255.255.255; otherwise 0 and
    // no address is held. The text is kept as it was typed.
    int SetIPAddress(const CString& text);
    // The value in network byte order; 0 gives 0 and no address.
    int SetIPAddress(DWORD dwAddress);

    DWORD GetIPAddressAsDWORD() const { return m_dwAddress; }
    CString GetIPAddressAsString() const { return m_strAddress; }
    const BYTE* GetIPAddressAsBYTE() const { return m_abAddress; }

    // Version byte 1 and the four address bytes, first number first.
    void Store(IRecordStream& stream) const;
    // Without the version byte when bWithoutVersion is set; a stored 0 reads back as no
    // address. A cut-off record throws SC_PRJ_FILE_CORRUPT and leaves no address.
    void Retrieve(IRecordStream& stream, int bWithoutVersion = 0);

protected:
    void Init();
    void SetBYTERepresentation();

private:
    DWORD m_dwAddress = 0;
    CString m_strAddress;
    BYTE m_abAddress[4] = {0, 0, 0, 0};
};
