// SYM_ELEMENT and EXSymbolsVector: symbol rows that a view sorts by the clicked column.
#pragma once

#include <afx/CString.h>
#include <Templates/EXVector.h>
#include <win/WinTypes.h>

using SYM_ELEMENT_FLAGS_MASK = DWORD;

// One symbol row.
struct SYM_ELEMENT
{
    CString strName;
    CString strAddress;
    CString strDataType;
    CString strComment;
    CString strTable;
    SYM_ELEMENT_FLAGS_MASK flags = 0;

    // The five texts in turn as byte strings; the first difference decides.
    bool operator<(const SYM_ELEMENT& other) const;
};

enum SELECT_COLUMNS : LONG
{
    SELECT_NAME = 0,
    SELECT_ADDRESS = 1,
    SELECT_DATATYPE = 2,
    SELECT_TABLE = 3,
    SELECT_COMMENT = 4,
};

// Clicking the column of the last sort again flips the direction; another column sorts
// ascending. A new list counts as sorted by name ascending.
class EXSymbolsVector : public EXVector<SYM_ELEMENT, const SYM_ELEMENT&>
{
public:
    EXSymbolsVector();
    EXSymbolsVector(const EXSymbolsVector& other);
    EXSymbolsVector& operator=(const EXSymbolsVector& other);
    ~EXSymbolsVector() override;

    void SortColumn(SELECT_COLUMNS eColumn);

    SELECT_COLUMNS GetSortColumn() const { return m_eSortColumn; }
    LONG IsDescending() const { return m_bDescending; }

    // Orders address texts by their number first (the bit number behind the point as a
    // decimal fraction), then by the part before the number, ignoring case. A text without
    // a digit compares equal to every address.
    static LONG CompareAddress(const CString& x, const CString& y);

protected:
    static LONG CompareNameAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareNameDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareAddressAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareAddressDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareDataTypeAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareDataTypeDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareTableAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareTableDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareCommentAscending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);
    static LONG CompareCommentDescending(const SYM_ELEMENT& a, const SYM_ELEMENT& b);

    // The address column's sort, with each text read once.
    void SortByAddress(bool bDescending);
    // The text columns' sorts, with each text folded once; false (nothing done) when the
    // comparison is not the column's standard one or the code page does not fold bytewise.
    bool SortByFoldedTexts(SELECT_COLUMNS eColumn, bool bDescending);

    PFNCOMPARE m_apfnCompare[10];
    SELECT_COLUMNS m_eSortColumn = SELECT_NAME;
    LONG m_bDescending = 0;
};
