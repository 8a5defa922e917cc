// SapEdit: a one-line edit whose content follows a mask, a fixed row of positions, each a
// literal character that is shown and never edited, or an editable position that takes one
// character of its set. Typing overwrites, the caret jumps over literals and deleting puts
// the placeholder in, so the text never changes its length. Mask syntax: a character outside
// brackets is a literal; "[...]" is an editable position with the characters listed, "a-z" a
// range, "\" escapes the next character. Typed letters are taken in capitals.
#pragma once

#include <ui/controls/CControls.h>

#include <string>
#include <vector>

class SapEdit : public CEdit
{
public:
    static constexpr int kMaxPositions = 256;

    SapEdit() = default;
    ~SapEdit() override;

    // Parses the mask, shows the text, puts the caret on the first editable position, takes
    // the focus and enables the control. A malformed mask (sets nested or unbalanced, a set
    // that starts with a range, more than kMaxPositions positions) shows "Init failed." or
    // "SetValidChars failed.", disables the control and answers false.
    bool Init(const std::string& mask, const std::string& text);
    // Shows a text in the mask: each editable position takes the next character of the
    // text when its set has it, else the placeholder. The caret stays.
    void SetText(const std::string& text);
    // The characters of the editable positions; a placeholder gives nothing.
    std::string GetText() const;
    // Init with the TSAP mask "[a-fA-F0-9][a-fA-F0-9] . [a-fA-F0-9][a-fA-F0-9]" and the value
    // as four hexadecimal digits.
    void SetValue(int nValue);

    int GetPositionCount() const { return m_nPositions; }
    int GetCaret() const { return m_nCaret; }
    BOOL GetShiftFlag() const { return m_bShift; }
    // The allowed characters of a position (its literal for a literal position).
    std::string GetPositionChars(int nPos) const;
    bool IsLiteral(int nPos) const;

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnPaint() override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void PreSubclassWindow() override;

private:
    struct Position
    {
        std::string chars;
        BOOL literal = FALSE;
    };

    bool ParseMask(const std::string& mask);
    void Fail(const char* text);
    int NextEditable(int i) const;
    int PrevEditable(int i) const;
    int AfterLastEditable() const;
    void ReplaceAt(int nPos, char ch);
    void ClearSelection(int nStart, int nEnd);
    void SetCaret(int nPos);
    void TypeChar(UINT nChar);
    void TabAway();
    void SetupWidget();

    std::vector<Position> m_positions;
    std::string m_strPlaceholder = " ";
    int m_nPositions = 0;
    int m_nCaret = 0;
    BOOL m_bShift = FALSE;
};
