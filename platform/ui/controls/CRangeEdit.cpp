// The range-checked edit and combo box.
#include <ui/controls/CRangeEdit.h>

#include <ui/windows/CWinApp.h>

#include <QComboBox>
#include <QLineEdit>

#include <cerrno>
#include <cstdlib>
#include <cstring>

CString PdRangeCleanUp(const CString& text, const char* keepSet, int& nDropped)
{
    nDropped = 0;
    if (text.GetLength() <= 1)
        return text;
    int first = -1;
    for (int i = 0; i < text.GetLength(); ++i)
        if (std::strchr(keepSet, text[i]) && text[i] != '\0')
        {
            first = i;
            break;
        }
    if (first < 0)
    {
        nDropped = text.GetLength();
        return CString("0");
    }
    nDropped = first;
    return text.Mid(first);
}

BOOL PdRangeParse(const CString& text, int& nValue)
{
    const char* s = text.GetString();
    if (!*s)
        return FALSE;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return FALSE;
    nValue = static_cast<int>(v);
    return TRUE;
}

// --- CRangeEdit

void CRangeEdit::SetRange(int nMinimum, int nMaximum)
{
    m_nMinimum = nMinimum;
    m_nMaximum = nMaximum;
    m_nLastValid = nMinimum;
    m_bLastEmpty = FALSE;
}

int CRangeEdit::GetValue() const
{
    return std::atoi(GetWindowText().GetString());
}

void CRangeEdit::SetValue(int nValue)
{
    CString text;
    text.Format("%d", nValue);
    SetWindowText(text);
}

void CRangeEdit::OnUpdate()
{
    if (!m_bRangeChecking)
        return;
    QLineEdit* edit = GetEdit();
    CString text = GetWindowText();
    if (text.GetLength() > 1)
    {
        if (m_bNegativesAllowed)
        {
            int minus = text.Find('-', 1);
            if (minus > 0)
            {
                text = text.Mid(minus);
                SetWindowText(text);
                SetSel(1, 1);
            }
        }
        int dropped = 0;
        int start = 0, end = 0;
        GetSel(start, end);
        CString cleaned = PdRangeCleanUp(text, m_bNegativesAllowed ? "-123456789" : "123456789", dropped);
        if (cleaned != text)
        {
            SetWindowText(cleaned);
            if (cleaned == "0")
                SetSel(1, 1);
            else
                SetSel(std::max(0, start - dropped), std::max(0, end - dropped));
            text = cleaned;
        }
    }
    if (text.IsEmpty())
    {
        m_nLastValid = -1;
        m_bLastEmpty = TRUE;
        return;
    }
    // A lone minus sign is a number still being typed.
    if (text == "-" && m_bNegativesAllowed)
        return;
    int value = 0;
    if (PdRangeParse(text, value) && value >= m_nMinimum && value <= m_nMaximum)
    {
        m_nLastValid = value;
        m_bLastEmpty = FALSE;
        return;
    }
    // Out of range, or not a whole number at all: the last valid value comes back.
    CString back;
    if (!m_bLastEmpty && (m_nLastValid >= 0 || m_bNegativesAllowed))
        back.Format("%d", m_nLastValid);
    SetWindowText(back);
    if (edit)
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
    MessageBeep(static_cast<UINT>(-1));
}

void CRangeEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != '-' || !m_bNegativesAllowed)
    {
        Default();
        return;
    }
    int start = 0, end = 0;
    GetSel(start, end);
    if (start != end && (start == 0 || end == 0))
        ReplaceSel(CString());
    CString text = GetWindowText();
    if (text.Find('-') >= 0)
    {
        Default();
        return;
    }
    int value = GetValue();
    if (value != 0)
        SetValue(-value);
    else
        SetWindowText("-");
    SetSel(1, 1);
}

// --- CRangeCombo

void CRangeCombo::OnEditUpdate()
{
    QComboBox* combo = GetCombo();
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    CString text = ZelCString(edit->text());
    if (text.GetLength() > 1)
    {
        int dropped = 0;
        CString cleaned = PdRangeCleanUp(text, "123456789", dropped);
        if (cleaned != text)
        {
            edit->setText(ZelQString(cleaned));
            edit->setCursorPosition(static_cast<int>(edit->text().size()));
            text = cleaned;
        }
    }
    if (text.IsEmpty())
    {
        m_nLastValid = -1;
        m_bLastEmpty = TRUE;
        return;
    }
    int value = 0;
    if (PdRangeParse(text, value) && value >= m_nMinimum && value <= m_nMaximum)
    {
        m_nLastValid = value;
        m_bLastEmpty = FALSE;
        return;
    }
    CString back;
    if (!m_bLastEmpty && m_nLastValid >= 0)
        back.Format("%d", m_nLastValid);
    edit->setText(ZelQString(back));
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}
