// The Ethernet module's error texts: one table of codes per error kind.
#include <Online/CEthernetModuleErrors.h>

#include <Online/PdOnlineServices.h>

#include <initializer_list>

namespace
{

// Turns an error word into a text id and then into a readable text. The low byte is the code and
// the next byte the class; the class picks a table, and the table maps runs of codes to runs of
// text ids. What no run covers ends as kEthUnknown. GetErrorTextId leaves both bytes in members,
// and GetErrorText reads the class from there, so it has to make that call first.
constexpr LONG kEthUnknown = 12704;

// A run of codes whose text ids rise with them.
struct EthRange
{
    int nFirst;
    int nLast;
    LONG nFirstId;
};

LONG EthLookup(std::initializer_list<EthRange> table, int nCode)
{
    // Both ends of a run belong to it and the first match wins: 55 lies in the general run 53 to
    // 59, so it gives 14821 + 2 = 14823.
    for (const EthRange& r : table)
        if (nCode >= r.nFirst && nCode <= r.nLast)
            return r.nFirstId + (nCode - r.nFirst);
    return kEthUnknown;
}

// A new run starts wherever the ids stop rising with the codes: 51 gives 14820, 52 jumps to 14956,
// and 53 goes on with 14821. Codes in the gaps, such as 67 to 127, are unknown.
LONG EthGeneral(int c)
{
    return EthLookup({{0, 0, 4126},
                      {16, 16, 14963},
                      {32, 32, 14964},
                      {48, 51, 14817},
                      {52, 52, 14956},
                      {53, 59, 14821},
                      {60, 60, 14915},
                      {61, 65, 14828},
                      {66, 66, 14962},
                      {128, 153, 14833},
                      {154, 155, 14965},
                      {156, 156, 14976},
                      {176, 177, 15051},
                      {178, 182, 14977},
                      {183, 183, 15053},
                      {184, 187, 14982},
                      {188, 190, 15054},
                      {191, 201, 14987},
                      {202, 202, 15057}},
                     c);
}

// The channel table: code range, first text id, and the kinds the entry holds for (bits 0x10,
// 0x20, 0x30 as 1, 2, 4).
struct EthChannelEntry
{
    int nFirst;
    int nLast;
    LONG nFirstId;
    int nKinds;
};

constexpr int kEthAll = 1 | 2 | 4;
// The code ranges must not overlap, because GetErrorTextId settles on the first one that contains
// the code.
const EthChannelEntry kEthChannel[] = {
    {0, 5, 14859, kEthAll},   {6, 6, 14865, 1 | 2},     {7, 25, 14866, kEthAll},  {26, 27, 14916, kEthAll},
    {128, 128, 14885, 1},     {129, 129, 14888, 1},     {130, 130, 14918, 1},     {131, 132, 14886, 1},
    {133, 133, 14889, 1},     {192, 192, 14890, 2 | 4}, {193, 194, 14893, 2 | 4}, {195, 196, 14891, 2 | 4},
    {197, 197, 14895, 2 | 4},
};

// Any kind other than 0x10 and 0x20 yields 4, so call it with the three channel kinds alone.
int EthKindBit(int nKind)
{
    return nKind == 0x10 ? 1 : nKind == 0x20 ? 2 : 4;
}

} // namespace

LONG CEthernetModuleErrors::GetErrorTextId(LONG nErrorWord)
{
    m_byCode = static_cast<BYTE>(nErrorWord & 0xFF);
    m_byClass = static_cast<BYTE>((nErrorWord >> 8) & 0xFF);
    const int code = m_byCode;
    // A class with a high nibble is judged by that nibble: 0x23 becomes kind 0x20, and its low 3
    // is the channel number used by GetErrorText. Classes below 0x10 stand for themselves.
    const int kind = (m_byClass & 0xF0) != 0 ? (m_byClass & 0xF0) : m_byClass;
    switch (kind)
    {
    case 0:
        return EthGeneral(code);
    case 1:
        return EthLookup({{0, 4, 14919}, {5, 6, 14957}, {7, 7, 14924}, {8, 8, 14959}, {9, 10, 14925}, {48, 49, 15058}},
                         code);
    case 2:
        return EthLookup({{0, 2, 14896}}, code);
    case 3:
        return EthLookup({{0, 10, 14998}}, code);
    case 4:
    case 5:
        return EthLookup({{0, 8, 15009}}, code);
    case 6:
        return EthLookup({{0, 22, 15018}}, code);
    case 7:
    case 8:
    case 9:
    case 10:
        return EthLookup({{0, 9, 15041}}, code);
    case 0x80:
        return EthLookup({{128, 128, 14899}}, code);
    case 0x10:
    case 0x20:
    case 0x30:
        for (const EthChannelEntry& e : kEthChannel)
        {
            if (code < e.nFirst || code > e.nLast)
                continue;
            // A range that holds the code but not the kind ends the search: code 6 with kind 0x30
            // tests 3 & 4 and is unknown.
            return (e.nKinds & EthKindBit(kind)) ? e.nFirstId + (code - e.nFirst) : kEthUnknown;
        }
        return kEthUnknown;
    default:
        return kEthUnknown;
    }
}

CString CEthernetModuleErrors::GetErrorText(LONG nErrorWord)
{
    const LONG id = GetErrorTextId(nErrorWord);
    const int kind = m_byClass & 0xF0;
    if (id == kEthUnknown || (kind != 0x10 && kind != 0x20 && kind != 0x30))
        return PdOnlineText(id);
    const LONG nameId = kind == 0x10 ? 14900 : kind == 0x20 ? 14901 : 14902;
    const LONG formatId = kind == 0x20 ? 14904 : 14903;
    CString channel;
    channel.Format(PdOnlineText(formatId).GetString(), m_byClass & 0x0F);
    CString text;
    // The looked-up text serves as the format string, so channel texts have to take two strings,
    // first the name and then the channel.
    text.Format(PdOnlineText(id).GetString(), PdOnlineText(nameId).GetString(), channel.GetString());
    return text;
}
