// Ethernet module connections, their transfers, access points and partner addresses.
#include "Ifaceset/wizard/EX_EMQ4Connection.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/StatusCode.h>

namespace
{
// Both transfer and connection records open with this number. The readers accept 0 and 1: a
// version 0 transfer has no data block offset at its end, and a version 0 connection has no
// operator panel byte. A new field needs a higher number and a test of the version where it is
// read.
constexpr BYTE Emq4RecordVersion = 1;
constexpr int TransferNameTextId = 14654;
constexpr int ConnectionNameTextId = 14655;
constexpr int ServerFlagTextId = 14676;
constexpr int ClientFlagTextId = 14677;
constexpr int KeepAliveOnTextId = 14678;
constexpr int KeepAliveOffTextId = 14679;
// The smallest records a count can stand for (version 0 of each).
constexpr DWORD MinTransferRecord = 1 + 1 + 4 + 2 + 16 + 20;

// VB0 is the starting value for both ends of a transfer, and ValidateAsDataBlockAddress puts it
// back for data block addresses.
ADDRESS_STRUCT Emq4VB0()
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = OPSIZE_BYTE;
    a.m_eArea = AREA_V;
    a.m_ulOffset = 0;
    return a;
}

// Accepts upper case only, so callers convert the text first.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The number of the leading digits of the base; 0 when there are none.
unsigned long LeadingNumber(const CString& text, int nBase)
{
    // Reading stops at the first character that is not a digit of the base: "12A" gives 12 in base
    // 10 and 0x12A in base 16. Lower-case hex digits also stop it.
    unsigned long value = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (nBase == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // A digit is added only while the value is below 0x10000000, so even 0x0FFFFFFF with one
        // more F still fits 32 bits as 0xFFFFFFFF. A digit after a larger value pins the result at
        // 0xFFFFFFFF, where it stays.
        if (digit < 0)
            break;
        // Keeps the value bounded; callers cut or limit it further.
        if (value < 0x10000000UL)
            value = value * static_cast<unsigned long>(nBase) + static_cast<unsigned long>(digit);
        else
            value = 0xFFFFFFFFUL;
    }
    return value;
}

// Each address takes 16 bytes, four double words, which is the 16 counted in MinTransferRecord.
// ReadAddress4 must read them in the same order.
void WriteAddress4(CCompMemFile& file, const ADDRESS_STRUCT& a)
{
    file.WriteDWord(static_cast<DWORD>(a.m_eMode));
    file.WriteDWord(static_cast<DWORD>(a.m_eSize));
    file.WriteDWord(static_cast<DWORD>(a.m_eArea));
    file.WriteDWord(a.m_ulOffset);
}

ADDRESS_STRUCT ReadAddress4(CCompMemFile& file)
{
    ADDRESS_STRUCT a;
    a.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadDWord());
    a.m_eSize = static_cast<OPERAND_SIZE>(file.ReadDWord());
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    a.m_ulOffset = file.ReadDWord();
    return a;
}

// The operand text of a byte, word or double-word address of the areas a partner offers.
CString Emq4OperandText(const ADDRESS_STRUCT& a)
{
    // V stands for AREA_V and for areas the switch does not name.
    const char* pszArea = "V";
    switch (a.m_eArea)
    {
    case AREA_I:
        pszArea = "I";
        break;
    case AREA_Q:
        pszArea = "Q";
        break;
    case AREA_M:
        pszArea = "M";
        break;
    default:
        break;
    }
    // Sizes other than word and double word are shown as bytes. A word in AREA_M at offset 10
    // gives "MW10".
    const char* pszSize = a.m_eSize == OPSIZE_WORD ? "W" : a.m_eSize == OPSIZE_DWORD ? "D" : "B";
    CString text;
    text.Format("%s%s%lu", pszArea, pszSize, static_cast<unsigned long>(a.m_ulOffset));
    return text;
}

bool SameAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b)
{
    return a.m_eMode == b.m_eMode && a.m_eSize == b.m_eSize && a.m_eArea == b.m_eArea && a.m_ulOffset == b.m_ulOffset;
}
} // namespace

