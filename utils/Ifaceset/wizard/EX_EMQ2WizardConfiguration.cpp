// EX_EMQ2WizardConfiguration: the modem module's settings, stored forms, sizes, feature byte,
// texts and addresses.
#include "Ifaceset/wizard/EX_EMQ2WizardConfiguration.h"

#include "Ifaceset/wizard/EX_DescriptionCursor.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <afx/CDumpContext.h>
#include <afx/CFile.h>

#include <algorithm>

// {2B260931-A96E-4992-BB1D-E35C1BB292EE}
const GUID g_exEMQ2WizardConfigurationID = {
    0x2B260931, 0xA96E, 0x4992, {0xBB, 0x1D, 0xE3, 0x5C, 0x1B, 0xB2, 0x92, 0xEE}};

// Ties the class id to the class's factory, so an object can be created from the id alone.
PD_REGISTER_FACTORY(EX_EMQ2WizardConfiguration, g_exEMQ2WizardConfigurationID)

namespace
{
constexpr WIZARD_CONFIG_TYPE ModemType = WIZ_KIND_MODEM_MODULE;
constexpr int ModemDefaultNameTextId = 15599;
constexpr int ModemSubroutineTextId = 10016;
constexpr int ModemSymbolTableTextId = 12925;
constexpr int ModemCountTextId = 15615;

// For a bit the offset counts bits, not bytes: byte 7, bit 0 is passed as 56. Other sizes pass the
// byte offset.
ADDRESS_STRUCT ModemAddress(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

CString ModemText(int nId)
{
    return CString(EXString(nId));
}
} // namespace

EX_EMQ2WizardConfiguration::EX_EMQ2WizardConfiguration(PdObject* pContainer)
    : EX_IMWizardConfiguration(ModemType, pContainer)
{
    // Gives this object the same id and factory pair, which lets the common code identify and
    // re-create it.
    Register(g_exEMQ2WizardConfigurationID, &EX_EMQ2WizardConfiguration::Factory);
}

EX_EMQ2WizardConfiguration::EX_EMQ2WizardConfiguration(const EX_EMQ2WizardConfiguration& other)
    : EX_IMWizardConfiguration(other)
{
    *this = other;
}

EX_EMQ2WizardConfiguration::~EX_EMQ2WizardConfiguration() = default;

// Copies just from another modem configuration. A null source or one of another kind leaves the
// object unchanged.
PdObject& EX_EMQ2WizardConfiguration::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (auto* pOther =
            static_cast<const EX_EMQ2WizardConfiguration*>(pSource->QueryBase(g_exEMQ2WizardConfigurationID)))
        *this = *pOther;
    return *this;
}

// The copy constructor and Clone both end here, so a new member that is missing from this list
// would be lost in each copy.
EX_EMQ2WizardConfiguration& EX_EMQ2WizardConfiguration::operator=(const EX_EMQ2WizardConfiguration& other)
{
    if (this == &other)
        return *this;
    EX_IMWizardConfiguration::operator=(other);
    m_strNewInitSbrName = other.m_strNewInitSbrName;
    m_strNewMessageSbrName = other.m_strNewMessageSbrName;
    m_strNewPeerSbrName = other.m_strNewPeerSbrName;
    m_nIndexTableOffset = other.m_nIndexTableOffset;
    m_nRecordByte = other.m_nRecordByte;
    m_strInitSbrName = other.m_strInitSbrName;
    m_strMessageSbrName = other.m_strMessageSbrName;
    m_strPeerSbrName = other.m_strPeerSbrName;
    m_bPaging = other.m_bPaging;
    m_bPeerToPeer = other.m_bPeerToPeer;
    m_PeerNumbers = other.m_PeerNumbers;
    m_PagingNumbers = other.m_PagingNumbers;
    m_MessageTexts = other.m_MessageTexts;
    m_MessageNames = other.m_MessageNames;
    m_PeerTransfers = other.m_PeerTransfers;
    m_bCallback = other.m_bCallback;
    m_bCallbackAnyNumber = other.m_bCallbackAnyNumber;
    m_CallbackNumbers = other.m_CallbackNumbers;
    m_bPassword = other.m_bPassword;
    m_strPassword = other.m_strPassword;
    m_bModbus = other.m_bModbus;
    m_bV11Features = other.m_bV11Features;
    m_nModbusAddress = other.m_nModbusAddress;
    m_nAnswerRing = other.m_nAnswerRing;
    m_bBlindDialing = other.m_bBlindDialing;
    m_nDialingType = other.m_nDialingType;
    m_nDialingAttempts = other.m_nDialingAttempts;
    return *this;
}

