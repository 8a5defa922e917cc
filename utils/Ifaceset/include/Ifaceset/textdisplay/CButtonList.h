// CButtonList: the key items of a keypad file, each with its key definition and rectangle,
// read from and written to the keypad layout.
#pragma once

#include "Ifaceset/textdisplay/Selection.h"

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <vector>

class IRecordStream;

// One cell of a key: its 1-based number on the touch matrix, its row and column and its
// rectangle in the keypad editor.
struct CKeyCell
{
    LONG nCell = 0;
    LONG nRow = 0;
    LONG nColumn = 0;
    RECT rect{};
};

// A key as the keypad editor defines it.
class CKeyDefinition
{
public:
    // Bounds of what a stored definition may announce: the touch matrix has 80 cells.
    static constexpr UINT kMaxNameLength = 255;
    static constexpr std::size_t kMaxCells = 80;
    static constexpr LONG kMaxCellNumber = 80;

    LONG m_nKey = 0;
    CString m_strName;
    LONG m_nEditorValue = 1;
    LONG m_nFunction = 1;
    LONG m_nEditorFlag = 0;
    std::vector<CKeyCell> m_Cells;

    void Write(IRecordStream& stream) const;
    // Refuses an over-long name, too many cells, a cell outside the matrix or a list flag
    // other than 0 and 1 with SC_RECORD_VERSION_UNKNOWN.
    void Read(IRecordStream& stream);
};

class CButtonList final : public Selection::ItemList
{
public:
    // The most key items a stored list may announce.
    static constexpr int kMaxItems = 256;

    class Item final : public Selection::Item
    {
    public:
        CKeyDefinition m_Key;
        RECT m_Rect{};

        void Write(IRecordStream& stream) const;
        void Read(IRecordStream& stream);
    };

    CButtonList() = default;
    CButtonList(const CButtonList& other) { *this = other; }
    // Empties itself, then appends a copy of each item with its own key definition.
    CButtonList& operator=(const CButtonList& other);

    // The key item, or null when the list item is of another kind.
    static const Item* AsKeyItem(const Selection::Item* pItem) { return dynamic_cast<const Item*>(pItem); }
    void AppendKey(const CKeyDefinition& key, const RECT& rect);

    // Version byte 0, a 4-byte 1 before each item, a 4-byte 0 at the end.
    void Write(IRecordStream& stream) const;
    // Empties the list and reads it; bad input throws (the list then holds what was read).
    void Read(IRecordStream& stream);
};
