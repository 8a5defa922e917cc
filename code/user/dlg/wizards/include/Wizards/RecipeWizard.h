// The recipe wizard: one recipe of the controller's memory cartridge (its fields with their
// default values, its data sets, the V-memory block of its configuration), new, a stored one
// edited in place, or a stored one deleted; and the data set editor between its fields page and
// its allocation page.
#pragma once

#include <Sheets/CHeaderDlg.h>
#include <Sheets/CWizardSheetBase.h>
#include <Wizards/PdGridWizardData.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>

#include <memory>

class CRecipeWizardSheet;

class RecipeWizIntroductionPage : public PdWizardIntroductionPage
{
public:
    explicit RecipeWizIntroductionPage(CRecipeWizardSheet& sheet);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    int m_bFirstVisit = 1;

private:
    CRecipeWizardSheet& m_sheet;
};

class RecipeWizExistingConfigsPage : public PdCartridgeExistingConfigsPage
{
public:
    explicit RecipeWizExistingConfigsPage(CRecipeWizardSheet& sheet);

protected:
    int MaxConfigs() const override;
    void ResetToNewConfiguration() override;
    CPropertyPage* NextPage() override;
    CPropertyPage* BackPage() override;

private:
    CRecipeWizardSheet& m_sheet;
};

class RecipeWizDefinitionPage : public PdCartridgeFieldsPage
{
public:
    enum : int
    {
        IDC_TEXT = 4351,
        IDC_GRID = 4289,
        IDC_NOTE = 4374
    };
    explicit RecipeWizDefinitionPage(CRecipeWizardSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    // The record's non-empty fields checked; false after the message, with the cell in editing.
    // A field that passes gets its default value in every data set it has no value for.
    BOOL ValidateFields();
    // Next: the fields checked, the data set editor run, then the allocation page.
    LRESULT GoToDataSets();

    int m_bLeftByButton = 0;

private:
    CRecipeWizardSheet& m_sheet;
};

class RecipeWizAllocateConfigPage : public PdWizardAllocateConfigTablePage
{
public:
    explicit RecipeWizAllocateConfigPage(CRecipeWizardSheet& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    int m_bLeftByButton = 0;

private:
    CRecipeWizardSheet& m_sheet;
};

class RecipeWizProjectComponentsPage : public CWizardCompletionPage
{
public:
    explicit RecipeWizProjectComponentsPage(CRecipeWizardSheet& sheet) : m_sheet(sheet) {}
    BOOL OnSetActive() override;

private:
    CRecipeWizardSheet& m_sheet;
};

// The data set grid: the data sets' names are edited in the header row.
class CRecipeDataSetGrid : public PdWizardGrid
{
public:
    // The header of a data set column in editing (a line edit over the header); Enter or
    // leaving it stores the name, Escape drops it.
    void EditHeader(int nCol);
    BOOL IsHeaderEditing() const { return m_pHeaderEditor != nullptr; }
    QWidget* GetHeaderEditor() const { return m_pHeaderEditor; }
    // The stored name of the open header editor; FALSE when none was open.
    BOOL EndHeaderEditing(BOOL bStore);
    // The header texts from the grid data (the data sets' names).
    void RefreshHeaders();
    void OnHeaderClick(int nCol, BOOL bRight) override;
    int GetHeaderEditColumn() const { return m_nHeaderCol; }

private:
    QWidget* m_pHeaderEditor = nullptr;
    int m_nHeaderCol = -1;
};

// The recipe's data sets in a resizable dialog: one column per data set; New, Defaults and
// Delete; OK and Prev bring the copy of the configuration back to the wizard.
class CRecipeDefineDataSets : public CHeaderDlg
{
public:
    enum : int
    {
        IDC_COUNT_TEXT = 4353,
        IDC_GROUP = 4348,
        IDC_NEW = 4349,
        IDC_DEFAULTS = 4350,
        IDC_DELETE = 1009,
        IDC_GRID = 4352,
        IDC_PREV = 4604,
        IDC_NEW_COUNT = 4612,
        ID_INSERT_DATA_SET = 40200,
        ID_DEFAULT_DATA_SET = 40193,
        ID_DELETE_DATA_SET = 40192
    };
    // The highest number of data sets a recipe has.
    static constexpr int kMaxDataSets = 65565;

    CRecipeDefineDataSets(const EX_RecipeWizardConfiguration& config, CWnd* pSheet);
    // Escape and the window's close button ask as Cancel does.
    QWidget* CreateWidget(QWidget* pParent) override;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    int ShowHelp() override;

    // Each data set saved into the copy's record; with bValidate its name and values checked
    // first (FALSE after the message, the cell in editing).
    BOOL CommitDataSets(BOOL bValidate);
    void OnNew();
    void OnDefaults();
    void OnDelete();
    void OnPrev();
    // The count edit kept within 1 and the data sets still possible.
    void OnCountLeft();
    void UpdateButtons();
    void UpdateCountText();

    EX_RecipeWizardConfiguration& GetConfiguration() { return m_Config; }
    int m_bAdvance = 1;
    int m_nNewCount = 1;
    CRect m_initialRect;
    CRecipeDataSetGrid m_Grid;

private:
    int CurrentColumn() const;
    void EditValue(int nRow, int nCol);
    int m_bLayoutReady = 0;
    EX_RecipeWizardConfiguration m_Config;
    EX_RecipeDataSetArray m_DataSets;
    std::unique_ptr<CRecipeWizDataSetsData> m_pData;
    std::unique_ptr<IZelGridEditSink> m_pSink;
};

class CRecipeWizardSheet : public CWizardSheetBase
{
public:
    explicit CRecipeWizardSheet(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int ActivateStartPage() override;
    int LoadConfiguration(int nIndex) override;
    CPropertyPage* GetConfigurationPage() override { return &m_Fields; }
    CPropertyPage* GetChoicePage() override { return &m_Fields; }
    void ReadRecipeLimit();
    void ResetToNewConfiguration();
    // The data set editor over the configuration: 1 after OK, 0 after Prev, -1 after Cancel
    // (the wizard is cancelled then). After OK or Prev the configuration is the editor's.
    int RunDataSetEditor();

    EX_RecipeWizardConfiguration& GetConfiguration() { return m_Config; }
    CString Title() const { return m_Config.GetWizardTitle(0, 1); }

    int m_nMaxRecipes = 0;
    int m_bExistingConfigs = 0;
    RecipeWizIntroductionPage m_Intro;
    RecipeWizDefinitionPage m_Fields;
    RecipeWizAllocateConfigPage m_Allocate;
    RecipeWizProjectComponentsPage m_Completion;
    RecipeWizExistingConfigsPage m_Existing;
    EX_RecipeWizardConfiguration m_Config;
};