CString Qn_TSAP::GenerateString() const
{
    CString text;
    // Both parts are padded to two digits, so 0x10 and 3 give "10.03", which InitializeFromString
    // can read back.
    text.Format("%2.2X.%2.2X", static_cast<unsigned>(m_byFirst), static_cast<unsigned>(m_bySecond));
    return text;
}

int Qn_TSAP::InitializeFromString(const CString& text)
{
    // The point has to be at index 2, which also guarantees that the first part has two characters
    // before first[0] is looked at.
    if (text.Find('.') != 2)
        return 0;
    CString first = text.Left(2);
    CString second = text.Mid(3);
    first.MakeUpper();
    second.MakeUpper();
    if (!IsHexDigit(first[0]))
        return 0;
    // An empty second part is allowed and counts as 0, so "10." reads as 10.00. Both members keep
    // their old values until these checks have passed.
    if (!second.IsEmpty() && !IsHexDigit(second[0]))
        return 0;
    m_byFirst = static_cast<BYTE>(LeadingNumber(first, 16) & 0xFF);
    m_bySecond = static_cast<BYTE>(LeadingNumber(second, 16) & 0xFF);
    return 1;
}

EX_ExtendedAddress::EX_ExtendedAddress() : m_Address(Emq4VB0()) {}

bool EX_ExtendedAddress::operator==(const EX_ExtendedAddress& other) const
{
    return SameAddress(m_Address, other.m_Address) && m_nDataBlockNumber == other.m_nDataBlockNumber &&
           m_nDataBlockOffset == other.m_nDataBlockOffset;
}

CString EX_ExtendedAddress::Render() const
{
    if (IsDataBlockAddr() != 0)
        return GenerateStringForDataBlockAddress();
    return Emq4OperandText(m_Address);
}

// Gives the last byte of a run of n bytes, hence n - 1: four bytes from VB100 end at VB103, and
// from DB1.DBB10 at DB1.DBB13. n has to be at least 1, or the end lies before the start.
CString EX_ExtendedAddress::RenderEnd(int n) const
{
    if (IsDataBlockAddr() != 0)
        return GenerateStringForEndingAddressWithOffset(n - 1);
    ADDRESS_STRUCT end = m_Address;
    end.m_ulOffset = m_Address.m_ulOffset + static_cast<DWORD>(n - 1);
    return Emq4OperandText(end);
}

CString EX_ExtendedAddress::GenerateStringForDataBlockAddress() const
{
    return GenerateStringForEndingAddressWithOffset(0);
}

CString EX_ExtendedAddress::GenerateStringForEndingAddressWithOffset(int k) const
{
    CString text;
    // For an address that is not in a data block the text stays empty.
    if (IsDataBlockAddr() != 0)
        text.Format("DB%d.DBB%d", static_cast<int>(m_nDataBlockNumber), static_cast<int>(m_nDataBlockOffset) + k);
    return text;
}

int EX_ExtendedAddress::ValidateAsDataBlockAddress(const CString& text)
{
    CString work = text;
    work.MakeUpper();
    work.Trim();
    // Eight characters is the shortest complete form, as in "DB1.DBB0".
    if (work.GetLength() < 8 || work.Left(2) != "DB")
        return 0;
    const int nPoint = work.Find('.');
    if (nPoint < 1 || work.Mid(nPoint + 1, 3) != "DBB")
        return 0;
    // Taking out each D and B leaves just the numbers and the point: "DB10.DBB20" becomes "10.20",
    // which is then split into block 10 and offset 20.
    work.Remove('D');
    work.Remove('B');
    if (work.GetLength() < 3)
        return 0;
    const int nSplit = work.Find('.');
    if (nSplit < 1)
        return 0;
    unsigned long number = LeadingNumber(work.Left(nSplit), 10);
    unsigned long offset = LeadingNumber(work.Mid(nSplit + 1), 10);
    // Numbers that are too large are limited, not refused: DB70000.DBB0 is taken as DB65535.DBB0.
    if (number > 65535)
        number = 65535;
    if (offset > 0xFFFFFF)
        offset = 0xFFFFFF;
    // The object changes only from here on, after the text has been accepted. Resetting m_Address
    // matters twice: operator== compares it even for data blocks, and GenerateMessageString
    // reaches its data block branch only through AREA_V.
    m_Address = Emq4VB0();
    m_nDataBlockNumber = static_cast<LONG>(number);
    m_nDataBlockOffset = static_cast<LONG>(offset);
    return 1;
}

