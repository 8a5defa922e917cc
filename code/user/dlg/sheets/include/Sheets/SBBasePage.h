// SBBasePage: the base of every system-block page: its tab title, the sheet's working copy of
// the system block, the initialised flag, the note line and Defaults button, and the helpers
// the pages build and read their controls with.
#pragma once

#include <Sheets/PdWizardPage.h>

#include <QString>

#include <map>
#include <memory>

class EXSBData;
class CRangeEdit;
class QLabel;
class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QVBoxLayout;

// Commands every system-block page handles.
inline constexpr UINT ID_SB_DEFAULTS = 2434;
inline constexpr UINT ID_SB_NOTE = 2435;
inline constexpr UINT ID_SB_ALL_DEFAULTS = 4189;
inline constexpr UINT ID_SB_SELECT_ALL = 2436;
inline constexpr UINT ID_SB_CLEAR_ALL = 2437;

class SBBasePage : public PdWizardPage
{
public:
    SBBasePage(UINT nIDTemplate, int bConfirmCancel, UINT nTitleId, UINT nHeaderTitleId, UINT nHeaderTextId);
    ~SBBasePage() override;

    void SetSystemBlock(EXSBData* pBlock) { m_pBlock = pBlock; }
    EXSBData* GetSystemBlock() const { return m_pBlock; }
    int IsInitialised() const { return m_bInitialised; }
    void SetInitialised(int bInitialised) { m_bInitialised = bInitialised; }
    int IsModified() const { return m_bModified; }

    // Copies the controls into the page's block (only while initialised and supported).
    virtual int StoreToBlock() { return 1; }
    // Shows the block, or disables the page when the controller type lacks it.
    virtual int LoadFromBlock() { return 1; }

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void CreateControls(QDialog* pDialog) final;
    CString GetHeaderTitle() override;
    CString GetHeaderDescription() override;

    static CString FormatInt(int nValue);
    // A whole number filling the text (white space around it allowed); FALSE for anything
    // else, "12-3" and numbers beyond 32 bits included.
    static BOOL ParseInt(const CString& text, int& nValue);
    // ParseInt that gives 0 for a text that is no whole number.
    static int ParseIntOrZero(const CString& text);
    // Beeps and puts the focus on the edit when it holds only white space.
    BOOL CheckNotEmpty(int nEditId);
    // A whole number within the limits, else the message (or a beep when 0), focus and
    // selection on the edit, and FALSE.
    BOOL CheckIntField(int nEditId, int nMinimum, int nMaximum, UINT nMessageId);

protected:
    // Builds the page's own controls into the grid; the note and Defaults follow below.
    virtual void BuildControls(QWidget* pPage, QGridLayout* pGrid) = 0;

    void SetModified() { m_bModified = 1; }
    void SetModifiedIfInitialised()
    {
        if (m_bInitialised)
            m_bModified = 1;
    }

    // Control builders: each widget carries its id; texts come by id (0: none).
    QWidget* Label(QWidget* pParent, int nID, UINT nTextId);
    QLineEdit* Edit(QWidget* pParent, int nID, int nMinimum, int nMaximum, int bNegatives = 0);
    QLineEdit* PlainEdit(QWidget* pParent, int nID);
    // A range edit with its up-down buttons (id nSpinID) beside it: the arrows and the Up and
    // Down keys step the number within nSpinMin to nSpinMax (SpinStep decides each step);
    // the buttons are enabled with the edit. Answers the row that holds both.
    QWidget* SpinEdit(QWidget* pParent, int nID, int nMinimum, int nMaximum, int nSpinID, int nSpinMin, int nSpinMax);
    QComboBox* Combo(QWidget* pParent, int nID);
    QAbstractButton* Check(QWidget* pParent, int nID, const CString& text);
    QAbstractButton* Radio(QWidget* pParent, int nID, UINT nTextId);
    QAbstractButton* Button(QWidget* pParent, int nID, UINT nTextId);
    QWidget* Group(QWidget* pParent, int nID, UINT nTextId);

    // Control access by id.
    QLineEdit* EditOf(int nID) const;
    QComboBox* ComboOf(int nID) const;
    QAbstractButton* ButtonOf(int nID) const;
    CRangeEdit* RangeOf(int nID) const;
    void EnableItem(int nID, BOOL bEnable);
    void ShowItem(int nID, BOOL bShow);
    void SetItemText(int nID, const CString& text);
    CString GetItemText(int nID) const;
    int IsChecked(int nID) const;
    void SetChecked(int nID, int bChecked);
    void FocusAndSelectAll(int nID);

public:
    // The position an up-down moves to from nPosition by nDelta (+1 or -1): by default one
    // step, kept within the up-down's range.
    virtual int SpinStep(int nSpinID, int nPosition, int nDelta, int nSpinMin, int nSpinMax);
    // One step of an up-down as its arrow does it.
    void StepSpin(int nSpinID, int nDelta);

private:
    struct SpinRange
    {
        int nEditID;
        int nMin;
        int nMax;
    };
    std::map<int, SpinRange> m_spins;
    // The label built last, whose mnemonic the next edit or combo box takes as its buddy.
    QLabel* m_pPendingLabel = nullptr;
    QString m_strPendingLabelText;
    void TakeLabelBuddy(QWidget* pControl);

    EXSBData* m_pBlock = nullptr;
    int m_bInitialised = 0;
    int m_bModified = 0;
    UINT m_nHeaderTitleId;
    UINT m_nHeaderTextId;
    std::map<int, std::unique_ptr<CRangeEdit>> m_ranges;
};
