// EX_TDQ3Message: character insertion and deletion around embedded data and icons, and the
// editor's cell geometry.
#include "Ifaceset/textdisplay/EX_TDQ3Message.h"

#include <algorithm>
#include <cstring>

// Edits the cell grid one character at a time and keeps the offsets of embedded data and icons in
// step with the text they sit in. Two pairs of methods share the work: the SBCS pair treats a cell
// as one character, while the MBCS pair treats it as two halves or one double-byte character and
// shifts the row by calling itself on the next cell. Shifts stop at the last cell of the row, so
// other rows stay put. The editing methods return the cell where the cursor belongs afterwards,
// which is the given cell when an edit is refused. The methods at the end derive cell size, weight
// and spacing from hardware version and font.
int EX_TDQ3Message::DeleteSBCSCharAt(int nCell)
{
    if (!IsCellValid(nCell))
        return nCell;
    // An item or icon under the cursor is removed as a whole and the method ends there, so the
    // text shift below runs only for a plain character.
    const int nItem = FindEmbeddedDataIndexForCursorPos(nCell);
    if (nItem >= 0)
    {
        RemoveDataAt(nItem);
        return nCell;
    }
    const int nIcon = FindIconIndexForCursorPos(nCell);
    if (nIcon >= 0)
    {
        RemoveIconAt(nIcon);
        return nCell;
    }
    const int nLast = LastCellOfRowFor(nCell);
    // Runs left to right because each cell must be read before it is overwritten. With the cursor
    // on 5 in a row ending at 19, cells 6 to 19 land on 5 to 18 and cell 19 is blanked.
    for (int c = nCell; c < nLast; ++c)
        CopyCell(c, c + 1);
    SetBlankCell(nLast, false);
    for (EX_TDQ3EmbeddedData& item : m_Data)
    {
        // Only items that start right of the deleted cell follow the text: after a deletion at 5,
        // an item at 8 moves to 7 and one at 3 stays.
        if (item.GetMessageOffset() > nCell && item.GetMessageOffset() < nLast)
            item.DecrementOffset();
    }
    for (EX_TDMessageIcon& icon : m_Icons)
    {
        if (icon.GetMessageOffset() > nCell && icon.GetMessageOffset() < nLast)
            icon.SetMessageOffset(icon.GetMessageOffset() - 1);
    }
    return nCell;
}

// Puts the first byte of pszText in the cell. In insert mode the rest of the row first moves one
// cell right and its last character drops off the end.
int EX_TDQ3Message::InsertSBCSCharAt(int nCell, const char* pszText, eTDQ3_EditingMode eMode, int nMessageCells)
{
    if (!IsCellValid(nCell) || pszText == nullptr)
        return nCell;
    const int nItem = FindEmbeddedDataIndexForCursorPos(nCell);
    // A covered cell takes no text, with one exception: inserting at the first cell of an item
    // pushes the item right instead of splitting it. The icon test below follows the same rule.
    if (nItem >= 0 && (eMode != TD_EDIT_INSERT || nCell != m_Data[static_cast<std::size_t>(nItem)].GetMessageOffset()))
        return nCell;
    const int nIcon = FindIconIndexForCursorPos(nCell);
    if (nIcon >= 0 && (eMode != TD_EDIT_INSERT || nCell != m_Icons[static_cast<std::size_t>(nIcon)].GetMessageOffset()))
        return nCell;
    const char szChar[2] = {pszText[0], '\0'};
    if (eMode != TD_EDIT_INSERT)
    {
        SetCell(nCell, szChar);
    }
    else
    {
        const int nLast = LastCellOfRowFor(nCell);
        // An item or icon on the last cell would be pushed out of the row, so the insertion is
        // refused before anything has changed.
        if (FindEmbeddedDataIndexForCursorPos(nLast) >= 0 || FindIconIndexForCursorPos(nLast) >= 0)
            return nCell;
        // Runs right to left, since the other direction would copy the character at nCell over the
        // whole rest of the row.
        for (int c = nLast; c > nCell; --c)
            CopyCell(c, c - 1);
        SetCell(nCell, szChar);
        for (EX_TDQ3EmbeddedData& item : m_Data)
        {
            const int d = item.GetMessageOffset();
            // The item moves only if its last cell still fits. With nLast 19, an item of length 3
            // at 16 covers 16 to 18 and may move to 17 to 19.
            if (d >= nCell && d < nLast && d + item.GetLength() <= nLast)
                item.IncrementOffset();
        }
        for (EX_TDMessageIcon& icon : m_Icons)
        {
            const int d = icon.GetMessageOffset();
            if (d >= nCell && d < nLast && d + icon.GetWidth() <= nLast)
                icon.SetMessageOffset(d + 1);
        }
    }
    // The cursor is bounded by the message and not by the row, so typing in the last cell of a row
    // goes on to the next cell; in the last cell of the message it stays.
    return nCell < nMessageCells - 1 ? nCell + 1 : nCell;
}

