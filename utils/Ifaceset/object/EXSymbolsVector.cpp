// EXSymbolsVector: the column comparisons and the click-to-sort rule of symbol rows.
#include "Ifaceset/object/EXSymbolsVector.h"

#include "win/Numbers.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

bool SYM_ELEMENT::operator<(const SYM_ELEMENT& other) const
{
    const CString* own[] = {&strName, &strAddress, &strDataType, &strComment, &strTable};
    const CString* theirs[] = {&other.strName, &other.strAddress, &other.strDataType, &other.strComment,
                               &other.strTable};
    for (int i = 0; i < 5; ++i)
    {
        const int nOrder = std::strcmp(own[i]->GetString(), theirs[i]->GetString());
        if (nOrder != 0)
            return nOrder < 0;
    }
    return false;
}

EXSymbolsVector::EXSymbolsVector()
    : m_apfnCompare{CompareNameAscending,     CompareNameDescending,    CompareAddressAscending,
                    CompareAddressDescending, CompareDataTypeAscending, CompareDataTypeDescending,
                    CompareTableAscending,    CompareTableDescending,   CompareCommentAscending,
                    CompareCommentDescending}
{
}

EXSymbolsVector::EXSymbolsVector(const EXSymbolsVector& other)
    : EXVector(other), m_eSortColumn(other.m_eSortColumn), m_bDescending(other.m_bDescending)
{
    for (int i = 0; i < 10; ++i)
        m_apfnCompare[i] = other.m_apfnCompare[i];
}

EXSymbolsVector& EXSymbolsVector::operator=(const EXSymbolsVector& other)
{
    if (this == &other)
        return *this;
    EXVector::operator=(other);
    for (int i = 0; i < 10; ++i)
        m_apfnCompare[i] = other.m_apfnCompare[i];
    m_eSortColumn = other.m_eSortColumn;
    m_bDescending = other.m_bDescending;
    return *this;
}

EXSymbolsVector::~EXSymbolsVector() = default;

void EXSymbolsVector::SortColumn(SELECT_COLUMNS eColumn)
{
    m_bDescending = eColumn == m_eSortColumn ? !m_bDescending : 0;
    const PFNCOMPARE pfnCompare = m_apfnCompare[2 * eColumn + (m_bDescending ? 1 : 0)];
    SetCompare(pfnCompare);
    m_eSortColumn = eColumn;
    if (pfnCompare == &CompareAddressAscending || pfnCompare == &CompareAddressDescending)
        SortByAddress(pfnCompare == &CompareAddressDescending);
    else if (!SortByFoldedTexts(eColumn, m_bDescending != 0))
        Sort(0);
}