const GUID& EX_EMQ2WizardConfiguration::GetClsId() const
{
    return g_exEMQ2WizardConfigurationID;
}

void* EX_EMQ2WizardConfiguration::QueryBase(const GUID& clsid) const
{
    // The exact class pointer is returned, because callers cast the untyped result straight back
    // to this class.
    if (clsid == g_exEMQ2WizardConfigurationID)
        return const_cast<EX_EMQ2WizardConfiguration*>(this);
    return EX_IMWizardConfiguration::QueryBase(clsid);
}

PdObject* EX_EMQ2WizardConfiguration::Factory()
{
    return PdMakeObject<EX_EMQ2WizardConfiguration>();
}

PdObject* EX_EMQ2WizardConfiguration::Clone() const
{
    return new EX_EMQ2WizardConfiguration(*this);
}

// Resets the base part, the modem's switches and the message lists. The answer ring of 1 and the
// Modbus address of 0 are the same values the read functions assume for data of format 1.
void EX_EMQ2WizardConfiguration::Empty()
{
    EX_IMWizardConfiguration::Empty();
    m_nRecordByte = 1;
    m_bPaging = 0;
    m_bPeerToPeer = 0;
    m_bCallback = 0;
    m_bCallbackAnyNumber = 0;
    m_bPassword = 0;
    m_bModbus = 0;
    m_bV11Features = 0;
    m_nModbusAddress = 0;
    m_nAnswerRing = 1;
    m_bBlindDialing = 0;
    m_nDialingType = 0;
    m_nDialingAttempts = 2;
    ClearPagingMessages();
    ClearPeerMessages();
}

// Texts and names are separate lists matched by index, so they are cleared together, along with
// the numbers.
void EX_EMQ2WizardConfiguration::ClearPagingMessages()
{
    m_MessageTexts.clear();
    m_PagingNumbers.clear();
    m_MessageNames.clear();
}

// Transfers and their phone numbers are likewise dropped together.
void EX_EMQ2WizardConfiguration::ClearPeerMessages()
{
    m_PeerTransfers.clear();
    m_PeerNumbers.clear();
}

// The base part comes first, then a format byte that decides what follows. Retrieve depends on
// this order.
void EX_EMQ2WizardConfiguration::Store(CCompMemFile& file) const
{
    EX_IMWizardConfiguration::Store(file);
    // Format 2 is written just when the newer features are on. Without them the data stays in
    // format 1 and lacks the two trailing values.
    file.WriteByte(m_bV11Features != 0 ? 2 : 1);
    file.WriteByte(static_cast<BYTE>(m_nRecordByte));
    file.WriteWordString(m_strInitSbrName);
    file.WriteWordString(m_strMessageSbrName);
    file.WriteWordString(m_strPeerSbrName);
    if (m_bV11Features != 0)
    {
        file.WriteLong(m_nAnswerRing);
        file.WriteLong(m_nModbusAddress);
    }
}

// Common last step of both read functions. The pending new names and the any-number switch are not
// part of the data read, so values left from earlier use are cleared.
void EX_EMQ2WizardConfiguration::AfterRead()
{
    m_bCallbackAnyNumber = 0;
    m_strNewInitSbrName.Empty();
    m_strNewMessageSbrName.Empty();
    m_strNewPeerSbrName.Empty();
    ValidateAndSetNewSymTableName(CString());
}