EX_EMQ4PeerMessage::EX_EMQ4PeerMessage() : m_LocalAddress(Emq4VB0()) {}

// The default constructor runs first and sets the addresses; then the name is made from a text
// resource, whose format has to take three integers.
EX_EMQ4PeerMessage::EX_EMQ4PeerMessage(int a, int b, int c) : EX_EMQ4PeerMessage()
{
    m_strSymbolicName.Format(static_cast<LPCSTR>(EXString(TransferNameTextId)), a, b, c);
}

bool EX_EMQ4PeerMessage::operator==(const EX_EMQ4PeerMessage& other) const
{
    return m_nDirection == other.m_nDirection && m_nLength == other.m_nLength &&
           m_strSymbolicName == other.m_strSymbolicName && SameAddress(m_LocalAddress, other.m_LocalAddress) &&
           m_RemoteAddress == other.m_RemoteAddress;
}

void EX_EMQ4PeerMessage::Store(CCompMemFile& file) const
{
    // Retrieve reads the fields in this same order. The data block offset comes last because
    // version 0 records end before it.
    file.WriteByte(Emq4RecordVersion);
    file.WriteByte(static_cast<BYTE>(m_nDirection));
    file.WriteLong(m_nLength);
    file.WriteWordString(m_strSymbolicName);
    WriteAddress4(file, m_LocalAddress);
    WriteAddress4(file, m_RemoteAddress.m_Address);
    file.WriteLong(m_RemoteAddress.m_nDataBlockNumber);
    file.WriteLong(m_RemoteAddress.m_nDataBlockOffset);
}

void EX_EMQ4PeerMessage::Retrieve(CCompMemFile& file)
{
    const BYTE version = file.ReadByte();
    // A record newer than this code is refused before any member is changed.
    if (version > Emq4RecordVersion)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    m_nDirection = file.ReadByte();
    m_nLength = file.ReadLong();
    file.ReadWordString(m_strSymbolicName);
    m_LocalAddress = ReadAddress4(file);
    m_RemoteAddress.m_Address = ReadAddress4(file);
    m_RemoteAddress.m_nDataBlockNumber = file.ReadLong();
    // Version 0 has no offset field, so nothing may be read for it; -1 is the value InitFromString
    // also sets for an address outside a data block.
    m_RemoteAddress.m_nDataBlockOffset = version >= 1 ? file.ReadLong() : -1;
}

// Produces the form InitFromString reads, for example "R=16,VB0,DB1.DBB10" for reading 16 bytes
// into VB0. The result is empty when the local address is not in V, the remote area is not one of
// I, Q, M and V, or the direction is neither 0 nor 1.
CString EX_EMQ4PeerMessage::GenerateMessageString() const
{
    CString text;
    if (m_LocalAddress.m_eArea != AREA_V)
        return text;
    CString local;
    local.Format("VB%d", static_cast<int>(m_LocalAddress.m_ulOffset));
    CString remote;
    const int nRemote = static_cast<int>(m_RemoteAddress.m_Address.m_ulOffset);
    switch (m_RemoteAddress.m_Address.m_eArea)
    {
    case AREA_I:
        remote.Format("IB%d", nRemote);
        break;
    case AREA_Q:
        remote.Format("QB%d", nRemote);
        break;
    case AREA_M:
        remote.Format("MB%d", nRemote);
        break;
    // Data block addresses are kept under AREA_V, so they are told apart here by IsDataBlockAddr
    // and not by the area.
    case AREA_V:
        if (m_RemoteAddress.IsDataBlockAddr() != 0)
            remote = m_RemoteAddress.GenerateStringForDataBlockAddress();
        else
            remote.Format("VB%d", nRemote);
        break;
    default:
        return text;
    }
    if (m_nDirection == 0)
        text.Format("R=%d,%s,%s", static_cast<int>(m_nLength), static_cast<LPCSTR>(local), static_cast<LPCSTR>(remote));
    else if (m_nDirection == 1)
        text.Format("W=%d,%s,%s", static_cast<int>(m_nLength), static_cast<LPCSTR>(local), static_cast<LPCSTR>(remote));
    return text;
}

