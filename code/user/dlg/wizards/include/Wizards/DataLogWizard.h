// The data log wizard: one data log of the controller's memory cartridge (its time and date
// stamps, clearing on upload, the maximum number of records, the record's fields, the V-memory
// block of its configuration), new, a stored one edited in place, or a stored one deleted (the
// grid model of its fields page is with the other memory-cartridge grids).
#pragma once

#include <Sheets/CWizardSheetBase.h>
#include <Wizards/PdGridWizardData.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>

#include <memory>

class CDataLogWizardSheet;

class DataLogWizIntroductionPage : public PdWizardIntroductionPage
{
public:
    explicit DataLogWizIntroductionPage(CDataLogWizardSheet& sheet);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    int m_bFirstVisit = 1;

private:
    CDataLogWizardSheet& m_sheet;
};

class DataLogWizExistingConfigsPage : public PdCartridgeExistingConfigsPage
{
public:
    explicit DataLogWizExistingConfigsPage(CDataLogWizardSheet& sheet);

protected:
    int MaxConfigs() const override;
    void ResetToNewConfiguration() override;
    CPropertyPage* NextPage() override;
    CPropertyPage* BackPage() override;

private:
    CDataLogWizardSheet& m_sheet;
};

class DataLogWizOptionsPage : public PdWizardPage
{
public:
    enum : int
    {
        IDC_TIME = 4358,
        IDC_DATE = 4359,
        IDC_CLEAR = 4361,
        IDC_RECORDS = 4364,
        IDC_RECORDS_SPIN = 1676
    };
    explicit DataLogWizOptionsPage(CDataLogWizardSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

private:
    // The field's number kept within 2 to 65535.
    long ReadRecords();
    CDataLogWizardSheet& m_sheet;
};

class DataLogWizDefinitionPage : public PdCartridgeFieldsPage
{
public:
    enum : int
    {
        IDC_TEXT = 4366,
        IDC_SIZE = 4367,
        IDC_GRID = 4365,
        IDC_NOTE = 4368
    };
    explicit DataLogWizDefinitionPage(CDataLogWizardSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    // The record's non-empty fields checked; false after the message, with the cell in editing.
    BOOL ValidateFields();
    void UpdateRecordSize();
    // The size of a record of the fields defined: the stamps and every field that is not empty.
    int RecordSize() const;

protected:
    void OnFieldsChanged() override { UpdateRecordSize(); }

private:
    CDataLogWizardSheet& m_sheet;
};

class DataLogWizAllocateConfigPage : public PdWizardAllocateConfigTablePage
{
public:
    explicit DataLogWizAllocateConfigPage(CDataLogWizardSheet& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    BOOL ConfirmAllocation();
    int m_bLeftByButton = 0;

private:
    CDataLogWizardSheet& m_sheet;
};

class DataLogWizProjectComponentsPage : public CWizardCompletionPage
{
public:
    explicit DataLogWizProjectComponentsPage(CDataLogWizardSheet& sheet) : m_sheet(sheet) {}
    BOOL OnSetActive() override;

private:
    CDataLogWizardSheet& m_sheet;
};

class CDataLogWizardSheet : public CWizardSheetBase
{
public:
    explicit CDataLogWizardSheet(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int ActivateStartPage() override;
    int LoadConfiguration(int nIndex) override;
    CPropertyPage* GetConfigurationPage() override { return &m_Existing; }
    CPropertyPage* GetChoicePage() override { return &m_Options; }
    void ReadDataLogLimits();
    void ResetToNewConfiguration();

    EX_DataLogWizardConfiguration& GetConfiguration() { return m_Config; }
    CString Title() const { return m_Config.GetWizardTitle(0, 1); }

    int m_nMaxDataLogs = 0;
    int m_nMaxRecordSize = 0;
    int m_bExistingConfigs = 0;
    DataLogWizIntroductionPage m_Intro;
    DataLogWizOptionsPage m_Options;
    DataLogWizDefinitionPage m_Fields;
    DataLogWizAllocateConfigPage m_Allocate;
    DataLogWizProjectComponentsPage m_Completion;
    DataLogWizExistingConfigsPage m_Existing;
    EX_DataLogWizardConfiguration m_Config;
};