namespace
{

// A row's texts for a sort by a text column, folded once into one pool (a few small
// allocations instead of one per text): the column's text, the name for the columns whose
// ties the name breaks, and the name as it stands.
struct TextKey
{
    size_t column = 0;
    size_t name = 0;
    const char* rawName = nullptr;
};

int Sign(int n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

} // namespace

bool EXSymbolsVector::SortByFoldedTexts(SELECT_COLUMNS eColumn, bool bDescending)
{
    // Only the standard comparisons of the text columns are known here.
    const struct
    {
        SELECT_COLUMNS column;
        PFNCOMPARE ascending;
        PFNCOMPARE descending;
    } standard[] = {{SELECT_NAME, CompareNameAscending, CompareNameDescending},
                    {SELECT_DATATYPE, CompareDataTypeAscending, CompareDataTypeDescending},
                    {SELECT_TABLE, CompareTableAscending, CompareTableDescending},
                    {SELECT_COMMENT, CompareCommentAscending, CompareCommentDescending}};
    bool known = false;
    for (const auto& entry : standard)
        known = known || (entry.column == eColumn && m_apfnCompare[2 * eColumn] == entry.ascending &&
                          m_apfnCompare[2 * eColumn + 1] == entry.descending);
    if (!known)
        return false;
    const bool byName = eColumn == SELECT_DATATYPE || eColumn == SELECT_TABLE;
    std::vector<TextKey> keys(static_cast<size_t>(GetSize()));
    std::string pool;
    std::string folded;
    // Each folded text ends with a zero byte in the pool.
    const auto add = [&pool, &folded](const CString& text, size_t& at)
    {
        if (!ZelMbsFoldCase(text.GetString(), folded))
            return false;
        at = pool.size();
        pool.append(folded).push_back('\0');
        return true;
    };
    for (int i = 0; i < GetSize(); ++i)
    {
        const SYM_ELEMENT& row = ElementAt(i);
        TextKey& key = keys[static_cast<size_t>(i)];
        const CString& text = eColumn == SELECT_NAME       ? row.strName
                              : eColumn == SELECT_DATATYPE ? row.strDataType
                              : eColumn == SELECT_TABLE    ? row.strTable
                                                           : row.strComment;
        if (!add(text, key.column) || (byName && !add(row.strName, key.name)))
            return false;
        key.rawName = row.strName.GetString();
    }
    // The comparisons of the column as the Compare... functions make them, on folded texts
    // (strcmp orders bytes as unsigned values, as the case-blind compare does).
    const char* const base = pool.data();
    const auto nameOrder = [base](const TextKey& a, const TextKey& b, size_t foldedA, size_t foldedB)
    {
        const int n = Sign(std::strcmp(base + foldedA, base + foldedB));
        return n != 0 ? n : ZelMbsCmp(a.rawName, b.rawName);
    };
    const auto ascending = [eColumn, byName, base, &nameOrder](const TextKey& a, const TextKey& b) -> int
    {
        if (eColumn == SELECT_NAME)
            return nameOrder(a, b, a.column, b.column);
        const int n = Sign(std::strcmp(base + a.column, base + b.column));
        if (n != 0 || !byName)
            return n;
        return nameOrder(a, b, a.name, b.name);
    };
    if (bDescending)
        StableSortByIndex([&keys, &ascending](size_t a, size_t b) { return ascending(keys[b], keys[a]) < 0; });
    else
        StableSortByIndex([&keys, &ascending](size_t a, size_t b) { return ascending(keys[a], keys[b]) < 0; });
    return true;
}

LONG EXSymbolsVector::CompareNameAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    const int nOrder = ZelMbsICmp(a.strName, b.strName);
    if (nOrder != 0)
        return nOrder;
    return ZelMbsCmp(a.strName, b.strName);
}

LONG EXSymbolsVector::CompareNameDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    return CompareNameAscending(b, a);
}

LONG EXSymbolsVector::CompareAddressAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    return CompareAddress(a.strAddress, b.strAddress);
}

LONG EXSymbolsVector::CompareAddressDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    return CompareAddress(b.strAddress, a.strAddress);
}

LONG EXSymbolsVector::CompareDataTypeAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    const int nOrder = ZelMbsICmp(a.strDataType, b.strDataType);
    return nOrder != 0 ? nOrder : CompareNameAscending(a, b);
}

LONG EXSymbolsVector::CompareDataTypeDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    return CompareDataTypeAscending(b, a);
}

LONG EXSymbolsVector::CompareTableAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    const int nOrder = ZelMbsICmp(a.strTable, b.strTable);
    return nOrder != 0 ? nOrder : CompareNameAscending(a, b);
}

LONG EXSymbolsVector::CompareTableDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    return CompareTableAscending(b, a);
}

LONG EXSymbolsVector::CompareCommentAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    return ZelMbsICmp(a.strComment, b.strComment);
}

LONG EXSymbolsVector::CompareCommentDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b)
{
    return CompareCommentAscending(b, a);
}