// Reads the current layout when the base accepts the data and otherwise tries the older one.
// Unknown forms throw, so a return always means success.
int EX_EMQ2WizardConfiguration::Retrieve(CCompMemFile& file)
{
    // Kept so that the older layout can be read again from its start after the base has moved the
    // file position.
    const DWORD entry = file.GetPosition();
    if (EX_IMWizardConfiguration::Retrieve(file) != 0)
    {
        const BYTE format = file.ReadByte();
        // A number above 2 means a layout this code cannot follow. Format 2 carries two more
        // values; lower numbers are read without them.
        if (format > 2)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        m_nRecordByte = file.ReadByte();
        file.ReadWordString(m_strInitSbrName);
        file.ReadWordString(m_strMessageSbrName);
        file.ReadWordString(m_strPeerSbrName);
        if (format == 2)
        {
            m_bV11Features = 1;
            m_nAnswerRing = file.ReadLong();
            m_nModbusAddress = file.ReadLong();
        }
        else
        {
            // The missing values are set explicitly, since the object may hold others from earlier
            // use.
            m_bV11Features = 0;
            m_nAnswerRing = 1;
            m_nModbusAddress = 0;
        }
    }
    else
    {
        // The older layout behind a base form byte of 0.
        if (GetVersion().m_byMajor != 0)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        // Steps back to just behind the first byte, the form byte the base has already judged.
        file.Seek(static_cast<LONG>(entry + 1), CFile::begin);
        // Clears whatever the refused base read may have set before the older fields are filled
        // in.
        EX_IMWizardConfiguration::Empty();
        // Read to move past it; the value is not used. Major and minor version follow as two
        // bytes.
        file.ReadByte();
        const BYTE major = file.ReadByte();
        const BYTE minor = file.ReadByte();
        SetVersion(major, minor);
        SetModulePosition(file.ReadLong());
        SetCommandByte(file.ReadLong());
        m_nRecordByte = file.ReadByte();
        file.ReadWordString(m_strInitSbrName);
        file.ReadWordString(m_strMessageSbrName);
        file.ReadWordString(m_strPeerSbrName);
        CString symbolTable;
        file.ReadWordString(symbolTable);
        SetSymTableName(symbolTable);
        SetStartingAddress(static_cast<int>(file.ReadWord()));
        // Two more strings end the older layout. They are read to bring the file position behind
        // them and then dropped.
        CString unused;
        file.ReadByteString(unused);
        file.ReadByteString(unused);
    }
    AfterRead();
    // The default name is built from the module position, so this check has to wait until the
    // position has been read.
    CString name;
    GetConfigurationName(name);
    if (name.IsEmpty())
        AssignDefaultName(CString());
    return 1;
}

// Fifteen fixed bytes and the three names are added to the base size, plus eight for the two
// double words of format 2. Names of 8, 7 and 6 characters add 36, or 44 with the newer features.
// Any change to CreateDescriptionParam must be reflected here.
int EX_EMQ2WizardConfiguration::GetDescriptionParamSize() const
{
    return EX_IMWizardConfiguration::GetDescriptionParamSize() + 15 + m_strInitSbrName.GetLength() +
           m_strMessageSbrName.GetLength() + m_strPeerSbrName.GetLength() + (m_bV11Features != 0 ? 8 : 0);
}

void EX_EMQ2WizardConfiguration::CreateDescriptionParam(BYTE*& pCursor) const
{
    using namespace EX_DescriptionWriter;
    // The start is remembered because the base and the writers below move the cursor, and the
    // caller gets it back at the beginning.
    BYTE* pEntry = pCursor;
    EX_IMWizardConfiguration::CreateDescriptionParam(pCursor);
    PutByte(pCursor, m_bV11Features != 0 ? 2 : 1);
    // InitFromDescriptionParam takes this byte as the minor version, with the format byte before
    // it as the major one.
    PutByte(pCursor, 0);
    PutByte(pCursor, static_cast<BYTE>(m_nRecordByte));
    PutString(pCursor, m_strInitSbrName);
    PutString(pCursor, m_strMessageSbrName);
    PutString(pCursor, m_strPeerSbrName);
    if (m_bV11Features != 0)
    {
        PutDWord(pCursor, static_cast<DWORD>(m_nAnswerRing));
        PutDWord(pCursor, static_cast<DWORD>(m_nModbusAddress));
    }
    pCursor = pEntry;
}

