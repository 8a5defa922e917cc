// PEToolTipData: shortened texts kept for the tool tips.
#include <ProgramEditor/graphics/PEToolTipData.h>

// Keeps two texts per index, one for kind 5 and one shared by all other kinds; a read gives a text
// only if its kind matches the one stored last.
int PEToolTipData::SetText(int index, const CString& text, int kind)
{
    if (index < 0)
        return 1;
    const size_t size = static_cast<size_t>(index) + 1;
    // The four vectors are resized together, so GetText need check only m_texts; index 4 on an
    // empty object gives each five entries.
    if (m_texts.size() < size)
    {
        m_texts.resize(size);
        m_kinds.resize(size);
        m_rightTexts.resize(size);
        m_rightKinds.resize(size);
    }
    if (kind == 5)
    {
        m_rightTexts[static_cast<size_t>(index)] = text;
        m_rightKinds[static_cast<size_t>(index)] = 5;
    }
    else
    {
        // Kind 2 stored over kind 1 replaces it, and GetText for kind 1 then answers an empty
        // text.
        m_texts[static_cast<size_t>(index)] = text;
        m_kinds[static_cast<size_t>(index)] = static_cast<unsigned char>(kind);
    }
    return 1;
}

CString PEToolTipData::GetText(int index, int kind) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_texts.size())
        return CString();
    const size_t i = static_cast<size_t>(index);
    if (kind == 5)
        return m_rightKinds[i] == 5 ? m_rightTexts[i] : CString();
    return m_kinds[i] == kind ? m_texts[i] : CString();
}

int PEToolTipData::Clear()
{
    m_texts.clear();
    m_kinds.clear();
    m_rightTexts.clear();
    m_rightKinds.clear();
    return 1;
}
