// The modem module's phone-book entries, peer data moves and peer transfers.
#include "Ifaceset/wizard/EXPagingPhoneNumber.h"

#include <Ifaceset/object/EXString.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>
#include <afx/CArray.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int PeerTransferNameTextId = 14258;
constexpr const char* SymbolStopCharacters = "`~!@#$%^&*()-+=[]\\{}|;:',./<>?";
// Shared by every entry in the process and preferred over the machine's own phone book while it is
// set. The pointer is only stored and never deleted here.
CRegDeclKey* g_pPhoneBookOverride = nullptr;

// The tokens between the separators, empty ones skipped.
std::vector<CString> Tokens(const CString& text, char separator)
{
    std::vector<CString> tokens;
    CString current;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] == separator)
        {
            if (!current.IsEmpty())
                tokens.push_back(current);
            current.Empty();
        }
        else
        {
            current += text[i];
        }
    }
    if (!current.IsEmpty())
        tokens.push_back(current);
    return tokens;
}

CString ModemTrimmed(const CString& text)
{
    CString copy = text;
    copy.Trim();
    return copy;
}

// Offset 100 gives "VW100".
CString WordAddress(LONG offset)
{
    CString text;
    text.Format("VW%ld", static_cast<long>(offset));
    return text;
}
} // namespace

// ---- phone numbers ----

CString EXPagingPhoneNumber::SymbolNameOf(const CString& description)
{
    // Cuts at the first stop character, so "Night shift (2)" becomes "Night_shift". A description
    // that begins with a stop character gives an empty name.
    const int nStop = description.FindOneOf(SymbolStopCharacters);
    CString name = nStop >= 0 ? description.Left(nStop) : description;
    if (name.GetLength() >= 20)
        name = name.Left(19);
    // Trimming follows both cuts and precedes the replacement; otherwise a space left at the cut
    // end would become a trailing underscore.
    name.Trim(' ');
    name.Replace(' ', '_');
    return name;
}

// Returns null when there is neither an override nor a local machine object, so callers have to
// check the result.
CRegDeclKey* EXPagingPhoneNumber::GetPhoneBookKey()
{
    if (g_pPhoneBookOverride != nullptr)
        return g_pPhoneBookOverride;
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr ? &pMachine->m_Product.m_Version.m_PhoneBook : nullptr;
}

// The key must outlive its use here. Passing null brings back the machine's phone book.
void EXPagingPhoneNumber::SetPhoneBookKey(CRegDeclKey* pKey)
{
    g_pPhoneBookOverride = pKey;
}

int EXPagingPhoneNumber::InitFromRegistry(const CString& keyName, CRegDeclKey* pKey)
{
    // A null key clears the description and both names but leaves the number, pager ID and other
    // settings. With the key name empty, a later WriteToRegistry creates a new listing.
    if (pKey == nullptr)
    {
        m_strDescription.Empty();
        m_strSymbolName.Empty();
        m_strKeyName.Empty();
        return 0;
    }
    m_strKeyName = keyName;
    const CString path = pKey->GetFullPath();
    pKey->ReadStringValue(path, "Name", m_strDescription, "");
    pKey->ReadStringValue(path, "PhoneNumber", m_strPhoneNumber, "");
    pKey->ReadStringValue(path, "PagerID", m_strPagerID, "");
    pKey->ReadStringValue(path, "Format", m_strFormat, "");
    m_nProtocol = pKey->ReadIntValue(path, "Protocol", 0);
    m_nModemStandard = pKey->ReadIntValue(path, "ModemStandard", 0);
    m_nCategory = pKey->ReadIntValue(path, "Category", 0);
    // The symbol name is not read from the registry but derived from the description, so the
    // description has to be read first.
    m_strSymbolName = SymbolNameOf(m_strDescription);
    return 1;
}