// Deletes the character at the given half of a cell and pulls the rest of the row left, one
// recursive call per cell. The half is only read here, so the caller's cursor half stays as it
// was. Recursive calls pass FALSE for bCheckItems, because the shift must not delete items it
// meets on its way.
int EX_TDQ3Message::DeleteMBCSCharAt(int nCell, int& nHalf, BOOL bCheckItems)
{
    if (!IsCellValid(nCell))
        return nCell;
    char* pCell = m_Cells[nCell];
    if (bCheckItems)
    {
        const int nItem = FindEmbeddedDataIndexForCursorPos(nCell);
        if (nItem >= 0)
        {
            RemoveDataAt(nItem);
            return nCell;
        }
        const int nIcon = FindIconIndexForCursorPos(nCell);
        if (nIcon >= 0)
        {
            RemoveIconAt(nIcon);
            return nCell;
        }
    }
    const int nLast = LastCellOfRowFor(nCell);
    int nSameHalf = nHalf;
    // End of the recursion: nothing follows in the row, so the gap is filled with blanks. A
    // double-byte character is blanked whole, as half of one is not a character.
    if (nCell >= nLast)
    {
        if (IsDoubleByteCell(nCell))
        {
            SetBlankCell(nCell, true);
            return nCell;
        }
        if (nHalf == 0)
            pCell[0] = pCell[1] != '\0' ? pCell[1] : ' ';
        pCell[1] = ' ';
        return nCell;
    }
    const int nNext = nCell + 1;
    const int nNextItem = FindEmbeddedDataIndexForCursorPos(nNext);
    const int nNextIcon = FindIconIndexForCursorPos(nNext);
    const auto shiftLeftInCell = [pCell]()
    {
        pCell[0] = pCell[1] != '\0' ? pCell[1] : ' ';
        pCell[1] = ' ';
    };
    if (IsDoubleByteCell(nCell))
    {
        if (nNextItem >= 0)
            m_Data[static_cast<std::size_t>(nNextItem)].DecrementOffset();
        else if (nNextIcon >= 0)
            m_Icons[static_cast<std::size_t>(nNextIcon)].SetMessageOffset(nNext - 1);
        else if (IsDoubleByteCell(nNext))
            CopyCell(nCell, nNext);
        else
        {
            // A two-byte gap before single-byte text takes just one byte per deletion: with "AB"
            // next, this cell becomes a blank and A, and the call below then removes A from the
            // next cell.
            pCell[0] = ' ';
            pCell[1] = m_Cells[nNext][0] != '\0' ? m_Cells[nNext][0] : ' ';
        }
        DeleteMBCSCharAt(nNext, nSameHalf, FALSE);
        return nCell;
    }
    if (nHalf == 1)
    {
        // A double-byte character, an item or an icon cannot be split to fill half a cell, so the
        // second byte is blanked and the shift ends here.
        if (IsDoubleByteCell(nNext) || nNextItem >= 0 || nNextIcon >= 0)
        {
            pCell[1] = ' ';
            return nCell;
        }
        // Deleting B from "AB" followed by "CD" gives "AC". C is then removed from the next cell,
        // always at half 0, since C was its first byte.
        pCell[1] = m_Cells[nNext][0] != '\0' ? m_Cells[nNext][0] : ' ';
        int nLeft = 0;
        DeleteMBCSCharAt(nNext, nLeft, FALSE);
        return nCell;
    }
    if (nNextItem >= 0 || nNextIcon >= 0)
    {
        // Before an item or icon the cell is used up first: "AB" becomes "B " and the neighbour
        // keeps its place. Only once the cell counts as blank does a further deletion move the
        // neighbour.
        if (!CellIsBlank(nCell))
        {
            shiftLeftInCell();
            return nCell;
        }
        if (nNextItem >= 0)
            m_Data[static_cast<std::size_t>(nNextItem)].DecrementOffset();
        else
            m_Icons[static_cast<std::size_t>(nNextIcon)].SetMessageOffset(
                m_Icons[static_cast<std::size_t>(nNextIcon)].GetMessageOffset() - 1);
        DeleteMBCSCharAt(nNext, nSameHalf, FALSE);
        return nCell;
    }
    if (IsDoubleByteCell(nNext))
    {
        // The same rule for a double-byte neighbour: it moves as a whole cell, and only into a
        // cell that is already blank.
        if (!CellIsBlank(nCell))
        {
            shiftLeftInCell();
            return nCell;
        }
        CopyCell(nCell, nNext);
        DeleteMBCSCharAt(nNext, nSameHalf, FALSE);
        return nCell;
    }
    // Plain single-byte text moves by one byte: "AB" and "CD" become "BC" and D with whatever
    // follows it.
    pCell[0] = pCell[1] != '\0' ? pCell[1] : ' ';
    pCell[1] = m_Cells[nNext][0] != '\0' ? m_Cells[nNext][0] : ' ';
    DeleteMBCSCharAt(nNext, nSameHalf, FALSE);
    return nCell;
}

