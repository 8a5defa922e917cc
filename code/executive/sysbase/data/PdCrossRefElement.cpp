// PdCrossRefElement: the order of elements and the counting of their uses.
#include "Sysbase/data/PdCrossRefElement.h"

// Holds one operand, an address or a literal, together with the list of its uses, and defines how
// such elements are ordered and matched. Uses that are data block references stay in the list and
// are counted in m_nDataBlockUses, but GetNumReferences and GetReferenceAt pass over them. A zero
// count lets both skip the scan. The comparison operators rank addresses through SortOrder and
// literals by value and then text, and PdCrossRefElementList relies on them to search and insert.
PdCrossRefElement::PdCrossRefElement()
{
    m_dwFlags = 0;
}

PdCrossRefElement::PdCrossRefElement(const PdCrossRefElement& other) : COperand()
{
    *this = other;
}

PdCrossRefElement::PdCrossRefElement(const ADDRESS_STRUCT& address)
{
    m_nKind = OPERAND_ADDRESS;
    m_Address = address;
    m_dwFlags = 0;
}

PdCrossRefElement::PdCrossRefElement(const LITERAL_STRUCT& literal)
{
    m_nKind = OPERAND_LITERAL;
    m_Literal = literal;
    m_dwFlags = 0;
}

PdCrossRefElement::~PdCrossRefElement() = default;

PdCrossRefElement& PdCrossRefElement::operator=(const PdCrossRefElement& other)
{
    if (this == &other)
        return *this;
    COperand::operator=(other);
    // The insert below appends, so the old uses have to go first. The self check above must come
    // before this, or the source's own uses would be lost.
    Clean();
    m_aReferences.insert(m_aReferences.end(), other.m_aReferences.begin(), other.m_aReferences.end());
    m_nDataBlockUses = other.m_nDataBlockUses;
    return *this;
}

WORD PdCrossRefElement::GetNumReferences() const
{
    if (m_nDataBlockUses == 0)
        return static_cast<WORD>(m_aReferences.size());
    int n = 0;
    for (size_t i = 0; i < m_aReferences.size(); ++i)
    {
        if (!m_aReferences[i].IsDataBlockReference())
            ++n;
    }
    return static_cast<WORD>(n);
}

// The index counts visible uses only. With the uses A, a data block reference and B, index 1 gives
// B: A takes the count from 1 to 0, the data block reference is skipped, and B is met at 0. On
// false the output is untouched.
bool PdCrossRefElement::GetReferenceAt(int nIndex, PdReference& reference) const
{
    if (nIndex < 0)
        return false;
    if (m_nDataBlockUses == 0)
    {
        if (static_cast<size_t>(nIndex) >= m_aReferences.size())
            return false;
        reference = m_aReferences[static_cast<size_t>(nIndex)];
        return true;
    }
    for (size_t i = 0; i < m_aReferences.size(); ++i)
    {
        const PdReference& r = m_aReferences[i];
        if (r.IsDataBlockReference())
            continue;
        if (nIndex-- == 0)
        {
            reference = r;
            return true;
        }
    }
    return false;
}

// Also true for an element with no uses at all, as 0 equals 0.
bool PdCrossRefElement::HasDataBlockReferencesOnly() const
{
    return m_nDataBlockUses == static_cast<int>(m_aReferences.size());
}

// Only the relative order of the ranks matters, so gaps are harmless. AREA_I is not listed and
// sorts first with rank 0, a rank it shares with every other unlisted area.
int PdCrossRefElement::SortOrder(DWORD area)
{
    switch (area)
    {
    case AREA_Q:
        return 1;
    case AREA_V:
        return 2;
    case AREA_AI:
        return 3;
    case AREA_AQ:
        return 4;
    case AREA_M:
        return 5;
    case AREA_C:
        return 6;
    case AREA_T:
        return 7;
    case AREA_S:
        return 8;
    case AREA_SM:
        return 9;
    case AREA_HC:
        return 11;
    case AREA_AC:
        return 12;
    case AREA_L:
        return 13;
    case AREA_SBR:
        return 32;
    case AREA_INT:
        return 33;
    case AREA_OB:
        return 34;
    default:
        return 0;
    }
}

// Must agree with the list's OrderLess on rank, mode, size and offset, as ElementExists searches
// the sorted elements with this operator.
bool PdCrossRefElement::operator>(const ADDRESS_STRUCT& address) const
{
    const int a = SortOrder(m_Address.m_eArea);
    const int b = SortOrder(address.m_eArea);
    if (a != b)
        return a > b;
    if (m_Address.m_eMode != address.m_eMode)
        return m_Address.m_eMode > address.m_eMode;
    if (m_Address.m_eSize != address.m_eSize)
        return m_Address.m_eSize > address.m_eSize;
    return m_Address.m_ulOffset > address.m_ulOffset;
}

// The mode is left out, just as it is left out of the key by which the list finds an element for a
// new use.
bool PdCrossRefElement::operator==(const ADDRESS_STRUCT& address) const
{
    return m_Address.m_eArea == address.m_eArea && m_Address.m_eSize == address.m_eSize &&
           m_Address.m_ulOffset == address.m_ulOffset;
}

bool PdCrossRefElement::operator>(const LITERAL_STRUCT& literal) const
{
    if (m_Literal.m_Data.m_ulValue != literal.m_Data.m_ulValue)
        return m_Literal.m_Data.m_ulValue > literal.m_Data.m_ulValue;
    // Case is ignored at first so that spellings of one word sort together; the exact comparison
    // below then puts them in a fixed order.
    const int noCase = m_Literal.m_Data.m_strText.CompareNoCase(literal.m_Data.m_strText);
    if (noCase != 0)
        return noCase > 0;
    return m_Literal.m_Data.m_strText.Compare(literal.m_Data.m_strText) > 0;
}

bool PdCrossRefElement::operator==(const LITERAL_STRUCT& literal) const
{
    return m_nKind == OPERAND_LITERAL && m_Literal.m_Data.m_ulValue == literal.m_Data.m_ulValue &&
           m_Literal.m_Data.m_strText.IsEmpty();
}