// An entry with a key name updates that listing; one without gets a new listing under the first
// free name. Returns 0 if the phone book or the listing's key cannot be had.
int EXPagingPhoneNumber::WriteToRegistry()
{
    CRegDeclKey* pRoot = GetPhoneBookKey();
    if (pRoot == nullptr)
        return 0;
    CRegDeclKey* pKey = nullptr;
    if (!m_strKeyName.IsEmpty())
    {
        pKey = pRoot->GetChildKey(m_strKeyName);
        if (pKey == nullptr)
            return 0;
    }
    else
    {
        CStringArray names;
        pRoot->ReadKeyNames(nullptr, names, TRUE);
        std::set<std::string> taken;
        for (int i = 0; i < names.GetSize(); ++i)
            taken.insert(static_cast<LPCSTR>(names[i]));
        CString name;
        // Takes the lowest free number: with Listing0 and Listing2 present, the new entry becomes
        // Listing1.
        for (int n = 0;; ++n)
        {
            name.Format("Listing%d", n);
            if (taken.count(static_cast<LPCSTR>(name)) == 0)
                break;
        }
        pKey = pRoot->GetChildKey(name);
        if (pKey == nullptr)
            return 0;
        // These five values are written only for a new listing, so updating an existing one leaves
        // whatever it holds for them.
        pKey->WriteIntValue("UseDialingRules", 0);
        pKey->WriteIntValue("UseCallback", 0);
        pKey->WriteIntValue("10bitTimeout", 7000);
        pKey->WriteIntValue("11bitTimeout", 4000);
        pKey->WriteIntValue("ConnectionType", 2);
        // Kept, so that writing the entry again updates this listing instead of adding one.
        m_strKeyName = name;
    }
    pKey->WriteStringValue("Name", m_strDescription);
    pKey->WriteStringValue("PhoneNumber", m_strPhoneNumber);
    pKey->WriteStringValue("Dialable", m_strPhoneNumber);
    pKey->WriteStringValue("PagerID", m_strPagerID);
    pKey->WriteIntValue("Protocol", static_cast<int>(m_nProtocol));
    pKey->WriteIntValue("ModemStandard", static_cast<int>(m_nModemStandard));
    pKey->WriteStringValue("Format", m_strFormat);
    pKey->WriteIntValue("Category", static_cast<int>(m_nCategory));
    // Only the presence of a password is recorded. InitFromRegistry does not touch m_strPassword
    // either.
    pKey->WriteIntValue("UsePassword", m_strPassword.IsEmpty() ? 0 : 1);
    pKey->WriteCache(1);
    return 1;
}

void EXPagingPhoneNumber::DeleteFromRegistry()
{
    CRegDeclKey* pRoot = GetPhoneBookKey();
    if (pRoot == nullptr || m_strKeyName.IsEmpty())
        return;
    // The child is looked up and must be a key; a plain value of that name is left alone.
    CRegDeclObject* pChild = pRoot->GetChild(m_strKeyName);
    if (pChild == nullptr || !pChild->IsKey())
        return;
    pRoot->RemoveChild(pChild, TRUE);
    // Without a key name, the next WriteToRegistry adds a new listing and does not look for the
    // removed one.
    m_strKeyName.Empty();
}

// Joins six fields in the order InitFromString expects. Zero protocol and standard become empty
// fields, which read back as 0. Number 555, pager ID 12, no password, protocol 6, standard 0 and
// format 8N1 give "555/12//6//8N1".
CString EXPagingPhoneNumber::GenerateDBString() const
{
    CString protocol;
    if (m_nProtocol != 0)
        protocol.Format("%ld", static_cast<long>(m_nProtocol));
    CString standard;
    if (m_nModemStandard != 0)
        standard.Format("%ld", static_cast<long>(m_nModemStandard));
    return m_strPhoneNumber + "/" + m_strPagerID + "/" + m_strPassword + "/" + protocol + "/" + standard + "/" +
           m_strFormat;
}