// The text is split at its first two commas into length, local address and remote address. It is
// passed by value because it is converted to upper case here.
int EX_EMQ4PeerMessage::InitFromString(CString text)
{
    text.MakeUpper();
    const int nFirst = text.Find(',');
    if (nFirst < 0)
        return 0;
    CString part1 = text.Left(nFirst);
    const CString rest = text.Mid(nFirst + 1);
    const int nSecond = rest.Find(',');
    if (nSecond < 0)
        return 0;
    CString part2 = rest.Left(nSecond);
    CString part3 = rest.Mid(nSecond + 1);
    if (part1.IsEmpty() || (part1[0] != 'R' && part1[0] != 'W'))
        return 0;
    if (part2.IsEmpty() || part2[0] != 'V')
        return 0;
    if (part3.IsEmpty())
        return 0;
    const char remoteKind = part3[0];
    if (remoteKind != 'D' && remoteKind != 'I' && remoteKind != 'M' && remoteKind != 'Q' && remoteKind != 'V')
        return 0;

    // Nothing changes before the whole text is known to be readable.
    EX_EMQ4PeerMessage read(*this);
    // Everything is written to the copy "read" and assigned back at the end, so a return of 0
    // leaves this object as it was.
    read.m_nDirection = part1[0] == 'R' ? 0 : 1;
    // Removing the letter and the equals sign turns "R=16" into "16", so the equals sign is
    // optional.
    part1.Remove('R');
    part1.Remove('=');
    part1.Remove('W');
    read.m_nLength = static_cast<LONG>(LeadingNumber(part1, 10));
    part2.Remove('V');
    part2.Remove('B');
    read.m_LocalAddress.m_ulOffset = LeadingNumber(part2, 10) & 0xFFFF;
    read.m_LocalAddress.m_eSize = OPSIZE_BYTE;
    read.m_LocalAddress.m_eArea = AREA_V;
    read.m_RemoteAddress.m_Address.m_eSize = OPSIZE_BYTE;
    if (remoteKind == 'D')
    {
        if (read.m_RemoteAddress.ValidateAsDataBlockAddress(part3) == 0)
            return 0;
    }
    else
    {
        // The remote letter was checked above and D is handled in the other branch, so what
        // remains after I, M and Q is V.
        read.m_RemoteAddress.m_Address.m_eArea = remoteKind == 'I'   ? AREA_I
                                                 : remoteKind == 'M' ? AREA_M
                                                 : remoteKind == 'Q' ? AREA_Q
                                                                     : AREA_V;
        // The copy may have taken over a data block address from this object; -1 in both fields
        // clears it.
        read.m_RemoteAddress.m_nDataBlockNumber = -1;
        read.m_RemoteAddress.m_nDataBlockOffset = -1;
        part3.Remove(remoteKind);
        part3.Remove('B');
        read.m_RemoteAddress.m_Address.m_ulOffset = LeadingNumber(part3, 10) & 0xFFFF;
    }
    *this = read;
    return 1;
}

EX_EMQ4Connection::EX_EMQ4Connection(int a, int b)
{
    m_strSymbolicName.Format(static_cast<LPCSTR>(EXString(ConnectionNameTextId)), a, b);
}

bool EX_EMQ4Connection::operator==(const EX_EMQ4Connection& other) const
{
    // The transfers are compared in list order, so the same transfers in another order make the
    // connections unequal.
    return m_bClient == other.m_bClient && m_RemoteTSAP == other.m_RemoteTSAP &&
           m_strSymbolicName == other.m_strSymbolicName && m_bKeepAlive == other.m_bKeepAlive &&
           m_PartnerAddress == other.m_PartnerAddress && m_ServerAddress == other.m_ServerAddress &&
           m_bOperatorPanel == other.m_bOperatorPanel && m_PeerMessages == other.m_PeerMessages;
}

