// The symbol completion edit.
#include <Controls/CAutoCompleteEditCtrl.h>

#include <QLineEdit>

namespace
{

// Completes what the user types in an edit control with the first loaded name that begins with it.
// Gaining the focus fills the candidate list from a source, either the control's own or the shared
// default held here, and losing the focus empties it. Key presses arm or disarm completion, and
// the update handler replaces the text only while armed. A posted message runs that same handler
// for a caller that wants completion without a key press.
IAutoCompleteSource*& DefaultSource()
{
    static IAutoCompleteSource* source = nullptr;
    return source;
}

// The candidate's first bytes against the typed text, without regard to case in the code
// page (the string's comparison keeps two-byte characters whole).
bool StartsWithNoCase(const CString& candidate, const CString& typed)
{
    if (candidate.GetLength() < typed.GetLength())
        return false;
    return candidate.Left(typed.GetLength()).CompareNoCase(typed) == 0;
}

} // namespace

CAutoCompleteEditCtrl::CAutoCompleteEditCtrl() = default;

CAutoCompleteEditCtrl::~CAutoCompleteEditCtrl()
{
    m_candidates.RemoveAll();
}

void CAutoCompleteEditCtrl::SetDefaultSource(IAutoCompleteSource* pSource)
{
    DefaultSource() = pSource;
}

IAutoCompleteSource* CAutoCompleteEditCtrl::Source() const
{
    return m_pSource ? m_pSource : DefaultSource();
}

void CAutoCompleteEditCtrl::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    OnMessage(WM_PD_COMPLETE_NOW, [this](WPARAM w, LPARAM l) { return OnCompleteNow(w, l); });
}

CString CAutoCompleteEditCtrl::GetCandidate(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_candidates.GetSize())
        return CString();
    return m_candidates.ElementAt(nIndex).strName;
}

void CAutoCompleteEditCtrl::LoadCandidates(DWORD dwTypeMask)
{
    m_candidates.RemoveAll();
    IAutoCompleteSource* source = Source();
    if (!source)
        return;
    // A failed name query is reported, but loading goes on, so the variable rows below can still
    // be offered.
    if (LONG status = source->SYM_GetNamesFromType(dwTypeMask, m_candidates); status != 0)
        source->ReportError(10987, status);
    if (m_objectId.type < 1000 || m_objectId.type > 1004)
        return;
    int count = 0;
    LONG status = source->VAR_GetNumberRows(m_objectId, count);
    for (int row = 0; status == 0 && row < count; ++row)
    {
        CString name;
        DWORD flags = 0;
        status = source->VAR_GetRow(m_objectId, row, name, flags);
        // A row with any of the lowest three flag bits set is left out. After a failed read the
        // loop condition ends the loop.
        if (status != 0 || (flags & 0x7) != 0)
            continue;
        SYM_ELEMENT element;
        // The prefix becomes part of the name, so these rows match only when the typed text itself
        // begins with "#".
        element.strName = "#" + name;
        m_candidates.Add(element);
    }
    if (status != 0)
        source->ReportError(10969, status);
}

void CAutoCompleteEditCtrl::TriggerCompletion()
{
    // Armed before posting, because the handler completes nothing otherwise, even if the last key
    // was Delete.
    m_bArmed = 1;
    PostMessage(WM_PD_COMPLETE_NOW);
}

LRESULT CAutoCompleteEditCtrl::OnCompleteNow(WPARAM, LPARAM)
{
    OnUpdate();
    return 0;
}

void CAutoCompleteEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DELETE || nChar == VK_BACK)
    {
        // Without this the text just deleted would be completed again at once.
        m_bArmed = 0;
    }
    else
    {
        if (!m_bArmed)
            UpdateWindow();
        m_bArmed = 1;
    }
    Default();
}

void CAutoCompleteEditCtrl::OnSetFocus(CWnd* pOldWnd)
{
    LoadCandidates(0xFFFFFFFF);
    Default();
}

void CAutoCompleteEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    m_candidates.RemoveAll();
}

void CAutoCompleteEditCtrl::OnUpdate()
{
    // If replacing the text below raises another update, that nested call returns here.
    if (m_bBusy)
        return;
    m_bBusy = 1;
    QLineEdit* edit = GetEdit();
    if (edit && m_bArmed && !edit->text().isEmpty())
    {
        m_strCurrent = GetWindowText();
        for (int i = 0; i < m_candidates.GetSize(); ++i)
        {
            const CString& name = m_candidates.ElementAt(i).strName;
            if (!StartsWithNoCase(name, m_strCurrent))
                continue;
            int start = 0, end = 0;
            // The caret is read before the text is replaced, and the added tail is then selected
            // so that the next key overwrites it. With "mo" typed and "Motor1" found, the text
            // becomes "Motor1" with "tor1" selected.
            GetSel(start, end);
            SetWindowText(name);
            SetSel(start, -1);
            SetModify(TRUE);
            UpdateWindow();
            break;
        }
    }
    m_bBusy = 0;
}
