// EX_EMQ4WizardConfiguration: the Ethernet module's settings, stored forms, sizes, local
// access points, IP checks and the module's addresses.
#include "Ifaceset/wizard/EX_EMQ4WizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <afx/CDumpContext.h>
#include <afx/CFile.h>

// {7A546435-A36C-4709-9B88-545F02240DB4}
const GUID g_exEMQ4WizardConfigurationID = {
    0x7A546435, 0xA36C, 0x4709, {0x9B, 0x88, 0x54, 0x5F, 0x02, 0x24, 0x0D, 0xB4}};

PD_REGISTER_FACTORY(EX_EMQ4WizardConfiguration, g_exEMQ4WizardConfigurationID)

namespace
{
// Marks the Ethernet part of both stored forms, the file record and the description parameter.
// Both readers want exactly this value and handle the older layouts on separate paths.
constexpr BYTE EthernetVersion = 1;
constexpr WIZARD_CONFIG_TYPE EthernetType = WIZ_KIND_ETHERNET_MODULE;
// The size of the block without connections. It already includes the scratchpad, which
// GetScratchpadOffset finds by counting back from the end.
constexpr int FixedBlockSize = 159;
constexpr int DefaultNameTextId = 15593;
constexpr int UsageTextId = 14620;
constexpr int UsageTailTextId = 14622;
constexpr int SubroutineTextId = 10016;
constexpr int SymbolTableTextId = 12925;
// The first of five consecutive texts: connection types 0 to 3 use 14680 to 14683, and 14684
// stands for the rest.
constexpr int ConnectionTypeTextId = 14680;
constexpr int BootpOnTextId = 14685;
constexpr int BootpOffTextId = 14686;
constexpr int CrcOnTextId = 14687;
constexpr int CrcOffTextId = 14688;
constexpr int ConnectionsPageTextId = 18987;
constexpr int AddressPageTextId = 18988;
constexpr int BootpPageTextId = 18989;
constexpr int CrcPageTextId = 14727;
constexpr int EnabledTextId = 13606;
constexpr int DisabledTextId = 13607;
// The smallest connection record (version 0, no transfers).
constexpr DWORD MinConnectionRecord = 1 + 1 + 2 + 1 + 4 + 4 + 2 + 4;

ADDRESS_STRUCT Emq4Direct(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

// A bit address: byte × 8 + bit.
ADDRESS_STRUCT Emq4Bit(MEMORY_AREA_MASK area, DWORD byteOffset, DWORD bit)
{
    return Emq4Direct(OPSIZE_BIT, area, byteOffset * 8 + bit);
}

// The classful network mask of classes A, B and C; 0 for the others.
unsigned long ClassMask(eIP_ADDRESS_CLASS addressClass)
{
    // The 0 for other classes makes the subnet checks fail, because they test for it explicitly.
    switch (addressClass)
    {
    case IP_CLASS_A:
        return 0xFF000000UL;
    case IP_CLASS_B:
        return 0xFFFF0000UL;
    case IP_CLASS_C:
        return 0xFFFFFF00UL;
    default:
        return 0;
    }
}

bool IsContiguousMask(unsigned long mask)
{
    const unsigned long inverted = ~mask & 0xFFFFFFFFUL;
    return (inverted & (inverted + 1)) == 0;
}

// The host part under the mask is neither all zeros nor all ones.
bool HostPartUsable(unsigned long address, unsigned long mask)
{
    const unsigned long hostMask = ~mask & 0xFFFFFFFFUL;
    const unsigned long host = address & hostMask;
    return host != 0 && host != hostMask;
}

bool SameClassNetwork(unsigned long a, unsigned long b, eIP_ADDRESS_CLASS addressClass)
{
    // For classes other than A, B and C the mask is 0 and any two addresses would match, so
    // callers test IsUsableClass first.
    const unsigned long mask = ClassMask(addressClass);
    return (a & mask) == (b & mask);
}

bool IsUsableClass(eIP_ADDRESS_CLASS addressClass)
{
    return addressClass == IP_CLASS_A || addressClass == IP_CLASS_B || addressClass == IP_CLASS_C;
}

CString TextOf(int nId)
{
    return CString(EXString(nId));
}
} // namespace

EX_EMQ4WizardConfiguration::EX_EMQ4WizardConfiguration(WIZARD_CONFIG_TYPE type, PdObject* pContainer)
    : EX_IMWizardConfiguration(type, pContainer)
{
    Register(g_exEMQ4WizardConfigurationID, &EX_EMQ4WizardConfiguration::Factory);
    // The qualified name makes it plain that this class's Empty runs here; virtual calls in a
    // constructor do not reach derived classes.
    EX_EMQ4WizardConfiguration::Empty();
}

// The members are copied by operator=, so that is the one list to extend when a member is added.
// The base part is copied twice, which does not change the result.
EX_EMQ4WizardConfiguration::EX_EMQ4WizardConfiguration(const EX_EMQ4WizardConfiguration& other)
    : EX_IMWizardConfiguration(other)
{
    *this = other;
}

EX_EMQ4WizardConfiguration::~EX_EMQ4WizardConfiguration() = default;

// A null pointer or an object of another kind leaves this one unchanged.
PdObject& EX_EMQ4WizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    // QueryBase gives a void pointer, and the cast is valid only because it returns exactly this
    // class's pointer for this id.
    if (auto* pOther =
            static_cast<const EX_EMQ4WizardConfiguration*>(pSource->QueryBase(g_exEMQ4WizardConfigurationID)))
        *this = *pOther;
    return *this;
}

