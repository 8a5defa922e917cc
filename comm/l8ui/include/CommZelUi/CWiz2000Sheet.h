// The add-connection wizard: a sheet in wizard mode whose five pages create a new modem
// connection record or edit the current one - name and local modem (205), phone number (206),
// cellular modem PIN and time-outs (209), character time-outs (207) and summary (208). Each
// page has a white header band (CWizardHeader) with a bold title, a subtitle and a picture.
// Cancel leaves the phone book as it was; Finish saves the record.
#pragma once

#include <CommZelUi/CLangString.h>

#include <Linkeight/CConnectionRecord.h>

#include <ui/controls/CRangeEdit.h>

#include <telephony/Telephony.h>
#include <ui/controls/CDialog.h>

#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class CWiz2000Sheet;

// The number of a connection in the forms the dialogs use: canonical ("+49 (89) 1234"),
// displayable ("49 (89) 1234") and translatable (canonical, its letters dialled as keypad
// digits where the country code is 1).
struct CPhoneNumber
{
    std::string m_strCountry; // empty: none
    std::string m_strArea;
    std::string m_strNumber;
    bool m_bParsed = false; // the number as typed, without dialling rules

    std::string Canonical() const;
    std::string Displayable() const;
    std::string Translatable() const;
    // Letters A to Z (either case) as the telephone keypad dials them (ITU-T E.161).
    static std::string KeypadDigits(const std::string& text);
};

class CWizardHeader : public CWnd
{
public:
    CWizardHeader();
    void SetTitle(const CString& title);
    void SetSubtitle(const CString& subtitle);
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetSubtitle() const { return m_strSubtitle; }
    void OnPaint() override;

private:
    CString m_strTitle;
    CString m_strSubtitle;
    QPixmap m_picture;
};

class CWiz2000Page : public CPropertyPage
{
public:
    explicit CWiz2000Page(UINT nIDTemplate);
    BOOL OnSetActive() override;
    CWizardHeader& GetHeader() { return m_header; }
    CWiz2000Sheet* GetWizard() const;
    CConnectionRecord& Record() const;

protected:
    // The header band (control 1025) and the page's content below it.
    QWidget* CreateHeader(QDialog* pDialog);
    // Moves the sheet to the page of a template (-1 stays); for Next and Back.
    LRESULT GoTo(UINT nTemplate);
    void SetButtons(DWORD dwFlags);
    // A refusal: an information box with the text, the focus on the offending control.
    void Refuse(const CString& text, int nFocusID);

    CWizardHeader m_header;
};

class CWiz2000TypePage : public CWiz2000Page
{
public:
    static constexpr UINT IDD = 205;
    CWiz2000TypePage() : CWiz2000Page(IDD) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    void OnNameChange();
    void OnModemChange();
    void OnConfigure();

    CString m_strName;
    LONG m_nSel = -2;
    BOOL m_bCell = FALSE;
    BOOL m_bEvenParity = FALSE;
    CString m_strOldName;
    // Every telephony line and whether it carries data calls.
    std::vector<TelephonyLine> m_lines;
    std::vector<bool> m_valid;
    // The platform of the old telephony without the modem installation entry; never here.
    BOOL m_bOldNt = FALSE;

private:
    void CacheValidLines();
    void FillModemList();
    void StoreSelection();
    void EnableControls();
    void ReadControls();

    QLineEdit* m_pName = nullptr;
    QComboBox* m_pModems = nullptr;
    QCheckBox* m_pCellBox = nullptr;
    QCheckBox* m_pParityBox = nullptr;
};

class CWiz2000PhonePage : public CWiz2000Page
{
public:
    static constexpr UINT IDD = 206;
    CWiz2000PhonePage() : CWiz2000Page(IDD) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    // Reads the controls and computes the number to dial.
    void Update();

    CString m_strPhone;
    CString m_strArea;
    CString m_strCountry;
    BOOL m_bDialingRules = FALSE;
    LONG m_nLocationId = -1;
    LONG m_nLineId = -1;
    CString m_strShown;
    CString m_strDialed;
    CPhoneNumber m_number;

private:
    QLineEdit* m_pPhone = nullptr;
    QLineEdit* m_pArea = nullptr;
    QComboBox* m_pCountries = nullptr;
    QCheckBox* m_pRules = nullptr;
    QLineEdit* m_pDialed = nullptr;
    bool m_bUpdating = false;
};

class CWiz2000CellPage : public CWiz2000Page
{
public:
    static constexpr UINT IDD = 209;
    CWiz2000CellPage() : CWiz2000Page(IDD) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    CRangeEdit m_authTimeout;
    CRangeEdit m_postAuthTimeout;

private:
    QLineEdit* m_pPinCommand = nullptr;
    QLineEdit* m_pPin = nullptr;
};

class CWiz2000TimeoutPage : public CWiz2000Page
{
public:
    static constexpr UINT IDD = 207;
    CWiz2000TimeoutPage() : CWiz2000Page(IDD) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    CRangeEdit m_10bitTimeout;
    CRangeEdit m_11bitTimeout;
};

class CWiz2000FinishedPage : public CWiz2000Page
{
public:
    static constexpr UINT IDD = 208;
    CWiz2000FinishedPage() : CWiz2000Page(IDD) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    LRESULT OnWizardBack() override;

private:
    void ShowValues();
};

class CWiz2000Sheet : public CPropertySheet
{
public:
    // Clears (new) or loads the current connection record.
    CWiz2000Sheet(BOOL bNew, const CString& caption, CWnd* pParent = nullptr, UINT nStartPage = 0);
    ~CWiz2000Sheet() override;
    BOOL OnInitDialog() override;
    CConnectionRecord& Record() { return m_record; }
    BOOL IsNew() const { return m_bNew; }
    // The sheet with its five pages in wizard mode, as the settings sheet runs it.
    static INT_PTR Run(BOOL bNew, CWnd* pParent, CConnectionRecord* pSaved = nullptr);

    CWiz2000TypePage m_typePage;
    CWiz2000PhonePage m_phonePage;
    CWiz2000CellPage m_cellPage;
    CWiz2000TimeoutPage m_timeoutPage;
    CWiz2000FinishedPage m_finishedPage;

private:
    CConnectionRecord m_record;
    BOOL m_bNew;
    UINT m_nStartPage;
};
