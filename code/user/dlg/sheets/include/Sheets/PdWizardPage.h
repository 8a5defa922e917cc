// PdWizardPage: the page base of every wizard and sheet of the program: help context, message
// boxes that carry it, the questions on Cancel and Finish, activation under a title, and the
// parsing and validation routines the pages share.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <ui/controls/CDialog.h>

// Posted to a page once it is shown; runs OnPageActivated.
inline constexpr UINT WM_PD_PAGE_ACTIVATED = 0x8046;
// The status of a text that is not a number or an operand of the kind asked for.
inline constexpr LONG PD_WIZ_BAD_ENTRY = static_cast<LONG>(0xA000070Cu);

class PdWizardPage : public CPropertyPage
{
public:
    explicit PdWizardPage(UINT nIDTemplate = 0, int bConfirmCancel = 0);
    ~PdWizardPage() override;

    virtual DWORD GetHelpID() const { return m_dwHelpID; }
    virtual void SetHelpID(DWORD dwHelpID) { m_dwHelpID = dwHelpID; }
    // The banner texts of a sheet that shows one; empty by default.
    virtual CString GetHeaderTitle() { return CString(); }
    virtual CString GetHeaderDescription() { return CString(); }
    // Runs once the page has become visible (posted by ActivatePageTitled).
    virtual int OnPageActivated() { return 1; }

    BOOL OnQueryCancel() override;
    BOOL OnWizardFinish() override;
    // Finish of a configuration the user chose to delete: the question names the deletion (not
    // the generation Finish otherwise asks about); No is the default. TRUE to finish.
    BOOL ConfirmDeleteFinish();

    int ShowMessage(UINT nTextId);
    int ShowStatus(LONG status);
    int WarningBox(const CString& text);
    int QuestionBox(UINT nTextId);
    int QuestionBoxText(const CString& text);
    int InfoBox(UINT nTextId);
    int InfoBoxText(const CString& text);
    BOOL ActivatePage(UINT nTitleId);
    BOOL ActivatePageTitled(const CString& title);
    // Opens the page's help topic.
    BOOL ShowHelp();

    static LONG ParseAddress(const CString& text, ADDRESS_STRUCT& address);
    static LONG FormatAddress(const ADDRESS_STRUCT& address, CString& text);
    // Whole numbers only: an optional sign and digits, within 32 bits; the text is trimmed.
    static LONG ParseInteger(CString& text, LONG& value);
    static LONG ParseReal(CString& text, float& value);
    int ValidateSymbolName(CString& name, int nEditId);
    LONG ValidateOperand(CString& text, COperand& operand, WORD nInstruction, BYTE nOperandIndex);

    int GetConfirmCancel() const { return m_bConfirmCancel; }

protected:
    // Focus on the edit control and its whole text selected.
    void FocusAndSelect(int nEditId);

private:
    DWORD m_dwHelpID;
    int m_bConfirmCancel;
};
