// The value classes of an Ethernet module's connections: the transport service access point
// (Qn_TSAP), an operand address that may name a byte of a partner's data block
// (EX_ExtendedAddress), one data transfer of a client connection (EX_EMQ4PeerMessage) and one
// connection with its partner, options and transfers (EX_EMQ4Connection).
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/wizard/IPAddress.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <vector>

class CCompMemFile;
class EXPrintData;

// Two bytes; as a 16-bit value the first byte is the high half. Text form "%2.2X.%2.2X".
class Qn_TSAP
{
public:
    Qn_TSAP() { Initialize(0, 0); }
    Qn_TSAP(int first, int second)
        : m_byFirst(static_cast<BYTE>(first & 0xFF)), m_bySecond(static_cast<BYTE>(second & 0xFF))
    {
    }
    Qn_TSAP(unsigned short value) { *this = value; }
    Qn_TSAP& operator=(const unsigned short& value)
    {
        m_byFirst = static_cast<BYTE>(value >> 8);
        m_bySecond = static_cast<BYTE>(value & 0xFF);
        return *this;
    }
    operator unsigned short() const { return static_cast<unsigned short>((m_byFirst << 8) | m_bySecond); }
    bool operator==(const Qn_TSAP& other) const
    {
        return m_byFirst == other.m_byFirst && m_bySecond == other.m_bySecond;
    }

    // First byte a + 0x10, second byte b (low 8 bits each).
    void Initialize(int a, int b)
    {
        m_byFirst = static_cast<BYTE>((a + 0x10) & 0xFF);
        m_bySecond = static_cast<BYTE>(b & 0xFF);
    }
    BYTE GetFirst() const { return m_byFirst; }
    BYTE GetSecond() const { return m_bySecond; }
    CString GenerateString() const;
    // Two hexadecimal characters, a point, hexadecimal characters; 1 when taken, 0 (and the
    // TSAP unchanged) when refused.
    int InitializeFromString(const CString& text);

private:
    BYTE m_byFirst = 0x10;
    BYTE m_bySecond = 0;
};

// An operand address, or (with a data block number of 0 or more) a byte of the partner's
// data block.
class EX_ExtendedAddress
{
public:
    EX_ExtendedAddress();

    int IsDataBlockAddr() const { return m_nDataBlockNumber >= 0 ? 1 : 0; }
    // The operand text, or "DB%d.DBB%d" for a data block address.
    CString Render() const;
    // The last byte of the n-byte range that starts here.
    CString RenderEnd(int n) const;
    CString GenerateStringForDataBlockAddress() const;
    CString GenerateStringForEndingAddressWithOffset(int k) const;
    // "DBn.DBBm"; 1 when taken, 0 (the address unchanged) when refused.
    int ValidateAsDataBlockAddress(const CString& text);
    bool operator==(const EX_ExtendedAddress& other) const;

    ADDRESS_STRUCT m_Address;
    LONG m_nDataBlockNumber = -1;
    LONG m_nDataBlockOffset = -1;
};

// One transfer: direction 0 reads from the remote server into local V memory, 1 writes.
class EX_EMQ4PeerMessage
{
public:
    EX_EMQ4PeerMessage();
    // The default name of a new transfer, numbered by the three arguments.
    EX_EMQ4PeerMessage(int a, int b, int c);

    // Project stream: version 1, direction (byte), length (32), name, local address (4 × 32),
    // remote address (6 × 32; version 0 has 5, without the data block byte offset).
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);
    // The message text and its two table bytes.
    int CalculateMessageSize() const { return GenerateMessageString().GetLength() + 2; }
    // "R=len,VBn,remote" or "W=...", empty when the transfer is not a valid one.
    CString GenerateMessageString() const;
    int InitFromString(CString text);
    bool operator==(const EX_EMQ4PeerMessage& other) const;
    // The message's heading and table line in the report.
    void Print(EXPrintData& data, int index) const;

    LONG m_nDirection = 0;
    LONG m_nLength = 1;
    CString m_strSymbolicName;
    ADDRESS_STRUCT m_LocalAddress;
    EX_ExtendedAddress m_RemoteAddress;
};

class EX_EMQ4Connection
{
public:
    EX_EMQ4Connection() = default;
    // The default name of a new connection: module position and connection index.
    EX_EMQ4Connection(int a, int b);

    // Project stream: version 1, client (byte), name, keep alive (byte), partner and server
    // addresses (32 each), operator panel (byte; not in version 0), remote TSAP (16), the
    // number of transfers (32) and their records.
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);
    // 0 for a server; 3 and every transfer's message size for a client.
    int CalculateConnectionSize() const;
    // Bit 7 in use, bit 1 keep alive, bit 0 client; the text is the byte's comment.
    void GenerateConnectionFlagByte(unsigned char& flags, CString& text) const;
    // Returns bit 7.
    int DecodeConnectionFlagByte(unsigned char flags);
    // 0 when the text is refused; else the TSAP is taken and 1 when its first byte is 2, 3 or
    // 0x10 to 0xFE.
    int SetRemoteTSAP(const CString& text);
    int GetNumberPeerMessages() const { return static_cast<int>(m_PeerMessages.size()); }
    int AcceptAllConnectionRequests() const { return static_cast<unsigned long>(m_PartnerAddress) == 0 ? 1 : 0; }
    bool operator==(const EX_EMQ4Connection& other) const;
    // The connection's lines in the report, with the module's access point for it.
    void Print(EXPrintData& data, int index, const CString& localTSAP) const;

    LONG m_bClient = 1;
    Qn_TSAP m_RemoteTSAP;
    CString m_strSymbolicName;
    LONG m_bKeepAlive = 1;
    IPAddress m_PartnerAddress;
    IPAddress m_ServerAddress;
    LONG m_bOperatorPanel = 0;
    std::vector<EX_EMQ4PeerMessage> m_PeerMessages;
};