// Items that touch count as one run. With items on 4 to 6 and 7 to 8, a call for cell 4 gives 9.
// Icons are not looked at, and a run up to the end of the message gives kNumCells, so callers must
// compare the result with the row end.
int EX_TDQ3Message::StartOfItemRun(int nCell) const
{
    // The first cell after nCell that no embedded data item covers.
    int c = nCell + 1;
    while (c < kNumCells && FindEmbeddedDataIndexForCursorPos(c) >= 0)
        ++c;
    return c;
}

// Writes a single-byte or double-byte character at the cell and half given. nHalf is updated only
// when bAdvance is set, so that a recursive shift cannot move the user's cursor. Bytes displaced
// in insert mode are inserted again in the next cell, which displaces that cell in turn until the
// row ends.
int EX_TDQ3Message::InsertMBCSCharAt(int nCell, const char* pszText, eTDQ3_EditingMode eMode, int nMessageCells,
                                     int& nHalf, BOOL bAdvance)
{
    if (!IsCellValid(nCell) || pszText == nullptr || pszText[0] == '\0')
        return nCell;
    const bool bDouble = std::strlen(pszText) >= 2;
    char* pCell = m_Cells[nCell];
    // The old bytes are saved before the cell is written, with blanks in place of NULs. This makes
    // szOld two bytes long in every case, so inserting it again moves a whole cell, and keeps
    // szOldRight from being refused as empty text.
    const char szOld[3] = {pCell[0] != '\0' ? pCell[0] : ' ', pCell[1] != '\0' ? pCell[1] : ' ', '\0'};
    const char szOldRight[2] = {szOld[1], '\0'};
    const bool bCellDouble = IsDoubleByteCell(nCell);
    const int nLast = LastCellOfRowFor(nCell);
    const int nNext = nCell + 1;
    int nResult = nCell;
    // For a cell whose old content is replaced or already moved away. A single byte fills the
    // first half and the cursor waits at the second half of the same cell; a double-byte character
    // fills the cell and leaves nHalf alone.
    const auto putText = [&]()
    {
        if (bDouble)
        {
            SetCell(nCell, pszText);
            return;
        }
        pCell[0] = pszText[0];
        pCell[1] = ' ';
        pCell[2] = '\0';
        if (bAdvance)
            nHalf = 1;
    };
    // The member's own shifting calls: insert mode, a half of their own, no cursor movement.
    const auto insertAt = [&](int nAt, const char* pszWhat)
    {
        int nOwnHalf = 0;
        InsertMBCSCharAt(nAt, pszWhat, TD_EDIT_INSERT, nMessageCells, nOwnHalf, FALSE);
    };
    const bool bItemHere = FindEmbeddedDataIndexForCursorPos(nCell) >= 0;
    const bool bIconHere = FindIconIndexForCursorPos(nCell) >= 0;

    if (eMode == TD_EDIT_OVERWRITE)
    {
        if (bItemHere || bIconHere)
            return nCell;
        if (nHalf == 0 && bCellDouble)
        {
            putText();
            if (bDouble && bAdvance && nCell < nLast)
                nResult = nNext;
            return nResult;
        }
        if (nHalf == 0 && bDouble)
        {
            if (FindEmbeddedDataIndexForCursorPos(nLast - 1) >= 0)
                return nCell;
            SetCell(nCell, pszText);
            // The new character needs both bytes, but the user typed over just the first. A second
            // byte that is not blank is therefore inserted in the next cell: typing over A in "AB"
            // keeps B.
            if (szOld[1] == ' ')
            {
                if (bAdvance && nCell < nLast)
                    nResult = nNext;
            }
            else if (nCell < nLast - 1)
            {
                insertAt(nNext, szOldRight);
                if (bAdvance)
                    nResult = nNext;
            }
            return nResult;
        }
        if (nHalf == 0)
        {
            pCell[0] = pszText[0];
            if (pCell[1] == '\0')
                pCell[1] = ' ';
            if (bAdvance)
                nHalf = 1;
            return nResult;
        }
        if (bDouble)
        {
            // A double-byte character at a cell's second byte would straddle two cells: a
            // blank takes the half cell and the character replaces the start of the next one.
            if (nCell >= nLast || FindEmbeddedDataIndexForCursorPos(nNext) >= 0 ||
                FindIconIndexForCursorPos(nNext) >= 0)
                return nCell;
            pCell[1] = ' ';
            int nNextHalf = 0;
            InsertMBCSCharAt(nNext, pszText, TD_EDIT_OVERWRITE, nMessageCells, nNextHalf, FALSE);
            if (bAdvance)
            {
                nHalf = 0;
                nResult = nNext < nLast ? nNext + 1 : nNext;
            }
            return nResult;
        }
        pCell[1] = pszText[0];
        // In the last cell of the row the cursor stays at the second half, so more typing replaces
        // that same byte.
        if (bAdvance && nCell < nLast)
        {
            nHalf = 0;
            nResult = nNext;
        }
        return nResult;
    }

    // Insert mode.
    if (bAdvance && (FindEmbeddedDataIndexForCursorPos(nLast) >= 0 || FindIconIndexForCursorPos(nLast) >= 0))
        return nCell;
    if (nHalf == 0 && bItemHere)
    {
        const int nItem = FindEmbeddedDataIndexForCursorPos(nCell);
        if (nCell != m_Data[static_cast<std::size_t>(nItem)].GetMessageOffset())
            return nCell;
        // Items that touch have no free cell between them, so the whole run has to move. With a
        // run on 4 to 8, the text from 9 on moves right, cell 9 is blanked for the run to grow
        // into, and the character goes into cell 4.
        const int nFree = StartOfItemRun(nCell);
        if (nFree > nLast)
            return nCell;
        for (int c = nLast; c > nFree; --c)
            CopyCell(c, c - 1);
        SetBlankCell(nFree, true);
        // The item at the cursor and each item that follows it directly move one cell right.
        int nAt = nCell;
        while (nAt < nFree)
        {
            const int i = FindDataStartingAt(nAt);
            if (i < 0)
                break;
            EX_TDQ3EmbeddedData& item = m_Data[static_cast<std::size_t>(i)];
            // Taken before the offset changes, because the next item is looked up by where this
            // one used to end.
            const int nNextAt = nAt + item.GetLength();
            if (item.GetMessageOffset() + item.GetLength() <= nLast)
                item.IncrementOffset();
            nAt = nNextAt;
        }
        putText();
        return nResult;
    }
    if (nHalf == 0 && bIconHere)
    {
        const int nIcon = FindIconIndexForCursorPos(nCell);
        if (nCell != m_Icons[static_cast<std::size_t>(nIcon)].GetMessageOffset())
            return nCell;
        int nFree = nNext;
        while (nFree < kNumCells && FindIconIndexForCursorPos(nFree) >= 0)
            ++nFree;
        if (nFree > nLast)
            return nCell;
        for (int c = nLast; c > nFree; --c)
            CopyCell(c, c - 1);
        SetBlankCell(nFree, true);
        for (int d = nFree - 1; d >= nCell; --d)
        {
            const int i = FindIconIndexForCursorPos(d);
            if (i >= 0)
                m_Icons[static_cast<std::size_t>(i)].SetMessageOffset(d + 1);
        }
        putText();
        return nResult;
    }
    if (nHalf == 0 && bCellDouble)
    {
        putText();
        if (nCell < nLast)
            insertAt(nNext, szOld);
        return nResult;
    }
    if (nHalf == 0 && !bDouble)
    {
        // Typing X before "AB" gives "XA", and B is pushed into the first half of the next cell.
        // The cursor stays in this cell at half 1, in front of A.
        pCell[1] = szOld[0];
        pCell[0] = pszText[0];
        pCell[2] = '\0';
        if (bAdvance)
            nHalf = 1;
        if (nCell < nLast)
            insertAt(nNext, szOldRight);
        return nResult;
    }
    if (nHalf == 0)
    {
        SetCell(nCell, pszText);
        if (nCell < nLast)
        {
            if (bAdvance)
                nResult = nNext;
            // The old cell moves on as a unit of two bytes, so "AB" stays together in the next
            // cell instead of being split.
            insertAt(nNext, szOld);
        }
        return nResult;
    }
    if (bItemHere || bIconHere)
        return nCell;
    if (bDouble)
    {
        if (nCell >= nLast)
            return nCell;
        // A double-byte character cannot start at a second half. Inserting one between A and B
        // leaves A and a blank here, the new character in the next cell and B in the one after.
        pCell[1] = ' ';
        // The displaced byte goes in first and the new character second, both at the same cell, so
        // the later one ends up in front.
        insertAt(nNext, szOldRight);
        if (bAdvance)
            nResult = std::min(nCell + 2, kNumCells - 1);
        insertAt(nNext, pszText);
        if (bAdvance)
            nHalf = 0;
        return nResult;
    }
    pCell[1] = pszText[0];
    if (bAdvance && nCell < nMessageCells - 1)
    {
        nResult = nNext;
        nHalf = 0;
    }
    if (nCell < nLast)
        insertAt(nNext, szOldRight);
    return nResult;
}