EX_EMQ4WizardConfiguration& EX_EMQ4WizardConfiguration::operator=(const EX_EMQ4WizardConfiguration& other)
{
    if (this == &other)
        return *this;
    EX_IMWizardConfiguration::operator=(other);
    m_nKeepAliveInterval = other.m_nKeepAliveInterval;
    m_bUseBOOTP = other.m_bUseBOOTP;
    m_IPAddress = other.m_IPAddress;
    m_SubnetMask = other.m_SubnetMask;
    m_GatewayAddress = other.m_GatewayAddress;
    m_strCtrlSbrName = other.m_strCtrlSbrName;
    m_strXfrSbrName = other.m_strXfrSbrName;
    m_strCfgSbrName = other.m_strCfgSbrName;
    m_bGenerateCRC = other.m_bGenerateCRC;
    m_nConnectionType = other.m_nConnectionType;
    m_Connections = other.m_Connections;
    // The new names and the transfer table offset are copied although Store does not write them,
    // so a clone carries more than a stored record.
    m_strNewCtrlSbrName = other.m_strNewCtrlSbrName;
    m_strNewXfrSbrName = other.m_strNewXfrSbrName;
    m_strNewCfgSbrName = other.m_strNewCfgSbrName;
    m_nTransferTableOffset = other.m_nTransferTableOffset;
    return *this;
}

const GUID& EX_EMQ4WizardConfiguration::GetClsId() const
{
    return g_exEMQ4WizardConfigurationID;
}

void* EX_EMQ4WizardConfiguration::QueryBase(const GUID& clsid) const
{
    // The pointer must be of this class before it turns into void*, since callers cast it straight
    // back. Other ids are passed up to the base class.
    if (clsid == g_exEMQ4WizardConfigurationID)
        return const_cast<EX_EMQ4WizardConfiguration*>(this);
    return EX_IMWizardConfiguration::QueryBase(clsid);
}

PdObject* EX_EMQ4WizardConfiguration::Clone() const
{
    return new EX_EMQ4WizardConfiguration(*this);
}

PdObject* EX_EMQ4WizardConfiguration::Factory()
{
    return PdMakeObject<EX_EMQ4WizardConfiguration>();
}

// Resets the Ethernet settings and drops the connections, but leaves the subroutine names alone.
// InitFromDescriptionParam uses it as well as Empty, so a value changed here also applies to what
// a description parameter does not carry.
void EX_EMQ4WizardConfiguration::EmptyEthernet()
{
    // In seconds, as Dump prints it.
    m_nKeepAliveInterval = 30;
    m_bUseBOOTP = 0;
    m_IPAddress = 0UL;
    m_SubnetMask = 0UL;
    m_GatewayAddress = 0UL;
    m_bGenerateCRC = 1;
    m_nConnectionType = 0;
    m_Connections.clear();
    m_nTransferTableOffset = 0;
}

void EX_EMQ4WizardConfiguration::Empty()
{
    EX_IMWizardConfiguration::Empty();
    SetStartingAddress(0);
    EmptyEthernet();
}

void EX_EMQ4WizardConfiguration::Store(CCompMemFile& file) const
{
    // The base record comes first and the Ethernet part follows with its own version byte.
    // RetrieveEthernetPart has to read the fields in the order used here.
    EX_IMWizardConfiguration::Store(file);
    file.WriteByte(EthernetVersion);
    file.WriteLong(m_nKeepAliveInterval);
    file.WriteByte(static_cast<BYTE>(m_nConnectionType));
    file.WriteByte(static_cast<BYTE>(m_bGenerateCRC));
    file.WriteByte(static_cast<BYTE>(m_bUseBOOTP));
    file.WriteDWord(static_cast<DWORD>(static_cast<unsigned long>(m_IPAddress)));
    file.WriteDWord(static_cast<DWORD>(static_cast<unsigned long>(m_SubnetMask)));
    file.WriteDWord(static_cast<DWORD>(static_cast<unsigned long>(m_GatewayAddress)));
    file.WriteWordString(m_strCtrlSbrName);
    file.WriteWordString(m_strXfrSbrName);
    file.WriteWordString(m_strCfgSbrName);
    file.WriteDWord(static_cast<DWORD>(m_Connections.size()));
    for (const EX_EMQ4Connection& connection : m_Connections)
        connection.Store(file);
}

