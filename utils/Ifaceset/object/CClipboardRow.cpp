// CClipboardRow: one row of copied table text.
#include <Ifaceset/object/CClipboardRow.h>

CClipboardRow::CClipboardRow()
{
    m_aCells.SetSize(0, 5);
}

CClipboardRow::CClipboardRow(const CClipboardRow& other) : CClipboardRow()
{
    *this = other;
}

CClipboardRow& CClipboardRow::operator=(const CClipboardRow& other)
{
    if (this == &other)
        return *this;
    m_aCells.RemoveAll();
    m_aCells.SetSize(0, 5);
    for (int i = 0; i < other.m_aCells.GetSize(); ++i)
        m_aCells.Add(other.m_aCells[i]);
    return *this;
}

CClipboardRow::~CClipboardRow()
{
    m_aCells.RemoveAll();
}

CString CClipboardRow::GetColumn(int index) const
{
    if (index >= 0 && index < m_aCells.GetSize())
        return m_aCells[index];
    return m_strText;
}
