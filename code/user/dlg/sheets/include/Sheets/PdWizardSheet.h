// PdWizardSheet and Pd_IMWizardSheet: the sheet base of every wizard and property sheet of the
// program (start page, compile-first step, data-block page limit, banner drawing and the help
// footer button), and the base of the intelligent-module wizards (PLC type check).
#pragma once

#include <Sheets/PdWizardPage.h>

#include <Controls/CLabel.h>
#include <ui/controls/CDialog.h>

#include <memory>

// The footer button's command: opens the active page's help.
inline constexpr UINT ID_PD_SHEET_HELP = 40177;
inline constexpr UINT IDB_PD_SHEET_HELP = 3809;

class PdWizardSheet : public CPropertySheet
{
public:
    explicit PdWizardSheet(const CString& caption = CString(), CWnd* pParent = nullptr);
    ~PdWizardSheet() override;

    BOOL OnInitDialog() override;
    void OnActivePageChanged() override;

    virtual int IsSymbolNameUnique(const CString& name) { return 1; }
    virtual int SetStartPageIndex(int nIndex);
    virtual int GetStartPageIndex() const { return m_nStartPageIndex; }
    virtual int SetStartPageID(int nTemplateId);
    virtual int GetStartPageID() const { return m_nStartPageID; }
    virtual int ActivateStartPage();
    virtual int StartWizard();
    virtual int LoadConfiguration(int nIndex) { return 0; }
    virtual CPropertyPage* GetConfigurationPage() { return nullptr; }
    virtual CPropertyPage* GetChoicePage() { return nullptr; }
    virtual void DrawBitmap(CDC* pDC, int x, int y, UINT nBitmapId, BOOL bMapColours, COLORREF crFrom);
    virtual void DrawHeader(CDC* pDC, int nHeight, const CString& title, const CString& description, UINT nBitmapId);
    virtual void CreateFonts();
    virtual void MoveControl(int nControlId, int dx, int dy);
    virtual void CreateFooterButton(int nBottomMargin);

    // The names the property sheets use for the same three steps.
    void CreateHeaderFonts() { CreateFonts(); }
    void OffsetControl(int nControlId, int dx, int dy) { MoveControl(nControlId, dx, dy); }
    void CreateHelpButton(int nDistance) { CreateFooterButton(nDistance); }
    // The help link in the sheet's own font, as large as the buttons beside it, and just as
    // wide as its text.
    void UseSheetFontForFooter();

    // 1 when the project is compiled without errors (or was already); see the wizards' launch.
    int CompileProject(BOOL bAsk);
    int CheckDataBlockPageLimit();
    // Opens the active page's help (the footer button's command).
    void OnHelpButton();
    // The text of a tab; 0 when the sheet has no tabs.
    int SetTabTitle(int nTab, const CString& text) { return SetTabText(nTab, text) ? 1 : 0; }

    CFont* GetNormalFont() { return &m_fontNormal; }
    CFont* GetBoldFont() { return &m_fontBold; }
    CFont* GetDisplayFont() { return &m_fontDisplay; }
    CBitmapControl& GetFooterButton() { return m_footer; }
    int IsCompiled() const { return m_bCompiled; }

private:
    int m_bCompiled = 0;
    int m_nStartPageIndex = -1;
    int m_nStartPageID = -1;
    CFont m_fontNormal;
    CFont m_fontBold;
    CFont m_fontDisplay;
    CBitmapControl m_footer;
};

class Pd_IMWizardSheet : public PdWizardSheet
{
public:
    explicit Pd_IMWizardSheet(const CString& caption = CString(), CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // Expansion-module positions the system block's PLC type offers (0 without a PLC type).
    int GetModulePositionCount();
    // 1 once a PLC type is chosen (the user may choose one now); 0 when the user declines.
    int EnsurePLCTypeSelected();

protected:
    DWORD m_dwWord1 = 0;
    DWORD m_dwWord2 = 0;
    DWORD m_dwWord3 = 0;
};