// Version 3 uses one font for the whole configuration, so nRow matters only for versions 4 and 5,
// where each row has its own font.
int EX_TDQ3Message::GetCellHeightForMessageRow(int nRow) const
{
    const int nVersion = GetHardwareVersion();
    if (nVersion == 3)
        return GetFontForConfiguration() == TD_FONT_LARGE ? 16 : 12;
    if (nVersion == 4 || nVersion == 5)
        return GetFontForRow(nRow) == TD_FONT_LARGE ? 34 : 23;
    return 24;
}

int EX_TDQ3Message::GetCellWidthForMessageRow(int nRow) const
{
    const int nVersion = GetHardwareVersion();
    int nWidth = 14;
    if (nVersion == 3)
        nWidth = GetFontForConfiguration() == TD_FONT_LARGE ? 10 : 7;
    else if (nVersion == 4 || nVersion == 5)
        nWidth = GetFontForRow(nRow) == TD_FONT_LARGE ? 18 : 12;
    // With a multi-byte code page a cell holds two characters and is drawn twice as wide, for
    // example 28 instead of 14.
    return CodePageIsMBSC() ? nWidth * 2 : nWidth;
}

// Uses the common font weight scale, where 400 is normal and 700 is bold.
int EX_TDQ3Message::GetFontWeightForMessageRow(int /*nRow*/) const
{
    if (GetHardwareVersion() == 3 && GetFontForConfiguration() == TD_FONT_LARGE)
        return 700;
    return 400;
}

int EX_TDQ3Message::GetInterCellYOffsetForMessageRow(int /*nRow*/) const
{
    const int nVersion = GetHardwareVersion();
    // On version 3 the lower cell gets the larger offset: a height of 12 goes with 9 and a height
    // of 16 with 4.
    if (nVersion == 3)
        return GetFontForConfiguration() == TD_FONT_LARGE ? 4 : 9;
    if (nVersion == 4 || nVersion == 5)
        return 7;
    return 6;
}