int EXPagingPhoneNumber::InitFromString(const CString& text)
{
    m_strPhoneNumber.Empty();
    m_strPagerID.Empty();
    m_strPassword.Empty();
    // Tokens drops empty fields, which would shift the later ones. The space put before each slash
    // keeps them: "555//6" becomes "555 / /6 /", hence three tokens, the middle one a single space
    // that trimming empties.
    CString work = text + "/";
    work.Replace("/", " /");
    if (work.GetLength() > 255)
        work = work.Left(255);
    const std::vector<CString> tokens = Tokens(work, '/');
    if (tokens.empty())
        return 0;
    // The number is the only mandatory field. Fields absent at the end of the text leave protocol,
    // standard, category and format as they were.
    m_strPhoneNumber = ModemTrimmed(tokens[0]);
    if (m_strPhoneNumber.IsEmpty())
        return 0;
    if (tokens.size() > 1)
        m_strPagerID = ModemTrimmed(tokens[1]);
    if (tokens.size() > 2)
        m_strPassword = ModemTrimmed(tokens[2]);
    if (tokens.size() > 3)
    {
        // strtol skips leading blanks and gives 0 for a field without digits, so an empty field
        // counts as protocol 0. A negative value ends the parse with the first three fields
        // already replaced.
        const long protocol = std::strtol(static_cast<LPCSTR>(tokens[3]), nullptr, 10);
        if (protocol < 0)
            return 0;
        m_nProtocol = protocol;
        // The category is not part of the text, so it follows from the protocol: 0 gives 2, 6
        // gives 4 and the rest give 3.
        m_nCategory = protocol == 0 ? 2 : protocol == 6 ? 4 : 3;
    }
    if (tokens.size() > 4)
    {
        const long standard = std::strtol(static_cast<LPCSTR>(tokens[4]), nullptr, 10);
        if (standard < 0)
            return 0;
        m_nModemStandard = standard;
    }
    if (tokens.size() > 5)
        m_strFormat = ModemTrimmed(tokens[5]);
    // A seventh field makes the text invalid, though the first six have been stored by then. A
    // format containing a slash has this effect.
    return tokens.size() > 6 ? 0 : 1;
}

// Entries with the same number but different pager IDs get different strings.
CString EXPagingPhoneNumber::GenerateUniqueIDString() const
{
    return m_strPagerID.IsEmpty() ? m_strPhoneNumber : m_strPhoneNumber + "/" + m_strPagerID;
}

CString EXPagingPhoneNumber::GenerateUniqueIDWithSymbol() const
{
    return GenerateUniqueIDString() + " (" + m_strSymbolName + ")";
}

// ---- peer data moves ----

bool EXPeerDataMove::operator==(const EXPeerDataMove& other) const
{
    return m_bFlag1 == other.m_bFlag1 && m_bFlag2 == other.m_bFlag2 && m_nWords == other.m_nWords &&
           m_nSize == other.m_nSize && m_nLocalOffset == other.m_nLocalOffset && m_nLocalArea == other.m_nLocalArea &&
           m_nRemoteOffset == other.m_nRemoteOffset && m_nRemoteArea == other.m_nRemoteArea;
}

void EXPeerDataMove::GenerateMessageString(CString& format) const
{
    // The parameter carries the pattern in and the result out. The pattern must take one integer
    // and two strings, in the order words, local address, remote address.
    CString text;
    text.Format(static_cast<LPCSTR>(format), static_cast<int>(m_nWords),
                static_cast<LPCSTR>(WordAddress(m_nLocalOffset)), static_cast<LPCSTR>(WordAddress(m_nRemoteOffset)));
    format = text;
}

void EXPeerDataMove::GetLocalAddressStrings(CString& first, CString& last) const
{
    first = WordAddress(m_nLocalOffset);
    // Each word takes two bytes, and the last address is that of the last word itself: four words
    // from offset 100 run from VW100 to VW106. The word count must be at least 1.
    last = WordAddress(m_nLocalOffset + 2 * (m_nWords - 1));
}