namespace
{
std::vector<EX_EMQ4Connection> ReadConnections(CCompMemFile& file)
{
    const DWORD n = file.ReadDWord();
    // A connection takes at least 19 bytes, so 100 remaining bytes can hold no more than 5. Larger
    // counts are refused before the list is allocated.
    if (n > file.GetRemaining() / MinConnectionRecord)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    std::vector<EX_EMQ4Connection> connections(n);
    for (EX_EMQ4Connection& connection : connections)
        connection.Retrieve(file);
    return connections;
}
} // namespace

void EX_EMQ4WizardConfiguration::RetrieveEthernetPart(CCompMemFile& file)
{
    if (file.ReadByte() != EthernetVersion)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    m_nKeepAliveInterval = file.ReadLong();
    m_nConnectionType = file.ReadByte();
    m_bGenerateCRC = file.ReadByte();
    m_bUseBOOTP = file.ReadByte();
    m_IPAddress = file.ReadDWord();
    m_SubnetMask = file.ReadDWord();
    m_GatewayAddress = file.ReadDWord();
    file.ReadWordString(m_strCtrlSbrName);
    file.ReadWordString(m_strXfrSbrName);
    file.ReadWordString(m_strCfgSbrName);
    // ReadConnections returns only when each connection has been read, so a failure inside it
    // leaves the old list in place, though the fields above have changed by then.
    m_Connections = ReadConnections(file);
}

// In this layout the module's base fields and the Ethernet fields are mixed in one sequence, so
// the base class cannot read its share. The base values go in through their setters instead.
void EX_EMQ4WizardConfiguration::RetrieveOlderLayout(CCompMemFile& file)
{
    const BYTE major = file.ReadByte();
    const BYTE minor = file.ReadByte();
    SetVersion(major, minor);
    SetModulePosition(file.ReadLong());
    SetCommandByte(file.ReadLong());
    m_nKeepAliveInterval = file.ReadLong();
    m_nConnectionType = file.ReadByte();
    m_bGenerateCRC = file.ReadByte();
    m_bUseBOOTP = file.ReadByte();
    m_IPAddress = file.ReadDWord();
    m_SubnetMask = file.ReadDWord();
    m_GatewayAddress = file.ReadDWord();
    // The start address is stored as four double words: mode, size, area and offset.
    ADDRESS_STRUCT start;
    start.m_eMode = static_cast<ADDRESSING_MODE>(file.ReadDWord());
    start.m_eSize = static_cast<OPERAND_SIZE>(file.ReadDWord());
    start.m_eArea = static_cast<MEMORY_AREA_MASK>(file.ReadDWord());
    start.m_ulOffset = file.ReadDWord();
    SetStartingAddress(start);
    file.ReadWordString(m_strCtrlSbrName);
    file.ReadWordString(m_strXfrSbrName);
    file.ReadWordString(m_strCfgSbrName);
    // The symbol table name belongs to the base part, so it is read into a local string and handed
    // over by its setter.
    CString symbolTable;
    file.ReadWordString(symbolTable);
    SetSymTableName(symbolTable);
    m_Connections = ReadConnections(file);
}

int EX_EMQ4WizardConfiguration::Retrieve(CCompMemFile& file)
{
    // The base class reads from the file before it reports that it does not know the record, so
    // the entry position is kept for going back.
    const DWORD entry = file.GetPosition();
    if (EX_IMWizardConfiguration::Retrieve(file) != 0)
    {
        RetrieveEthernetPart(file);
    }
    else
    {
        // Only a record whose base form byte was 0 is the older layout; it begins right
        // behind that byte.
        if (GetVersion().m_byMajor != 0)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        file.Seek(static_cast<LONG>(entry + 1), CFile::begin);
        RetrieveOlderLayout(file);
    }
    // The default name contains the module position, so this has to wait until either layout has
    // been read.
    CString name;
    GetConfigurationName(name);
    if (name.IsEmpty())
        AssignDefaultName(CString());
    return 1;
}

int EX_EMQ4WizardConfiguration::GetDescriptionParamSize() const
{
    // Keep this in step with CreateDescriptionParam: 16 is the fixed share next to the three name
    // lengths, and a field added there has to be counted here.
    return EX_IMWizardConfiguration::GetDescriptionParamSize() + 16 + m_strCtrlSbrName.GetLength() +
           m_strXfrSbrName.GetLength() + m_strCfgSbrName.GetLength();
}

void EX_EMQ4WizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    BYTE* pEntry = pCursor;
    EX_IMWizardConfiguration::CreateDescriptionParam(pCursor);
    PutByte(pCursor, EthernetVersion);
    // The minor version; InitFromDescriptionParam passes it to SetVersion.
    PutByte(pCursor, 0);
    // The interval is stored in 16 bits, so only 0 to 65535 comes back unchanged.
    PutWord(pCursor, static_cast<WORD>(m_nKeepAliveInterval));
    PutString(pCursor, m_strCtrlSbrName);
    PutString(pCursor, m_strXfrSbrName);
    PutString(pCursor, m_strCfgSbrName);
    // The cursor returns to the start of the parameter, so the caller has to step over the written
    // bytes itself.
    pCursor = pEntry;
}