// Reads the current form or, if the base refuses it, the older one. On failure it restores the
// configuration type and the cursor and returns 0, so the caller can try something else with the
// same bytes. Other members may have changed by then.
int EX_EMQ2WizardConfiguration::InitFromDescriptionParam(EX_DescriptionReader& cursor)
{
    const BYTE* pEntry = cursor.GetPosition();
    if (EX_IMWizardConfiguration::InitFromDescriptionParam(cursor) != 0)
    {
        const BYTE format = cursor.ReadByte();
        // The base may have taken over a type from the data, so it is compared with the modem's
        // type before anything more is read.
        if (GetConfigType() != ModemType || format > 2)
        {
            SetConfigType(ModemType);
            cursor.SetPosition(pEntry);
            return 0;
        }
        SetVersion(format, cursor.ReadByte());
        m_nRecordByte = cursor.ReadByte();
        cursor.ReadString(m_strInitSbrName);
        cursor.ReadString(m_strMessageSbrName);
        cursor.ReadString(m_strPeerSbrName);
        if (format == 2)
        {
            m_nAnswerRing = cursor.ReadLong();
            m_nModbusAddress = cursor.ReadLong();
            m_bV11Features = 1;
        }
        else
        {
            // Format 1 has no such values, so the same defaults apply as in Retrieve.
            m_nAnswerRing = 1;
            m_bV11Features = 0;
            m_nModbusAddress = 0;
        }
    }
    else
    {
        // The base attempt may have moved the cursor, so the older form starts again from the
        // remembered position.
        cursor.SetPosition(pEntry);
        // The type word must be read before the form byte. A wrong type ends the test early, which
        // does no harm because the cursor is set back anyway.
        if (cursor.ReadWord() != static_cast<WORD>(ModemType) || cursor.ReadByte() != 0)
        {
            SetConfigType(ModemType);
            cursor.SetPosition(pEntry);
            return 0;
        }
        SetConfigType(ModemType);
        SetVersion(0, cursor.ReadByte());
        // One byte is passed over without being used.
        cursor.ReadByte();
        // Position and command byte are single bytes here, while the older file layout in Retrieve
        // holds them as longs.
        SetModulePosition(cursor.ReadByte());
        SetCommandByte(cursor.ReadByte());
        m_nRecordByte = cursor.ReadByte();
        cursor.ReadString(m_strInitSbrName);
        cursor.ReadString(m_strMessageSbrName);
        cursor.ReadString(m_strPeerSbrName);
        CString symbolTable;
        cursor.ReadString(symbolTable);
        SetSymTableName(symbolTable);
        SetStartingAddress(static_cast<int>(cursor.ReadWord()));
    }
    AfterRead();
    return 1;
}

// Finds the longest message over paging texts and generated transfer messages. One is added to
// each length, so "HELLO" counts as 6, and 0 means there are no messages at all.
int EX_EMQ2WizardConfiguration::GetMaxPageMessageLength() const
{
    int n = 0;
    for (const CString& text : m_MessageTexts)
        n = std::max(n, text.GetLength() + 1);
    for (const EXPeerPagingMessage& transfer : m_PeerTransfers)
        n = std::max(n, transfer.GenerateMessageString().GetLength() + 1);
    return n;
}

int EX_EMQ2WizardConfiguration::GetMaxPageNumberLength() const
{
    int n = 0;
    // Paging and peer numbers share one maximum, so both lists are searched. The length is that of
    // the generated string, not of the plain phone number.
    for (const auto* pList : {&m_PagingNumbers, &m_PeerNumbers})
    {
        for (const EXPagingPhoneNumber& number : *pList)
            n = std::max(n, number.GenerateDBString().GetLength() + 1);
    }
    return n;
}

