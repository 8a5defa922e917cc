// PdSlotHelper: what the cell and statement-list managers share when they store into a list
// of slots (operands of a cell or line element, parts of a line): empty slots first up to
// the index, then the entry replaces the slot there or is appended.
#pragma once

#include <Objkeep/ObjkeepTypes.h>
#include <win/WinTypes.h>

// Any failure of the list gives SC_OBJ_NO_ELEMENT.
class PdSlotHelper final
{
public:
    // Appends empty slots until the list reaches the index.
    template <class List> static void PadTo(List& list, int index)
    {
        while (list.GetSize() < index)
        {
            if (!list.InsertAt(static_cast<WORD>(list.GetSize()), nullptr))
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
        }
    }

    // Stores a copy of the entry (null: an empty slot) at the index, padding first.
    template <class List, class T> static void Store(List& list, int index, const T* pEntry)
    {
        PadTo(list, index);
        const int stored = index < list.GetSize() ? list.ReplaceAt(static_cast<WORD>(index), pEntry)
                                                  : list.InsertAt(static_cast<WORD>(index), pEntry);
        if (!stored)
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
    }
};