// Tries the current layout first and then the older one. On 0 the reader stands where it began and
// the type is the one held on entry, but the Ethernet settings have already been reset.
int EX_EMQ4WizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    // Remembered because the base class may take over the type found in the data.
    const WIZARD_CONFIG_TYPE ownType = GetConfigType();
    const int nAccepted = EX_IMWizardConfiguration::InitFromDescriptionParam(cursor);
    // The parameter has no addresses, connections or flags, so these go to their defaults on both
    // paths before anything is read.
    EmptyEthernet();
    if (nAccepted != 0)
    {
        // A parameter of another kind is not read as this one.
        if (GetConfigType() != ownType || cursor.ReadByte() != EthernetVersion)
        {
            SetConfigType(ownType);
            cursor.SetPosition(pEntry);
            return 0;
        }
        SetVersion(EthernetVersion, cursor.ReadByte());
        m_nKeepAliveInterval = cursor.ReadWord();
        cursor.ReadString(m_strCtrlSbrName);
        cursor.ReadString(m_strXfrSbrName);
        cursor.ReadString(m_strCfgSbrName);
    }
    else
    {
        // The older layout: type, 0, minor version, position, command byte, keep-alive,
        // four names and a 16-bit starting offset.
        cursor.SetPosition(pEntry);
        // The failed attempt by the base class may have changed the type, so it is put back before
        // the older layout is tried.
        SetConfigType(ownType);
        // Only the Ethernet module had this layout; the Internet module's older record is its
        // own.
        if (ownType != EthernetType || cursor.ReadWord() != static_cast<WORD>(EthernetType) || cursor.ReadByte() != 0)
        {
            cursor.SetPosition(pEntry);
            return 0;
        }
        // The older values are held in locals, because the module part is emptied only after all
        // of them have been read.
        const BYTE minor = cursor.ReadByte();
        const int nPosition = cursor.ReadByte();
        const int nCommandByte = cursor.ReadByte();
        m_nKeepAliveInterval = cursor.ReadWord();
        cursor.ReadString(m_strCtrlSbrName);
        cursor.ReadString(m_strXfrSbrName);
        cursor.ReadString(m_strCfgSbrName);
        CString symbolTable;
        cursor.ReadString(symbolTable);
        const WORD offset = cursor.ReadWord();
        // Only the module part is emptied, and before the setters, which it would otherwise undo.
        // This class's own Empty would also set the keep-alive time just read back to 30.
        EX_IMWizardConfiguration::Empty();
        SetModulePosition(nPosition);
        SetCommandByte(nCommandByte);
        // Emptying the module part resets the version tag as well; the minor byte read is
        // not kept.
        static_cast<void>(minor);
        SetSymTableName(symbolTable);
        SetStartingAddress(static_cast<int>(offset));
    }
    // The parameter holds only the current names, so new names left from an earlier edit are
    // dropped for both layouts.
    m_strNewCtrlSbrName.Empty();
    m_strNewXfrSbrName.Empty();
    m_strNewCfgSbrName.Empty();
    return 1;
}

// Starts at 159 bytes and adds the client connections: a server adds nothing, and a client without
// transfers adds 3, giving 162.
int EX_EMQ4WizardConfiguration::CalculateConfigSize() const
{
    int n = FixedBlockSize;
    for (const EX_EMQ4Connection& connection : m_Connections)
        n += connection.CalculateConnectionSize();
    return n;
}

int EX_EMQ4WizardConfiguration::GetScratchpadOffset() const
{
    // The scratchpad is the last part of the block, so each added client connection or transfer
    // moves it. The qualified call uses this class's size even where a derived class has its own.
    return static_cast<int>(GetStartingAddressOffset()) + EX_EMQ4WizardConfiguration::CalculateConfigSize() -
           ScratchpadSize;
}

void EX_EMQ4WizardConfiguration::AssignDefaultName(const CString& baseName)
{
    CString name = baseName;
    // Without a base name, the name is built from the module position.
    if (name.IsEmpty())
        name.Format(static_cast<LPCSTR>(EXString(DefaultNameTextId)), GetModulePosition());
    PdWizardConfiguration::AssignDefaultName(name);
}

CString EX_EMQ4WizardConfiguration::GetWizardTitle(int /*nTextId*/, int bWithName) const
{
    // The id passed in is ignored; this kind has one fixed title.
    return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
}

CString EX_EMQ4WizardConfiguration::GetCompletionUsageText() const
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(UsageTextId)), static_cast<LPCSTR>(CurrentCtrlName()));
    CString tail;
    tail.Format(static_cast<LPCSTR>(EXString(UsageTailTextId)), "");
    return text + tail;
}

