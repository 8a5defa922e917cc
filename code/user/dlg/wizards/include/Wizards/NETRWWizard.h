// The network read/write wizard: the network read and write operations this controller runs as
// a master of its network (their number, the port, the subroutine that runs them, each
// operation's station, length and data areas, and the V-memory block of their table). A
// project has at most one such configuration: a new one, the stored one edited in place, or the
// stored one deleted.
#pragma once

#include <Sheets/PdWizardSheet.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EXNETWizardConfiguration.h>

#include <memory>

class CWizardNETRWPropertySheet;

// Common to the network pages: the sheet, its configuration and the title every page shows.
class CWizardNETRWPage : public PdWizardPage
{
public:
    CWizardNETRWPage(CWizardNETRWPropertySheet& sheet, UINT nIDTemplate);

protected:
    EXNETWizardConfiguration& Config();
    BOOL ActivateWithTitle();
    void SetButtons(DWORD flags);
    CWizardNETRWPropertySheet& m_sheet;
};

class CRangeEdit;

class CWizardNETRWPropertyPage2 : public CWizardNETRWPage
{
public:
    enum : int
    {
        IDC_INTRO = 2079,
        IDC_TEXT = 2080,
        IDC_COUNT_LABEL = 2081,
        IDC_COUNT = 2082,
        IDC_COUNT_SPIN = 2349,
        IDC_DELETE_TEXT = 3347,
        IDC_DELETE = 3348
    };
    explicit CWizardNETRWPropertyPage2(CWizardNETRWPropertySheet& sheet);
    ~CWizardNETRWPropertyPage2() override;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;

private:
    void OnDeleteClicked();
    // The count field as a number of 1 to 24; false when it is none.
    bool ReadCount(int& nCount) const;

    // The count field takes whole numbers of 1 to 24 only.
    std::unique_ptr<CRangeEdit> m_pCount;
};

class CWizardNETRWPropertyPage3 : public CWizardNETRWPage
{
public:
    enum : int
    {
        IDC_INTRO = 2083,
        IDC_PORT_LABEL = 2086,
        IDC_PORT = 2355,
        IDC_TEXT = 2438,
        IDC_NAME_LABEL = 2437,
        IDC_NAME = 2088
    };
    explicit CWizardNETRWPropertyPage3(CWizardNETRWPropertySheet& sheet) : CWizardNETRWPage(sheet, 341) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};

class CWizardNETDefineTransfers : public CWizardNETRWPage
{
public:
    enum : int
    {
        IDC_INTRO = 2089,
        IDC_GROUP = 2088,
        IDC_TYPE_LABEL = 3349,
        IDC_TYPE = 2352,
        IDC_DIRECTION = 3120,
        IDC_STATION_LABEL = 3350,
        IDC_STATION = 2096,
        IDC_STATION_SPIN = 1946,
        IDC_LENGTH_LABEL = 2100,
        IDC_LENGTH = 2099,
        IDC_LENGTH_SPIN = 1944,
        IDC_LOCAL_LABEL = 2091,
        IDC_LOCAL = 2097,
        IDC_LOCAL_END = 3346,
        IDC_REMOTE_LABEL = 2092,
        IDC_REMOTE = 2098,
        IDC_REMOTE_END = 1201,
        IDC_LOCAL_TO = 3351,
        IDC_REMOTE_TO = 3352,
        IDC_PREVIOUS = 2101,
        IDC_NEXT = 2102,
        IDC_DELETE = 3345,
        IDC_ARROW = 3127,
        IDC_LOCAL_PICTURE = 3132,
        IDC_REMOTE_PICTURE = 3135
    };
    explicit CWizardNETDefineTransfers(CWizardNETRWPropertySheet& sheet) : CWizardNETRWPage(sheet, 342) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    virtual int ShowOperation();
    virtual int SaveOperation();
    // Check the address field and take it into the current operation; with messages the
    // refusal is shown and the field selected.
    virtual int ValidateLocal(BOOL bMessages);
    virtual int ValidateRemote(BOOL bMessages);

    int m_nCurrent = 0;

private:
    EXNetTransfer& Current();
    void ApplyType();
    int ValidateAddress(BOOL bMessages, bool bLocal);
    // The station and the length fields into the current operation (each kept in its range).
    void ReadNumbers();
    void ShowNumbers();
    void OnLengthChanged();
    void OnStep(int nDelta);
    void OnDelete();
};

class CWizardNETRWAllocateTablePage : public PdWizardAllocateConfigTablePage
{
public:
    explicit CWizardNETRWAllocateTablePage(CWizardNETRWPropertySheet& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    int SuggestAddress(int nStartOffset) override;

private:
    CWizardNETRWPropertySheet& m_sheet;
};

class CWizardNETRWPropertySheet : public PdWizardSheet
{
public:
    explicit CWizardNETRWPropertySheet(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int LoadConfiguration(int nIndex) override;
    CPropertyPage* GetConfigurationPage() override { return &m_Count; }
    CPropertyPage* GetChoicePage() override { return &m_Count; }
    // TRUE when the name may be given to the subroutine that runs the operations.
    BOOL ValidateSubroutineName(CString& name);

    EXNETWizardConfiguration& GetConfiguration() { return m_Config; }
    CString Title() const;

    EXNETWizardConfiguration m_Config;
    CWizardNETRWPropertyPage2 m_Count;
    CWizardNETRWPropertyPage3 m_Port;
    CWizardNETDefineTransfers m_Transfers;
    CWizardNETRWAllocateTablePage m_Allocate;
    CWizardCompletionPage m_Completion;
};