void EX_EMQ4Connection::Store(CCompMemFile& file) const
{
    file.WriteByte(Emq4RecordVersion);
    file.WriteByte(static_cast<BYTE>(m_bClient));
    file.WriteWordString(m_strSymbolicName);
    file.WriteByte(static_cast<BYTE>(m_bKeepAlive));
    file.WriteDWord(static_cast<DWORD>(static_cast<unsigned long>(m_PartnerAddress)));
    file.WriteDWord(static_cast<DWORD>(static_cast<unsigned long>(m_ServerAddress)));
    file.WriteByte(static_cast<BYTE>(m_bOperatorPanel));
    file.WriteWord(static_cast<unsigned short>(m_RemoteTSAP));
    // The count goes ahead of the transfers so that Retrieve can check it against the bytes left
    // before it allocates.
    file.WriteDWord(static_cast<DWORD>(m_PeerMessages.size()));
    for (const EX_EMQ4PeerMessage& message : m_PeerMessages)
        message.Store(file);
}

void EX_EMQ4Connection::Retrieve(CCompMemFile& file)
{
    const BYTE version = file.ReadByte();
    if (version > Emq4RecordVersion)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    m_bClient = file.ReadByte();
    file.ReadWordString(m_strSymbolicName);
    m_bKeepAlive = file.ReadByte();
    m_PartnerAddress = file.ReadDWord();
    m_ServerAddress = file.ReadDWord();
    m_bOperatorPanel = version >= 1 ? file.ReadByte() : 0;
    m_RemoteTSAP = static_cast<unsigned short>(file.ReadWord());
    const DWORD n = file.ReadDWord();
    // A transfer takes at least 44 bytes, so with 100 bytes left a count above 2 cannot be true.
    // The check stops a damaged count from causing a huge allocation.
    if (n > file.GetRemaining() / MinTransferRecord)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    // The transfers are read into a local list, so m_PeerMessages keeps its old content until the
    // last one has been read.
    std::vector<EX_EMQ4PeerMessage> messages(n);
    for (EX_EMQ4PeerMessage& message : messages)
        message.Retrieve(file);
    m_PeerMessages = std::move(messages);
}

int EX_EMQ4Connection::CalculateConnectionSize() const
{
    // Only client connections take room in the configuration block: 3 bytes plus the size of each
    // transfer. A server counts as 0.
    if (m_bClient != 1)
        return 0;
    int n = 3;
    for (const EX_EMQ4PeerMessage& message : m_PeerMessages)
        n += message.CalculateMessageSize();
    return n;
}

void EX_EMQ4Connection::GenerateConnectionFlagByte(unsigned char& flags, CString& text) const
{
    // Bit 7 is set in each byte made here, bit 1 means keep-alive and bit 0 client. A client with
    // keep-alive gives 0x83, a server without it 0x80.
    flags = 0x80;
    if (m_bKeepAlive != 0)
        flags |= 0x02;
    if (m_bClient == 1)
        flags |= 0x01;
    text = CString(EXString(m_bClient == 1 ? ClientFlagTextId : ServerFlagTextId));
    text += CString(EXString(m_bKeepAlive != 0 ? KeepAliveOnTextId : KeepAliveOffTextId));
}

// Returns bit 7, which is 1 for a byte made by GenerateConnectionFlagByte. The two members are set
// whatever the result is.
int EX_EMQ4Connection::DecodeConnectionFlagByte(unsigned char flags)
{
    m_bKeepAlive = (flags >> 1) & 1;
    m_bClient = flags & 1;
    return (flags >> 7) & 1;
}

int EX_EMQ4Connection::SetRemoteTSAP(const CString& text)
{
    if (m_RemoteTSAP.InitializeFromString(text) == 0)
        return 0;
    // The first byte may be 2, 3 or 0x10 to 0xFE. By this point the text has already been taken
    // over, so a 0 from this test, as for "01.00", still leaves the new value in m_RemoteTSAP.
    const BYTE first = m_RemoteTSAP.GetFirst();
    return first == 2 || first == 3 || (first >= 0x10 && first <= 0xFE) ? 1 : 0;
}