void EX_EMQ4WizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    EX_IMWizardConfiguration::GetProjectComponentsStrings(texts);
    const EXString subroutine(SubroutineTextId);
    CString text;
    text.Format(static_cast<LPCSTR>(subroutine), static_cast<LPCSTR>(CurrentCtrlName()));
    texts.Add(text);
    // The configuration subroutine is listed only when the CRC is off.
    if (m_bGenerateCRC == 0)
    {
        text.Format(static_cast<LPCSTR>(subroutine), static_cast<LPCSTR>(CurrentCfgName()));
        texts.Add(text);
    }
    // The transfer subroutine and the symbol table are listed only when at least one connection is
    // a client.
    if (GenerateDataTransferSBR() != 0)
    {
        text.Format(static_cast<LPCSTR>(subroutine), static_cast<LPCSTR>(CurrentXfrName()));
        texts.Add(text);
        // Update type 2 takes the new symbol table name, just as GenerateLocalTSAP takes the
        // target position for it.
        text.Format(static_cast<LPCSTR>(EXString(SymbolTableTextId)),
                    static_cast<LPCSTR>(GetUpdateType() == 2 ? GetNewSymTableName() : GetSymTableName()));
        texts.Add(text);
    }
}

void EX_EMQ4WizardConfiguration::AddTreeNodesForConfig()
{
    EX_IMWizardConfiguration::AddTreeNodesForConfig();
    // The class also serves a type other than the Ethernet module, with other page ids for the
    // address and CRC pages.
    const bool bEthernet = GetConfigType() == WIZ_KIND_ETHERNET_MODULE;
    CString text;
    text.Format("%s (%d configured)", static_cast<LPCSTR>(TextOf(ConnectionsPageTextId)), GetNumberConnections());
    AddPageNode(text, GetCommandBytePageID(), 0);
    // With BOOTP on, a fixed text is shown in place of the stored IP address.
    const CString address = m_bUseBOOTP != 0 ? TextOf(BootpPageTextId) : m_IPAddress.GenerateString();
    text.Format("%s (%s)", static_cast<LPCSTR>(TextOf(AddressPageTextId)), static_cast<LPCSTR>(address));
    AddPageNode(text, bEthernet ? 613 : 638, 0);
    text.Format("%s (%s)", static_cast<LPCSTR>(TextOf(CrcPageTextId)),
                static_cast<LPCSTR>(TextOf(m_bGenerateCRC != 0 ? EnabledTextId : DisabledTextId)));
    AddPageNode(text, bEthernet ? 619 : 640, 0);
}

void EX_EMQ4WizardConfiguration::Dump(CDumpContext& dc) const
{
    EX_IMWizardConfiguration::Dump(dc);
    CString text;
    text.Format("Module position %d, command byte %d, keep-alive %d s, BOOTP %d, CRC %d, connection type %d\r\n"
                "IP %s, subnet mask %s, gateway %s\r\n",
                GetModulePosition(), GetCommandByte(), m_nKeepAliveInterval, m_bUseBOOTP, m_bGenerateCRC,
                m_nConnectionType, static_cast<LPCSTR>(m_IPAddress.GenerateString()),
                static_cast<LPCSTR>(m_SubnetMask.GenerateString()),
                static_cast<LPCSTR>(m_GatewayAddress.GenerateString()));
    for (size_t i = 0; i < m_Connections.size(); ++i)
    {
        const EX_EMQ4Connection& c = m_Connections[i];
        CString line;
        line.Format("Connection %d \"%s\": client %d, keep alive %d, remote TSAP %s, partner %s, server %s, "
                    "%d transfers\r\n",
                    static_cast<int>(i), static_cast<LPCSTR>(c.m_strSymbolicName), static_cast<int>(c.m_bClient),
                    static_cast<int>(c.m_bKeepAlive), static_cast<LPCSTR>(c.m_RemoteTSAP.GenerateString()),
                    static_cast<LPCSTR>(c.m_PartnerAddress.GenerateString()),
                    static_cast<LPCSTR>(c.m_ServerAddress.GenerateString()), c.GetNumberPeerMessages());
        text += line;
    }
    dc << text;
}

// Bits 0 to 2 hold 4 minus the connection type, bit 3 BOOTP, and the high byte is 0xAC when the
// CRC is off. Type 1 with BOOTP and no CRC gives 3 + 8 + 0xAC00 = 0xAC0B. DecodeCommonFlagByte
// must be changed together with this.
void EX_EMQ4WizardConfiguration::GenerateCommonFlagByte(unsigned short& flags, CString& text) const
{
    flags = static_cast<unsigned short>((4 - m_nConnectionType) & 0x7);
    if (m_bUseBOOTP != 0)
        flags |= 0x08;
    if (m_bGenerateCRC == 0)
        flags |= 0xAC00;
    // Unlike GetConnectionTypeString, this adds the type without a range check, so the type has to
    // be 0 to 4 here.
    text = TextOf(ConnectionTypeTextId + m_nConnectionType);
    text += ", ";
    text += TextOf(m_bUseBOOTP != 0 ? BootpOnTextId : BootpOffTextId);
    text += TextOf(m_bGenerateCRC != 0 ? CrcOnTextId : CrcOffTextId);
}