// When any number may be called back, the length is a fixed 5 and the list is not looked at.
// Otherwise it is the longest number plus one, or 0 for an empty list.
int EX_EMQ2WizardConfiguration::GetMaxCallbackLength() const
{
    if (m_bCallbackAnyNumber != 0)
        return 5;
    int n = 0;
    for (const EXPagingPhoneNumber& number : m_CallbackNumbers)
        n = std::max(n, number.m_strPhoneNumber.GetLength() + 1);
    return n;
}

// Adds up the size that EX_EMQ2ModuleAddresses uses to find the last byte of the block. Phone
// numbers take slots as long as the longest one, while messages take their own length plus one.
int EX_EMQ2WizardConfiguration::CalculateConfigSize() const
{
    int nTexts = 0;
    for (const CString& text : m_MessageTexts)
        nTexts += text.GetLength() + 1;
    for (const EXPeerPagingMessage& transfer : m_PeerTransfers)
        nTexts += transfer.GenerateMessageString().GetLength() + 1;
    const int nMessages = GetCountPagingMessages();
    // With two callback numbers of up to 10 characters, no paging numbers and two messages, "AB"
    // and "CDE", this gives 25 + 2 * 11 + 0 + 7 + 2 * 2 = 58. The step below then makes it 61.
    int n = 25 + GetCountCallbackNumbers() * GetMaxCallbackLength() +
            GetCountPagingNumbers() * (GetMaxPageNumberLength() + 1) + nTexts + 2 * nMessages;
    // These three bytes are needed as soon as there is one message and do not grow with the count.
    if (nMessages > 0)
        n += 3;
    return n;
}

// Builds the byte and its readable list in one pass, so the two cannot disagree. Password and
// Modbus alone give 0x20 + 0x10 = 0x30 and two texts joined by a comma.
void EX_EMQ2WizardConfiguration::GenerateFeatureByte(BYTE& feature, CString& text) const
{
    feature = 0;
    text.Empty();
    // Sets one bit and appends its text. A switch that is off leaves both results untouched.
    auto on = [&](int bSet, int nBit, int nTextId)
    {
        if (bSet == 0)
            return;
        feature = static_cast<BYTE>(feature | (1 << nBit));
        if (!text.IsEmpty())
            text += ", ";
        text += ModemText(nTextId);
    };
    // The dialing type is a number, not a switch, so just the value 1 sets the top bit.
    on(m_nDialingType == 1 ? 1 : 0, 7, 12964);
    on(m_bCallback, 6, 12965);
    on(m_bPassword, 5, 12966);
    on(m_bModbus, 4, 12967);
    on(m_bBlindDialing, 3, 14264);
    // With no feature on, the byte stays 0 and a text of its own stands in for the empty list.
    if (text.IsEmpty())
        text = ModemText(12968);
}

// The reverse of GenerateFeatureByte, with the same bit places. 0x90 sets the dialing type and
// Modbus to 1 and the other three to 0. The lowest three bits are ignored.
void EX_EMQ2WizardConfiguration::DecodeFeatureByte(BYTE feature)
{
    m_nDialingType = (feature >> 7) & 1;
    m_bCallback = (feature >> 6) & 1;
    m_bPassword = (feature >> 5) & 1;
    m_bModbus = (feature >> 4) & 1;
    m_bBlindDialing = (feature >> 3) & 1;
}

// A given base name is used as it is. An empty one is replaced by a text that includes the module
// position, so the position should be set first.
void EX_EMQ2WizardConfiguration::AssignDefaultName(const CString& baseName)
{
    CString name = baseName;
    if (name.IsEmpty())
        name.Format(static_cast<LPCSTR>(EXString(ModemDefaultNameTextId)), GetModulePosition());
    PdWizardConfiguration::AssignDefaultName(name);
}

