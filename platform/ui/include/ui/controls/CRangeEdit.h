// CRangeEdit and CRangeCombo: an edit control and a combo box with an edit field that take
// only whole numbers in a range, clean up what is typed and put the last value of the range
// back when the typed one leaves it.
#pragma once

#include <ui/controls/CControls.h>

class CRangeEdit : public CEdit
{
public:
    void SetRange(int nMinimum, int nMaximum);
    int GetValue() const;
    void SetValue(int nValue);

    int m_nMaximum = 100;
    int m_nMinimum = 0;
    int m_nLastValid = 0; // -1 also while the field was last empty
    int m_bRangeChecking = 1;
    int m_bNegativesAllowed = 0;

    void OnUpdate() override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    // The field was empty when the last valid state was taken: a refused entry empties it
    // again rather than showing -1.
    BOOL m_bLastEmpty = FALSE;
};

class CRangeCombo : public CComboBox
{
public:
    int m_nMaximum = 100;
    int m_nMinimum = 0;
    int m_nLastValid = 0;

    void OnEditUpdate() override;

private:
    BOOL m_bLastEmpty = FALSE;
};

// The shared checks. Clean-up as the controls do it ("007" → "7", "abc" → "0"): answers the
// cleaned text and how many characters were dropped in front.
CString PdRangeCleanUp(const CString& text, const char* keepSet, int& nDropped);
// Reads a whole number that fills the whole text; FALSE for anything else (trailing letters,
// a lone sign, a number beyond 32 bits).
BOOL PdRangeParse(const CString& text, int& nValue);