void EX_EMQ4WizardConfiguration::DecodeCommonFlagByte(unsigned short flags)
{
    // Undoes 4 minus the type: bit 2 alone is type 0, and low bits of 3, 2, 1 and 0 give types 1,
    // 2, 3 and 4.
    m_nConnectionType = (flags & 0x04) != 0 ? 0 : 4 - (flags & 0x03);
    m_bUseBOOTP = (flags >> 3) & 1;
    // Only a high byte of exactly 0xAC means no CRC; other values count as CRC on.
    m_bGenerateCRC = (flags >> 8) == 0xAC ? 0 : 1;
}

CString EX_EMQ4WizardConfiguration::GetConnectionTypeString() const
{
    // Types outside 0 to 3 share the fifth text.
    return TextOf(m_nConnectionType >= 0 && m_nConnectionType <= 3 ? ConnectionTypeTextId + m_nConnectionType
                                                                   : ConnectionTypeTextId + 4);
}

int EX_EMQ4WizardConfiguration::GenerateDataTransferSBR() const
{
    for (const EX_EMQ4Connection& connection : m_Connections)
    {
        if (connection.m_bClient == 1)
            return 1;
    }
    return 0;
}

int EX_EMQ4WizardConfiguration::OPConnectionExists() const
{
    for (const EX_EMQ4Connection& connection : m_Connections)
    {
        if (connection.m_bClient == 0 && connection.m_bOperatorPanel == 1)
            return 1;
    }
    return 0;
}

unsigned short EX_EMQ4WizardConfiguration::GenerateLocalTSAP(int nConnection) const
{
    bool bPanel = false;
    // An index outside the list is treated as a connection without a panel, so an access point can
    // be worked out before the connection exists.
    if (nConnection >= 0 && nConnection < GetNumberConnections())
    {
        const EX_EMQ4Connection& connection = m_Connections[static_cast<size_t>(nConnection)];
        bPanel = connection.m_bClient == 0 && connection.m_bOperatorPanel == 1;
    }
    return GenerateLocalTSAP(nConnection, bPanel);
}

unsigned short EX_EMQ4WizardConfiguration::GenerateLocalTSAP(int nConnection, bool bPanel) const
{
    // Update type 2 moves the module, so the access point has to name the position it is moving
    // to.
    const int nPosition = GetUpdateType() == 2 ? GetMoveToPosition() : GetModulePosition();
    // The first part is 0x10 plus the connection index, or 2 for an operator panel, and the second
    // is the module position. At position 1, connection 3 gets "13.01" and a panel "02.01". The
    // index does not enter for panels, so they all share one access point.
    return static_cast<unsigned short>(Qn_TSAP(bPanel ? 2 : 0x10 + nConnection, nPosition));
}

CString EX_EMQ4WizardConfiguration::GenerateLocalTSAPString(int nConnection) const
{
    return Qn_TSAP(GenerateLocalTSAP(nConnection)).GenerateString();
}

int EX_EMQ4WizardConfiguration::ValidateSubnetAgainstIPAddress() const
{
    const unsigned long mask = m_SubnetMask;
    const unsigned long ip = m_IPAddress;
    const unsigned long classMask = ClassMask(m_IPAddress.GetAddressClass());
    if (!IsContiguousMask(mask) || classMask == 0 || (mask & classMask) != classMask)
        return 0;
    return HostPartUsable(ip, mask) ? 1 : 0;
}

int EX_EMQ4WizardConfiguration::ValidateGatewayAgainstIPAddress() const
{
    const unsigned long gateway = m_GatewayAddress;
    const unsigned long ip = m_IPAddress;
    // 0 means that no gateway is used, which is valid.
    if (gateway == 0)
        return 1;
    if (gateway == ip || m_GatewayAddress.GetAddressClass() != m_IPAddress.GetAddressClass())
        return 0;
    if (IsUsableClass(m_IPAddress.GetAddressClass()))
        return SameClassNetwork(gateway, ip, m_IPAddress.GetAddressClass()) ? 1 : 0;
    return 1;
}

int EX_EMQ4WizardConfiguration::ValidateServerAgainstIPAddress(const IPAddress& server) const
{
    // With a gateway the server may be in another network, and while the module's own address is 0
    // there is nothing to compare it with.
    if (static_cast<unsigned long>(m_GatewayAddress) != 0 || static_cast<unsigned long>(m_IPAddress) == 0)
        return 1;
    if (server.GetAddressClass() != m_IPAddress.GetAddressClass())
        return 0;
    if (IsUsableClass(m_IPAddress.GetAddressClass()))
        return SameClassNetwork(server, m_IPAddress, m_IPAddress.GetAddressClass()) ? 1 : 0;
    return 1;
}