namespace
{

// The number at the start of an address text's digits, as strtod reads it in the "C" locale:
// the plain forms (digits, a point, digits) are read here without strtod, which dominated
// sorting by address.
double LeadingNumber(const char* text)
{
    double value = 0.0;
    const char* p = text;
    while (*p >= '0' && *p <= '9')
        value = value * 10.0 + (*p++ - '0');
    if (*p == '.')
    {
        double scale = 0.1;
        for (++p; *p >= '0' && *p <= '9'; ++p, scale *= 0.1)
            value += (*p - '0') * scale;
    }
    if (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == 'p' || *p == 'P')
        return ZelNumbers::ReadDouble(text);
    return value;
}

} // namespace

namespace
{

// Index of the first digit, or -1.
int FirstDigit(const char* text)
{
    for (int i = 0; text[i] != 0; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            return i;
    return -1;
}

// Compares the area prefixes (the text before the first digit) case-insensitively. Prefixes
// are plain letters as a rule; one with other bytes goes through the code-page compare.
int ComparePrefixes(const char* x, int nX, const char* y, int nY)
{
    const int n = nX < nY ? nX : nY;
    for (int i = 0; i < n; ++i)
    {
        const auto cx = static_cast<unsigned char>(x[i]);
        const auto cy = static_cast<unsigned char>(y[i]);
        if (cx >= 0x80 || cy >= 0x80)
        {
            const std::string prefixX(x, static_cast<std::size_t>(nX));
            const std::string prefixY(y, static_cast<std::size_t>(nY));
            return ZelMbsICmp(prefixX.c_str(), prefixY.c_str());
        }
        const int lx = (cx >= 'A' && cx <= 'Z') ? cx + 0x20 : cx;
        const int ly = (cy >= 'A' && cy <= 'Z') ? cy + 0x20 : cy;
        if (lx != ly)
            return lx < ly ? -1 : 1;
    }
    return nX == nY ? 0 : (nX < nY ? -1 : 1);
}

} // namespace

namespace
{

// An address text read once for the sort: its number and the prefix before it (no digit:
// the text compares equal to every address).
struct AddressKey
{
    const char* text = nullptr;
    int nPrefix = -1;
    double number = 0.0;
};

AddressKey MakeAddressKey(const CString& address)
{
    AddressKey key;
    key.text = address.GetString();
    key.nPrefix = FirstDigit(key.text);
    if (key.nPrefix >= 0)
        key.number = LeadingNumber(key.text + key.nPrefix);
    return key;
}

// CompareAddress on keys.
LONG CompareAddressKeys(const AddressKey& x, const AddressKey& y)
{
    if (x.nPrefix < 0 || y.nPrefix < 0)
        return 0;
    if (x.number < y.number)
        return -1;
    if (x.number > y.number)
        return 1;
    return ComparePrefixes(x.text, x.nPrefix, y.text, y.nPrefix);
}

} // namespace

void EXSymbolsVector::SortByAddress(bool bDescending)
{
    // The address texts are read once, not at every comparison; the order is the one the
    // address comparison gives.
    std::vector<AddressKey> keys;
    keys.reserve(static_cast<size_t>(GetSize()));
    for (int i = 0; i < GetSize(); ++i)
        keys.push_back(MakeAddressKey(ElementAt(i).strAddress));
    if (bDescending)
        StableSortByIndex([&keys](size_t a, size_t b) { return CompareAddressKeys(keys[b], keys[a]) < 0; });
    else
        StableSortByIndex([&keys](size_t a, size_t b) { return CompareAddressKeys(keys[a], keys[b]) < 0; });
}

LONG EXSymbolsVector::CompareAddress(const CString& x, const CString& y)
{
    const char* textX = x.GetString();
    const char* textY = y.GetString();
    const int nX = FirstDigit(textX);
    const int nY = FirstDigit(textY);
    if (nX < 0 || nY < 0)
        return 0;
    const double dX = LeadingNumber(textX + nX);
    const double dY = LeadingNumber(textY + nY);
    if (dX < dY)
        return -1;
    if (dX > dY)
        return 1;
    return ComparePrefixes(textX, nX, textY, nY);
}
