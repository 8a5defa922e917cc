// CClipboardRow: one row of table text that the common clipboard copies (symbol tables,
// status charts, local variables): the cell texts, left to right.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>

class CClipboardRow
{
public:
    CClipboardRow();
    // A row placed into the row array takes the source's cells; its own text stays empty.
    CClipboardRow(const CClipboardRow& other);
    // Replaces the cells by the source's cells; the text is left as it was.
    CClipboardRow& operator=(const CClipboardRow& other);
    virtual ~CClipboardRow();

    // The cell at the index; past the last cell the row's text (empty). The index must not
    // be negative.
    CString GetColumn(int index) const;
    int AddColumn(const CString& text) { return m_aCells.Add(text); }
    int GetColumnCount() const { return m_aCells.GetSize(); }

private:
    CStringArray m_aCells;
    CString m_strText;
};

// The common clipboard's rows, in order.
using CClipboardRowArray = CArray<CClipboardRow, const CClipboardRow&>;