int EX_EMQ4WizardConfiguration::ValidateAddressAgainstNetmask(IPAddress address) const
{
    const unsigned long mask = m_SubnetMask;
    const unsigned long classMask = ClassMask(address.GetAddressClass());
    // The same mask rule as in ValidateSubnetAgainstIPAddress, but for the class of the given
    // address and without looking at its host part.
    return IsContiguousMask(mask) && classMask != 0 && (mask & classMask) == classMask ? 1 : 0;
}

// Checks an address against the stored module address, gateway and mask, so these have to be set
// before the call. The type decides which comparisons apply.
int EX_EMQ4WizardConfiguration::ValidateIPAddress(IPAddress address, IPAddress::eADDRESS_TYPE type) const
{
    const eIP_ADDRESS_CLASS addressClass = address.GetAddressClass();
    if (!IsUsableClass(addressClass))
        return 0;
    const unsigned long a = address;
    const unsigned long ip = m_IPAddress;
    const unsigned long gateway = m_GatewayAddress;
    const unsigned long mask = m_SubnetMask;
    if (type == IPAddress::GATEWAY_ADDRESS && a == ip)
        return 0;
    // A station address must fit the mask in any case; the other types only when there is no
    // gateway.
    if ((type == IPAddress::STATION_ADDRESS || gateway == 0) && ValidateAddressAgainstNetmask(address) == 0)
        return 0;
    if (addressClass != m_IPAddress.GetAddressClass())
    {
        const eIP_ADDRESS_CLASS gatewayClass = m_GatewayAddress.GetAddressClass();
        if (!IsUsableClass(gatewayClass) || !SameClassNetwork(ip, gateway, gatewayClass))
            return 0;
        // The mask cut to the address's own class part.
        return HostPartUsable(a, mask & ClassMask(addressClass)) ? 1 : 0;
    }
    // A gateway has to be in the module's own class network, and so does a partner when there is
    // no gateway to reach it through.
    if (type == IPAddress::GATEWAY_ADDRESS || (type == IPAddress::PARTNER_ADDRESS && gateway == 0))
    {
        if (!SameClassNetwork(a, ip, addressClass))
            return 0;
    }
    return HostPartUsable(a, mask) ? 1 : 0;
}

// The one place that maps a name set and slot to a member; SetPOUName and GetPOUName both go
// through it. It returns null for former names, which are not kept here, and for slots that belong
// to other kinds.
CString* EX_EMQ4WizardConfiguration::POUNameOf(WIZ_NAME_SET set, int slot)
{
    if (set == WIZ_NAMES_FORMER)
        return nullptr;
    const bool bNew = set == WIZ_NAMES_NEW;
    switch (slot)
    {
    case WIZ_POU_ETH_XFR:
        return bNew ? &m_strNewXfrSbrName : &m_strXfrSbrName;
    case WIZ_POU_ETH_CTRL:
        return bNew ? &m_strNewCtrlSbrName : &m_strCtrlSbrName;
    case WIZ_POU_ETH_CFG:
        return bNew ? &m_strNewCfgSbrName : &m_strCfgSbrName;
    default:
        return nullptr;
    }
}

bool EX_EMQ4WizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    CString* pName = POUNameOf(set, slot);
    if (pName == nullptr)
        return false;
    *pName = name;
    return true;
}

CString EX_EMQ4WizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    // The cast only lets the shared lookup be used from a const method; the name is read through a
    // const pointer.
    const CString* pName = const_cast<EX_EMQ4WizardConfiguration*>(this)->POUNameOf(set, slot);
    return pName != nullptr ? *pName : CString();
}

int EX_EMQ4WizardConfiguration::GetNumNamedItems(WIZ_ITEM_LIST list, int parent) const
{
    if (list == WIZ_ITEMS_CONNECTIONS)
        return GetNumberConnections();
    // The parent index is checked before it is used. A bad parent or another list counts as 0
    // items, and the accessors below rely on that.
    if (list == WIZ_ITEMS_CONNECTION_TRANSFERS && parent >= 0 && parent < GetNumberConnections())
        return m_Connections[static_cast<size_t>(parent)].GetNumberPeerMessages();
    return 0;
}

CString EX_EMQ4WizardConfiguration::GetItemName(WIZ_ITEM_LIST list, int parent, int item) const
{
    // This one test covers the parent index and the kind of list too, since the count is 0 when
    // either does not fit. Past the connections case only a valid transfer can be left.
    if (item < 0 || item >= GetNumNamedItems(list, parent))
        return CString();
    if (list == WIZ_ITEMS_CONNECTIONS)
        return m_Connections[static_cast<size_t>(item)].m_strSymbolicName;
    return m_Connections[static_cast<size_t>(parent)].m_PeerMessages[static_cast<size_t>(item)].m_strSymbolicName;
}