// The text id passed in is ignored, so the modem's own title is used whatever the caller asks for.
CString EX_EMQ2WizardConfiguration::GetWizardTitle(int /*nTextId*/, int bWithName) const
{
    return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
}

CString EX_EMQ2WizardConfiguration::GetCompletionUsageText() const
{
    // Update type 2 means the new symbol table name applies. The same choice is made in
    // GetProjectComponentsStrings, so both texts name the same table.
    const CString symbols = GetUpdateType() == 2 ? GetNewSymTableName() : GetSymTableName();
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(12926)),
                static_cast<LPCSTR>(CurrentName(m_strInitSbrName, m_strNewInitSbrName)));
    CString part;
    // A sentence is added for each messaging function in use, between the fixed opening about the
    // initialization routine and the fixed closing text.
    if (m_bPaging != 0)
    {
        part.Format(static_cast<LPCSTR>(EXString(12927)),
                    static_cast<LPCSTR>(CurrentName(m_strMessageSbrName, m_strNewMessageSbrName)),
                    static_cast<LPCSTR>(symbols));
        text += part;
    }
    if (m_bPeerToPeer != 0)
    {
        part.Format(static_cast<LPCSTR>(EXString(12928)),
                    static_cast<LPCSTR>(CurrentName(m_strPeerSbrName, m_strNewPeerSbrName)),
                    static_cast<LPCSTR>(symbols));
        text += part;
    }
    return text + ModemText(12929);
}

void EX_EMQ2WizardConfiguration::GetProjectComponentsStrings(CStringArray& texts) const
{
    EX_IMWizardConfiguration::GetProjectComponentsStrings(texts);
    // Loaded once and kept in a variable, because each call of the lambda below formats with it.
    const EXString subroutine(ModemSubroutineTextId);
    auto add = [&](const CString& name)
    {
        CString text;
        text.Format(static_cast<LPCSTR>(subroutine), static_cast<LPCSTR>(name));
        texts.Add(text);
    };
    add(CurrentName(m_strInitSbrName, m_strNewInitSbrName));
    if (m_bPaging != 0)
        add(CurrentName(m_strMessageSbrName, m_strNewMessageSbrName));
    if (m_bPeerToPeer != 0)
        add(CurrentName(m_strPeerSbrName, m_strNewPeerSbrName));
    // The symbol table is listed just when paging or peer messaging is on; a modem without either
    // lists its routines alone.
    if (m_bPaging != 0 || m_bPeerToPeer != 0)
    {
        CString text;
        text.Format(static_cast<LPCSTR>(EXString(ModemSymbolTableTextId)),
                    static_cast<LPCSTR>(GetUpdateType() == 2 ? GetNewSymTableName() : GetSymTableName()));
        texts.Add(text);
    }
}

void EX_EMQ2WizardConfiguration::AddTreeNodesForConfig()
{
    EX_IMWizardConfiguration::AddTreeNodesForConfig();
    AddPageNode(ModemText(19005), 515, 0);
    // Joins a page title and a formatted count with a space, for pages whose function is switched
    // on.
    auto counted = [&](int nTextId, int nCount)
    {
        CString count;
        count.Format(static_cast<LPCSTR>(EXString(ModemCountTextId)), nCount);
        CString text;
        text.Format("%s %s", static_cast<LPCSTR>(ModemText(nTextId)), static_cast<LPCSTR>(count));
        return text;
    };
    // Each function gets a node whether it is on or off. The switch decides which page the node
    // opens and whether extra text follows the title. Paging and peer messaging share page 496
    // when off; callback has 530.
    if (m_bPaging != 0)
        AddPageNode(counted(18993, GetCountAlphaPagingMessages()), 510, 0);
    else
        AddPageNode(ModemText(18993), 496, 0);
    if (m_bPeerToPeer != 0)
        AddPageNode(counted(18994, GetCountPeerToPeerTransfers()), 514, 0);
    else
        AddPageNode(ModemText(18994), 496, 0);
    if (m_bCallback != 0)
    {
        CString text;
        text.Format("%s (%s)", static_cast<LPCSTR>(ModemText(18777)), static_cast<LPCSTR>(ModemText(13606)));
        AddPageNode(text, 512, 0);
    }
    else
    {
        AddPageNode(ModemText(18777), 530, 0);
    }
}

