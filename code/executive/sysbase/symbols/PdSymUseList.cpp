// The symbol names a network uses, in name order, with their use counts.
#include "Sysbase/symbols/PdSymUseList.h"

// Counts how often each symbol name is used and lists the distinct names in order. Each name has
// one pooled record, reached through the name map for look-ups and through the sorted rows for
// access by number. AddUse inserts a new name before the first greater one, and RemoveUse relies
// on that order for its binary search. A record leaves pool, map and rows together when its count
// falls to 0, so the three always have to be changed as one.
int PdSymUseList::AddUse(const PdString& name)
{
    PdSymUse* pUse = nullptr;
    if (m_Names.Lookup(name.m_Text, pUse) != 0)
    {
        ++pUse->m_nUseCount;
        return 1;
    }
    pUse = m_Pool.Construct();
    pUse->m_Name = name;
    int result = m_Names.SetAt(name.m_Text, pUse);
    if (result == 0)
    {
        // The record is not in the rows yet, so giving it back to the pool is enough to undo the
        // addition.
        m_Pool.Delete(pUse);
        return 0;
    }
    int row = 0;
    while (row < m_aRows.GetSize() && !(m_aRows.ElementAt(row)->m_Name.m_Text > name.m_Text))
        ++row;
    result = m_aRows.InsertAt(row, pUse);
    pUse->m_nUseCount = 1;
    return result;
}

int PdSymUseList::RemoveUse(const PdString& name)
{
    PdSymUse* pUse = nullptr;
    if (m_Names.Lookup(name.m_Text, pUse) == 0)
        return 0;
    // With uses left, such as a count going from 2 to 1, the row stays and nothing has to be
    // searched.
    if (--pUse->m_nUseCount > 0)
        return 1;
    int low = 0;
    int high = m_aRows.GetSize() - 1;
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        const EXString& rowName = m_aRows.ElementAt(middle)->m_Name.m_Text;
        if (rowName.operator==(static_cast<const CString&>(name.m_Text)))
        {
            // The row goes before its record is freed. From the deletion on, rowName refers to
            // destroyed text, so the key is removed by the caller's name.
            m_aRows.RemoveAt(middle);
            m_Pool.Delete(pUse);
            return m_Names.RemoveKey(name.m_Text);
        }
        if (name.m_Text.operator<(static_cast<const CString&>(rowName)))
            high = middle - 1;
        else
            low = middle + 1;
    }
    // Rows and names disagree: keep the use so that the two stay consistent.
    ++pUse->m_nUseCount;
    return 0;
}

// The pointer leads into the pooled record, so it holds only until the last use of that name is
// removed or the list is emptied.
const EXString* PdSymUseList::GetRow(int nRow) const
{
    if (nRow < 0 || nRow >= m_aRows.GetSize())
        return nullptr;
    return &m_aRows.ElementAt(nRow)->m_Name.m_Text;
}

LONG PdSymUseList::GetUseCount(int nRow) const
{
    if (nRow < 0 || nRow >= m_aRows.GetSize())
        return 0;
    return m_aRows.ElementAt(nRow)->m_nUseCount;
}

void PdSymUseList::Empty()
{
    // Between this loop and the two calls after it, rows and names still hold pointers to deleted
    // records, so nothing may look anything up in between.
    for (int i = 0; i < m_aRows.GetSize(); ++i)
        m_Pool.Delete(m_aRows.ElementAt(i));
    m_aRows.RemoveAll();
    m_Names.RemoveAll();
    m_Pool.RemoveAll();
}