void EX_EMQ4WizardConfiguration::SetItemName(WIZ_ITEM_LIST list, int parent, int item, const CString& name)
{
    if (item < 0 || item >= GetNumNamedItems(list, parent))
        return;
    if (list == WIZ_ITEMS_CONNECTIONS)
        m_Connections[static_cast<size_t>(item)].m_strSymbolicName = name;
    else
        m_Connections[static_cast<size_t>(parent)].m_PeerMessages[static_cast<size_t>(item)].m_strSymbolicName = name;
}

int EX_EMQ4WizardConfiguration::GetItemKind(WIZ_ITEM_LIST list, int /*parent*/, int item) const
{
    if (list != WIZ_ITEMS_CONNECTIONS || item < 0 || item >= GetNumberConnections())
        return 0;
    // 1 marks a client connection and 0 a server.
    return m_Connections[static_cast<size_t>(item)].m_bClient == 1 ? 1 : 0;
}

// The addresses are worked out once from the configuration as it stands. After a change of the
// module position, start address, connections or transfers, a new object has to be built.
EX_EMQ4ModuleAddresses::EX_EMQ4ModuleAddresses(const EX_EMQ4WizardConfiguration& config) : EX_IMModuleAddresses(config)
{
    // Each module position has its own 50 bytes of SM memory: at position 2 the error byte moves
    // from SMB241 to SMB341. The position is ready here because the base class is constructed
    // first.
    const auto s = static_cast<DWORD>(50 * m_nModulePosition);
    // The start of the scratchpad in V memory; the V addresses below are relative to it.
    const auto t = static_cast<DWORD>(config.GetScratchpadOffset());
    m_LastError = Emq4Direct(OPSIZE_BYTE, AREA_SM, 241 + s);
    m_DoneWithError = Emq4Bit(AREA_SM, 241 + s, 7);
    m_GlobalState = Emq4Direct(OPSIZE_WORD, AREA_SM, 222 + s);
    // Bit offsets count from the start of the area: with s = 0 this is 222 * 8 + 2 = 1778. It lies
    // in the first byte of the global state word.
    m_ModuleReady = Emq4Bit(AREA_SM, 222 + s, 2);
    m_StateBit7 = Emq4Bit(AREA_SM, 222 + s, 7);
    m_CommandByteOffset = Emq4Direct(OPSIZE_BYTE, AREA_SM, 245 + s);
    m_ConfigTablePointer = Emq4Direct(OPSIZE_DWORD, AREA_SM, 246 + s);
    // This double word covers the status bytes of channels 0 to 3, the first four of the eight
    // used in the loop.
    m_CommandArea = Emq4Direct(OPSIZE_DWORD, AREA_SM, 225 + s);
    for (DWORD i = 0; i < 8; ++i)
    {
        // The eight channels have adjacent SM bytes, 225 to 232 before the position offset is
        // added.
        m_ChannelReady[i] = Emq4Bit(AREA_SM, 225 + s + i, 5);
        m_ChannelBit6[i] = Emq4Bit(AREA_SM, 225 + s + i, 6);
        m_ChannelBit7[i] = Emq4Bit(AREA_SM, 225 + s + i, 7);
        // In V memory the channel command bytes are two apart, from t + 9 for channel 0 to t + 23
        // for channel 7.
        m_ChannelCmdActive[i] = Emq4Bit(AREA_V, t + 9 + 2 * i, 7);
        m_ChannelCmdNotAbort[i] = Emq4Bit(AREA_V, t + 9 + 2 * i, 6);
        m_ChannelCmdDoneReset[i] = Emq4Bit(AREA_V, t + 9 + 2 * i, 5);
    }
    // Follows directly after the eight channel bytes.
    m_GlobalCommandByte = Emq4Direct(OPSIZE_BYTE, AREA_SM, 233 + s);
    m_GlobalCommandBit6 = Emq4Bit(AREA_SM, 233 + s, 6);
    m_GlobalCommandBit7 = Emq4Bit(AREA_SM, 233 + s, 7);
    // The work space and the SM table begin at the same byte; only the operand size differs.
    m_WorkSpace = Emq4Direct(OPSIZE_DWORD, AREA_V, t);
    m_SMTable = Emq4Direct(OPSIZE_BYTE, AREA_V, t);
    // Begins one byte ahead of channel 0's command byte.
    m_QStatusTable = Emq4Bit(AREA_V, t + 8, 0);
    m_LastGlobalCommand = Emq4Direct(OPSIZE_BYTE, AREA_V, t + 24);
    // Four flags share the byte t + 26, the last one used here, so the scratchpad has to be at
    // least 27 bytes long.
    m_InterruptLockout = Emq4Bit(AREA_V, t + 26, 0);
    m_ConfigRequest = Emq4Bit(AREA_V, t + 26, 1);
    m_NotOK = Emq4Bit(AREA_V, t + 26, 2);
    m_NotPresent = Emq4Bit(AREA_V, t + 26, 3);
}