// The arguments must stay in the order and type of the format string. The password is reported as
// "set" or "off", so its text does not reach the dump.
void EX_EMQ2WizardConfiguration::Dump(CDumpContext& dc) const
{
    EX_IMWizardConfiguration::Dump(dc);
    CString text;
    text.Format("Module position %d, command byte %d, messaging %d, peer %d, callback %d (any number %d), "
                "password %s, Modbus %d (address %d), version 1.1 %d, rings %d, %d paging numbers, %d messages, "
                "%d peer numbers, %d transfers\r\n",
                GetModulePosition(), GetCommandByte(), m_bPaging, m_bPeerToPeer, m_bCallback, m_bCallbackAnyNumber,
                m_bPassword != 0 ? "set" : "off", m_bModbus, m_nModbusAddress, m_bV11Features, m_nAnswerRing,
                GetCountAlphaPagingPhoneNumbers(), GetCountAlphaPagingMessages(), GetCountPeerToPeerPhoneNumbers(),
                GetCountPeerToPeerTransfers());
    dc << text;
}

// Former names are refused because the modem keeps none. The new set goes to the pending names,
// any other set to the current ones. False tells the caller that nothing was stored.
bool EX_EMQ2WizardConfiguration::SetPOUName(WIZ_NAME_SET set, int slot, const CString& name)
{
    if (set == WIZ_NAMES_FORMER)
        return false;
    const bool bNew = set == WIZ_NAMES_NEW;
    switch (slot)
    {
    case WIZ_POU_MOD_XFR:
        (bNew ? m_strNewPeerSbrName : m_strPeerSbrName) = name;
        return true;
    case WIZ_POU_MOD_CTRL:
        (bNew ? m_strNewInitSbrName : m_strInitSbrName) = name;
        return true;
    case WIZ_POU_MOD_MSG:
        (bNew ? m_strNewMessageSbrName : m_strMessageSbrName) = name;
        return true;
    default:
        return false;
    }
}

// Uses the same slot mapping as SetPOUName, so a change to one belongs in the other. An unknown
// slot or the former set gives an empty string.
CString EX_EMQ2WizardConfiguration::GetPOUName(WIZ_NAME_SET set, int slot) const
{
    if (set == WIZ_NAMES_FORMER)
        return CString();
    const bool bNew = set == WIZ_NAMES_NEW;
    switch (slot)
    {
    case WIZ_POU_MOD_XFR:
        return bNew ? m_strNewPeerSbrName : m_strPeerSbrName;
    case WIZ_POU_MOD_CTRL:
        return bNew ? m_strNewInitSbrName : m_strInitSbrName;
    case WIZ_POU_MOD_MSG:
        return bNew ? m_strNewMessageSbrName : m_strMessageSbrName;
    default:
        return CString();
    }
}

int EX_EMQ2WizardConfiguration::GetNumNamedItems(WIZ_ITEM_LIST list, int /*parent*/) const
{
    switch (list)
    {
    case WIZ_ITEMS_ALPHA_PAGING_PHONE_NUMBERS:
        return GetCountAlphaPagingPhoneNumbers();
    case WIZ_ITEMS_PEER_TO_PEER_PHONE_NUMBERS:
        return GetCountPeerToPeerPhoneNumbers();
    case WIZ_ITEMS_PEER_TO_PEER_TRANSFERS:
        return GetCountPeerToPeerTransfers();
    case WIZ_ITEMS_ALPHA_PAGING_MESSAGES:
        // Message texts and names are separate lists that may differ in length. The shorter one
        // counts, so an index below the result is valid in both: five texts and three names give
        // 3.
        return static_cast<int>(std::min(m_MessageTexts.size(), m_MessageNames.size()));
    default:
        return 0;
    }
}

