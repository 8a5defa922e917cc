// PdCrossRefElement: one operand the program uses, with every place it is used.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Sysbase/data/PdReference.h>

#include <vector>

// An address element (kind 1) or an edge element (kind 0, the literal's value is the edge
// number). The references stay in the order added.
class PdCrossRefElement : public COperand
{
public:
    PdCrossRefElement();
    PdCrossRefElement(const PdCrossRefElement& other);
    explicit PdCrossRefElement(const ADDRESS_STRUCT& address);
    explicit PdCrossRefElement(const LITERAL_STRUCT& literal);
    ~PdCrossRefElement() override;
    PdCrossRefElement& operator=(const PdCrossRefElement& other);

    void AddReference(const PdReference& reference)
    {
        m_aReferences.push_back(reference);
        if (reference.IsDataBlockReference())
            ++m_nDataBlockUses;
    }
    // Room for that many more uses, so that they arrive without the array growing.
    void ReserveReferences(size_t count) { m_aReferences.reserve(m_aReferences.size() + count); }
    // Uses that are not data-block uses, and the index-th of them (false outside).
    WORD GetNumReferences() const;
    bool GetReferenceAt(int nIndex, PdReference& reference) const;
    // Uses that are data-block uses.
    int GetNumDataBlockReferences() const { return m_nDataBlockUses; }
    // All uses, data-block uses included.
    int GetNumAllReferences() const { return static_cast<int>(m_aReferences.size()); }
    const PdReference& GetAnyReferenceAt(int nIndex) const { return m_aReferences[static_cast<size_t>(nIndex)]; }
    // True when every use is a data-block use (also when there is none).
    bool HasDataBlockReferencesOnly() const;

    const ADDRESS_STRUCT& GetAddress() const { return m_Address; }
    const LITERAL_STRUCT& GetLiteral() const { return m_Literal; }

    // The rank of a memory area in the element order (I and unknown areas 0).
    static int SortOrder(DWORD area);
    // Element order against an address: rank, mode, size, offset.
    bool operator>(const ADDRESS_STRUCT& address) const;
    // Equal when area, size and offset are equal; the mode is not compared.
    bool operator==(const ADDRESS_STRUCT& address) const;
    // Edge order against a literal: value (unsigned), text without case, text with case.
    bool operator>(const LITERAL_STRUCT& literal) const;
    // Equal when this is a literal element with the same value and no text.
    bool operator==(const LITERAL_STRUCT& literal) const;

private:
    // Drops every reference; the element keeps its operand.
    void Clean()
    {
        m_aReferences.clear();
        m_nDataBlockUses = 0;
    }

    // Most addresses have a use or two: the array grows as uses arrive.
    std::vector<PdReference> m_aReferences;
    // Counted as uses arrive, so that the readers skip no use they need not look at.
    int m_nDataBlockUses = 0;
};