void EXPeerDataMove::GetRemoteAddressStrings(CString& first, CString& last) const
{
    first = WordAddress(m_nRemoteOffset);
    last = WordAddress(m_nRemoteOffset + 2 * (m_nWords - 1));
}

int EXPeerDataMove::InitFromString(CString text)
{
    // Set before the text is checked, so they hold even when parsing fails.
    m_nSize = 4;
    m_nLocalArea = 16;
    m_nRemoteArea = 16;
    // Strips the markers wherever they stand, leaving "4,100,200" from "R=4,VW100,VW200". Only
    // capitals match; EXPeerPagingMessage::InitFromString converts the text first.
    text.Remove('R');
    text.Remove('=');
    text.Remove('V');
    text.Remove('W');
    text += ",";
    // After the markers are gone, anything but digits and commas rejects the text.
    if (text.SpanIncluding("0123456789,").GetLength() != text.GetLength())
        return 0;
    const std::vector<CString> tokens = Tokens(text, ',');
    if (tokens.size() == 3)
    {
        m_nWords = std::atol(static_cast<LPCSTR>(tokens[0]));
        m_nLocalOffset = std::atol(static_cast<LPCSTR>(tokens[1]));
        m_nRemoteOffset = std::atol(static_cast<LPCSTR>(tokens[2]));
        return 1;
    }
    m_bFlag1 = 0;
    m_bFlag2 = 0;
    return 0;
}

// ---- peer transfers ----

EXPeerPagingMessage::EXPeerPagingMessage(int a, int b)
{
    m_strName.Format(static_cast<LPCSTR>(EXString(PeerTransferNameTextId)), a, b);
}

bool EXPeerPagingMessage::operator==(const EXPeerPagingMessage& other) const
{
    return m_nKind == other.m_nKind && m_Read == other.m_Read && m_Write == other.m_Write &&
           m_strName == other.m_strName;
}

CString EXPeerPagingMessage::GenerateMessageString() const
{
    // Each pattern ends in a space, which separates the two parts when both are joined.
    // InitFromString removes spaces, so the result can be read back.
    CString read = "R=%d,%s,%s ";
    m_Read.GenerateMessageString(read);
    CString write = "W=%d,%s,%s ";
    m_Write.GenerateMessageString(write);
    // Kind 0 is a read, 1 a write and 2 both; another kind gives an empty string.
    switch (m_nKind)
    {
    case 0:
        return read;
    case 1:
        return write;
    case 2:
        return read + write;
    default:
        return CString();
    }
}

int EXPeerPagingMessage::InitFromString(const CString& text)
{
    CString work = text;
    work.Remove(' ');
    work.MakeUpper();
    // "VW" addresses are not mistaken for the write marker, because their W is followed by a digit
    // and not by an equals sign.
    const int r = work.Find("R=");
    const int w = work.Find("W=");
    if (r < 0 && w < 0)
        return 0;
    if (r < 0)
    {
        m_nKind = 1;
        return m_Write.InitFromString(work);
    }
    if (w < 0)
    {
        m_nKind = 0;
        return m_Read.InitFromString(work);
    }
    // The kind is set before either part is parsed and keeps its new value if parsing then fails.
    m_nKind = 2;
    if (r < w)
    {
        // With both markers present, the text must start with one of them.
        // "R=4,VW100,VW200W=2,VW300,VW400" is split at position 15, and each move parses its own
        // half.
        if (r != 0 || m_Read.InitFromString(work.Left(w)) == 0)
            return 0;
        return m_Write.InitFromString(work.Mid(w));
    }
    if (w != 0 || m_Write.InitFromString(work.Left(r)) == 0)
        return 0;
    return m_Read.InitFromString(work.Mid(r));
}