CString EX_EMQ2WizardConfiguration::GetItemName(WIZ_ITEM_LIST list, int parent, int item) const
{
    // This test also protects the default case below. Unsupported lists count 0 items and end
    // here, so just the paging messages reach it.
    if (item < 0 || item >= GetNumNamedItems(list, parent))
        return CString();
    const auto i = static_cast<size_t>(item);
    switch (list)
    {
    case WIZ_ITEMS_ALPHA_PAGING_PHONE_NUMBERS:
        return m_PagingNumbers[i].m_strSymbolName;
    case WIZ_ITEMS_PEER_TO_PEER_PHONE_NUMBERS:
        return m_PeerNumbers[i].m_strSymbolName;
    case WIZ_ITEMS_PEER_TO_PEER_TRANSFERS:
        return m_PeerTransfers[i].m_strName;
    default:
        return m_MessageNames[i];
    }
}

void EX_EMQ2WizardConfiguration::SetItemName(WIZ_ITEM_LIST list, int parent, int item, const CString& name)
{
    // The same bounds test as in GetItemName. A bad index or an unsupported list is ignored
    // without any sign to the caller.
    if (item < 0 || item >= GetNumNamedItems(list, parent))
        return;
    const auto i = static_cast<size_t>(item);
    switch (list)
    {
    case WIZ_ITEMS_ALPHA_PAGING_PHONE_NUMBERS:
        m_PagingNumbers[i].m_strSymbolName = name;
        break;
    case WIZ_ITEMS_PEER_TO_PEER_PHONE_NUMBERS:
        m_PeerNumbers[i].m_strSymbolName = name;
        break;
    case WIZ_ITEMS_PEER_TO_PEER_TRANSFERS:
        m_PeerTransfers[i].m_strName = name;
        break;
    default:
        m_MessageNames[i] = name;
        break;
    }
}

EX_EMQ2ModuleAddresses::EX_EMQ2ModuleAddresses(const EX_EMQ2WizardConfiguration& config) : EX_IMModuleAddresses(config)
{
    // Each module position shifts the special memory addresses by 50 bytes, so position 2 turns
    // 226 into 326. The position must already have been set by the base constructor.
    const auto a = static_cast<DWORD>(50 * m_nModulePosition);
    const auto c = static_cast<DWORD>(config.GetCommandByte());
    // Bit 0 of the command byte in the outputs: command byte 7 gives bit offset 56, which is Q7.0.
    m_CommandBit = ModemAddress(OPSIZE_BIT, AREA_Q, 8 * c);
    // The last byte of the configuration block in V memory. A block that starts at 100 and takes
    // 61 bytes ends at 160.
    const auto last =
        static_cast<DWORD>(static_cast<int>(config.GetStartingAddressOffset()) + config.CalculateConfigSize() - 1);
    m_Addresses[0] = ModemAddress(OPSIZE_BYTE, AREA_SM, 226 + a);
    // Bit 7 of the byte in the entry before, counted in bits: at position 0 this is 226 * 8 + 7 =
    // 1815.
    m_Addresses[1] = ModemAddress(OPSIZE_BIT, AREA_SM, (226 + a) * 8 + 7);
    m_Addresses[2] = ModemAddress(OPSIZE_BYTE, AREA_SM, 227 + a);
    m_Addresses[3] = ModemAddress(OPSIZE_BYTE, AREA_SM, 228 + a);
    m_Addresses[4] = ModemAddress(OPSIZE_BYTE, AREA_SM, 245 + a);
    m_Addresses[5] = ModemAddress(OPSIZE_DWORD, AREA_SM, 246 + a);
    // Two bits in the block's last byte. With that byte at 160 they are 1281 and 1280, so any
    // error in CalculateConfigSize moves both.
    m_Addresses[6] = ModemAddress(OPSIZE_BIT, AREA_V, last * 8 + 1);
    m_Addresses[7] = ModemAddress(OPSIZE_BIT, AREA_V, last * 8 + 0);
}
