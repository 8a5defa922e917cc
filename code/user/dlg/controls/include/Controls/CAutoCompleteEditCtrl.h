// CAutoCompleteEditCtrl: a single-line edit that completes what is typed to the first
// matching symbol name or local variable ("#name") of the unit being edited.
#pragma once

#include <Controls/IAutoCompleteSource.h>
#include <Ifaceset/object/EXSymbolsVector.h>
#include <Ifaceset/object/Pd_ID.h>
#include <ui/controls/CControls.h>

inline constexpr UINT WM_PD_COMPLETE_NOW = 0x804F;

class CAutoCompleteEditCtrl : public CEdit
{
public:
    CAutoCompleteEditCtrl();
    ~CAutoCompleteEditCtrl() override;

    // The executive calls go through this source (not owned); null until the program sets it.
    void SetSource(IAutoCompleteSource* pSource) { m_pSource = pSource; }
    static void SetDefaultSource(IAutoCompleteSource* pSource);

    void LoadCandidates(DWORD dwTypeMask);
    void TriggerCompletion();
    LRESULT OnCompleteNow(WPARAM wParam, LPARAM lParam);
    int GetCandidateCount() const { return m_candidates.GetSize(); }
    CString GetCandidate(int nIndex) const;

    Pd_ID m_objectId;
    CString m_strCurrent;
    BYTE m_bArmed = 0;
    BYTE m_bBusy = 0;

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdate() override;
    void PreSubclassWindow() override;

private:
    IAutoCompleteSource* Source() const;
    EXSymbolsVector m_candidates;
    IAutoCompleteSource* m_pSource = nullptr;
};
