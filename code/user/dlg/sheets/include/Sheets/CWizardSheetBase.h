// CWizardSheetBase and CWizardMultiButton: the wizard sheet divided into steps, with a white
// header band showing the current step's texts and a vertical bar of step buttons at its left.
#pragma once

#include <Sheets/PdWizardSheet.h>

#include <vector>

// Posted by the step bar to its sheet when the user chose another step (wParam: the step).
inline constexpr UINT WM_PD_STEP_SELECTED = 0x803C;
inline constexpr int ID_WIZARD_STEP_BAR = 3456;
inline constexpr int ID_WIZARD_SEPARATOR = 12326;

class CWizardMultiButton : public CWnd
{
public:
    CWizardMultiButton();
    void AddButton(const CString& caption, UINT nIconId, UINT nSecondId, BOOL bVisible);
    int GetButtonCount() const { return static_cast<int>(m_captions.size()); }
    CString GetCaption(int nIndex) const;
    UINT GetIconId(int nIndex) const;
    BOOL IsButtonVisible(int nIndex) const;
    void SetButtonVisible(int nIndex, BOOL bVisible);
    int GetCurrent() const { return m_nCurrent; }
    void SetCurrent(int nIndex) { m_nCurrent = nIndex; }
    int GetButtonWidth() const { return m_nWidth; }
    void SetButtonWidth(int nWidth) { m_nWidth = nWidth; }
    int GetButtonHeight() const { return m_nHeight; }
    void SetButtonHeight(int nHeight) { m_nHeight = nHeight; }
    int HitTest(int y) const;
    CRect GetButtonRect(int nIndex) const;
    CRect GetIconRect(int nIndex) const;
    CRect GetTextRect(int nIndex) const;

    void OnDraw(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    int m_nCurrent = 0;
    int m_nWidth = 84;
    int m_nHeight = 76;
    CFont m_font;
    std::vector<CString> m_captions;
    std::vector<UINT> m_icons;
    std::vector<UINT> m_seconds;
    std::vector<BOOL> m_visible;
};

class CWizardSheetBase : public Pd_IMWizardSheet
{
public:
    static constexpr int STEP_BAR_WIDTH = 90;
    static constexpr int HEADER_HEIGHT = 68;

    explicit CWizardSheetBase(const CString& caption = CString(), CWnd* pParent = nullptr);
    ~CWizardSheetBase() override;

    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;

    void AddStepHeader(const CString& title, const CString& description);
    void AddStepButton(const CString& caption, UINT nIconId, UINT nSecondId, BOOL bVisible);
    void AddStepPage(CPropertyPage* pPage) { m_stepPages.push_back(pPage); }
    void SetStepPage(int nIndex, CPropertyPage* pPage);
    CPropertyPage* GetStepPage(int nIndex) const;
    BOOL IsStepVisible(int nIndex) const { return m_stepBar.IsButtonVisible(nIndex); }
    void ShowStep(int nIndex, BOOL bVisible);
    void ShowOnlyStep(int nIndex);
    void ShowAllSteps();
    void SetStepDescription(int nIndex, const CString& text);
    void SelectStep(int nIndex);
    void SetHeaderText(const CString& title, const CString& description);
    void SetHeaderTextIds(UINT nTitleId, UINT nDescriptionId);
    void SetWizardTitle(const CString& text) { m_strWizardTitle = text; }
    void SetHeaderBitmap(UINT nId) { m_nHeaderBitmap = nId; }

    CWizardMultiButton& GetStepBar() { return m_stepBar; }
    // The header texts shown now (the current step's, or the defaults).
    CString GetCurrentHeaderTitle() const;
    CString GetCurrentHeaderDescription() const;
    void PaintHeader(CDC* pDC);

protected:
    LRESULT OnStepSelected(WPARAM wParam);

private:
    class HeaderBand;
    void RepaintSheet();

    CWizardMultiButton m_stepBar;
    std::vector<CString> m_stepTitles;
    std::vector<CString> m_stepDescriptions;
    std::vector<CPropertyPage*> m_stepPages;
    CString m_strWizardTitle;
    CString m_strDefaultTitle;
    CString m_strDefaultDescription;
    UINT m_nHeaderBitmap = 0;
    std::unique_ptr<HeaderBand> m_pHeader;
};
