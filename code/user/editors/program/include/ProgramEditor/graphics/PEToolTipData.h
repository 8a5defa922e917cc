// PEToolTipData: the full texts of the operands, pin names and box texts that the last paint of
// a LAD/FBD network had to shorten, by cell index (visible column + display line x (visible
// columns + 1)) and kind (2 operand, 3 pin without mark, 4 marked pin left, 5 marked pin right).
#pragma once

#include <afx/CString.h>

#include <vector>

class PEToolTipData
{
public:
    virtual ~PEToolTipData() = default;

    int SetText(int index, const CString& text, int kind);
    CString GetText(int index, int kind) const;
    int Clear();
    int Size() const { return static_cast<int>(m_texts.size()); }

private:
    std::vector<CString> m_texts;
    std::vector<unsigned char> m_kinds;
    std::vector<CString> m_rightTexts;
    std::vector<unsigned char> m_rightKinds;
};
