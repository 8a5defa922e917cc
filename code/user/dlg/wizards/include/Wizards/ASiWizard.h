// The AS-Interface master wizard: where the master's status byte, control byte and analog
// areas lie in the process image, which slaves its network carries (standard, A and B slaves,
// analog slaves) with a symbol for every slave input and output, and the V-memory block of
// the generated program; a new module, an existing one edited in place, moved or deleted, and
// an online branch that gives a slave of a running network another address.
#pragma once

#include <Controls/CGridCtrl.h>
#include <Sheets/PdWizardSheet.h>
#include <Wizards/PdModuleWizardPage.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>

#include <map>
#include <vector>

class CAsiWizDlg;
class QListWidget;
class QTreeWidget;
struct sASI_EXT_TOTAL_CONFIG;

// One entry of the module list read from the controller: the master at a module position.
struct ASIWIZ_OFFSETS
{
    int m_nFirmwareKind = 2;
    CString m_strDescription;
    int m_nStatusOffset = -1;
    int m_nControlOffset = -1;
    int m_nInputOffset = -1;
    int m_nOutputOffset = -1;
};

// A cell of a slave grid: (row, key); (-1, -1) for none.
struct ASIWIZ_CELL
{
    int row = -1;
    int key = -1;
};

using CAsiWizPage = PdModuleWizardPage<CAsiWizDlg>;

class CAsiIntroduction : public CAsiWizPage
{
public:
    enum : int
    {
        IDC_TEXT = 3617,
        IDC_HINT = 2826,
        IDC_CONFIGURE = 3798,
        IDC_CHANGE = 3797,
        IDC_CONFIGURE_TEXT = 3799,
        IDC_CHANGE_TEXT = 3607
    };
    explicit CAsiIntroduction(CAsiWizDlg& sheet) : CAsiWizPage(sheet, 589) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};

class CAsiPosition : public PdWizardModulePositionPage
{
public:
    explicit CAsiPosition(CAsiWizDlg& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    int ReadModules() override;

    int m_bFirstNext = 1;

private:
    CAsiWizDlg& m_sheet;
};

class CASiExistingConfigList : public PdWizardStoredConfigListPage
{
public:
    explicit CASiExistingConfigList(CAsiWizDlg& sheet);
};

class CASiWizExistingConfig : public PdWizardStoredConfigPage
{
public:
    explicit CASiWizExistingConfig(CAsiWizDlg& sheet);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    int ReadModules() override;

private:
    CAsiWizDlg& m_sheet;
};

// Reads the master's state and slaves and lists how they differ from the configuration.
class CASiCompare : public CAsiWizPage
{
public:
    enum : int
    {
        IDC_TEXT = 3577,
        IDC_LIST = 3786,
        IDC_COMPARE = 2454,
        IDC_UPDATE = 3785
    };
    explicit CASiCompare(CAsiWizDlg& sheet) : CAsiWizPage(sheet, 30724) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnCompare();
    void OnUpdate();

    EX_ASiWizardConfiguration m_Actual;

private:
    // Compares the configuration with m_Actual and lists the lines.
    void ShowComparison();
};

class CAsiCPModule : public CAsiWizPage
{
public:
    enum : int
    {
        IDC_TEXT = 3577,
        IDC_STATUS_LABEL = 3583,
        IDC_CONTROL_LABEL = 3582,
        IDC_INPUTS_LABEL = 3578,
        IDC_OUTPUTS_LABEL = 3580,
        IDC_NOTE = 3606,
        IDC_STATUS_AREA = 2728,
        IDC_CONTROL_AREA = 2725,
        IDC_INPUTS_AREA = 2726,
        IDC_OUTPUTS_AREA = 2727,
        IDC_STATUS = 3604,
        IDC_CONTROL = 3605,
        IDC_INPUTS = 3575,
        IDC_OUTPUTS = 3576,
        IDC_STATUS_SPIN = 3789,
        IDC_CONTROL_SPIN = 3791,
        IDC_INPUTS_SPIN = 3790,
        IDC_OUTPUTS_SPIN = 3792
    };
    explicit CAsiCPModule(CAsiWizDlg& sheet) : CAsiWizPage(sheet, 590) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

private:
    // Reads and checks the four fields; false with the message and the focus on the field.
    // Going on (bNext) the control byte must also be free of the other modules' command bytes.
    bool Validate(bool bNext);
    int Field(int nID) const;
};

class CAsiSlaveType : public CAsiWizPage
{
public:
    enum : int
    {
        IDC_TEXT = 3577,
        IDC_STANDARD = 3586,
        IDC_A = 3592,
        IDC_B = 3587,
        IDC_ANALOG = 3589
    };
    explicit CAsiSlaveType(CAsiWizDlg& sheet) : CAsiWizPage(sheet, 591) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
};

class CAsiSlavePage;

// The slave grid: asks its page which editor a cell gets, and reports edits and the Delete
// key to it.
class CComboGridCtrl : public CGridCtrl, public IZelGridEditSink
{
public:
    explicit CComboGridCtrl(CAsiSlavePage& page);
    BOOL OnStartEditing(int nRow, int nCol) override;
    BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCellChanged(int row, int col, const CString& oldValue) override;

private:
    CAsiSlavePage& m_page;
};

// What the two slave pages share: the grid, the column of a key, the cell painting.
class CAsiSlavePage : public CAsiWizPage, public IGridCtrlPage
{
public:
    CAsiSlavePage(CAsiWizDlg& sheet, UINT nIDTemplate, int nGridId);
    void CreateControls(QDialog* pDialog) override;

    // The editor of a cell (0 none, 1 text, 2 list) and the list's entries.
    virtual void GetCellEditor(std::vector<CString>& items, int& kind, int nRow, int nCol) = 0;
    virtual void AssignProfile(int nCol, ASIWIZ_SLAVE_PROFILE profile, int bForce) = 0;
    virtual void OnEndEditCell(int nRow, int nCol, const CString& text) = 0;
    virtual void OnDeleteKey(int nRow, int nCol) = 0;
    virtual int KeyOfColumn(int nCol) const { return nCol; }
    virtual int ColumnOfKey(int nKey) const { return nKey; }

    // IGridCtrlPage
    BOOL OnQueryCancel() override { return PdWizardPage::OnQueryCancel(); }
    void EndWithCancel() override;
    void OnCellTextChanged(int nRow, int nCol, const CString& text) override { OnEndEditCell(nRow, nCol, text); }
    void OnProfileChanged(int nCol, int nProfile, int /*nReserved*/) override { AssignProfile(nCol, nProfile, 0); }

    CComboGridCtrl& Grid() { return m_Grid; }

protected:
    void ClearColumn(int nCol);
    void ShowSymbolCell(int nRow, int nKey);
    void ShowChannel(int nRow, int nCol, const ASIWIZ_ASI_SLAVE& slave, int nChannel);
    void RefreshCell(const ASIWIZ_CELL& cell);
    bool CheckAndFocus(int nCount);

    CComboGridCtrl m_Grid;
    int m_nGridId;
    ASIWIZ_ASI_SLAVE m_Slave;
};

class CAsiDigitalSlaves : public CAsiSlavePage
{
public:
    enum : int
    {
        IDC_TEXT = 3577,
        IDC_GROUP = 3791,
        IDC_GRID = 3594
    };
    explicit CAsiDigitalSlaves(CAsiWizDlg& sheet) : CAsiSlavePage(sheet, 593, IDC_GRID) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    void GetCellEditor(std::vector<CString>& items, int& kind, int nRow, int nCol) override;
    void AssignProfile(int nCol, ASIWIZ_SLAVE_PROFILE profile, int bForce) override;
    void OnEndEditCell(int nRow, int nCol, const CString& text) override;
    void OnDeleteKey(int nRow, int nCol) override;
    int ProfileFromListIndex(int nCol, int nIndex) override;
    int KeyOfColumn(int nCol) const override;
    int ColumnOfKey(int nKey) const override;

private:
    bool OnlyB() const { return m_bB && !m_bStandard && !m_bA; }
    bool StandardAndB() const { return m_bStandard && m_bB; }
    // The first and last profile text of the list of a column.
    void ProfileRange(int nCol, UINT& first, UINT& last) const;
    void ShowSlave(const ASIWIZ_ASI_SLAVE& slave, int nKey);
    void ShowColumnProfile(int nCol, ASIWIZ_SLAVE_PROFILE profile, bool bEditable);
    void RemoveSlave(int nKey);
    void BlockTwinColumn(int nKey, const ASIWIZ_ASI_SLAVE& slave);
    void SetColumns();
    bool ProfileCellFree(int nCol) const;

    int m_bStandard = 1;
    int m_bA = 0;
    int m_bB = 0;
};

class CAsiAnalogSlaves : public CAsiSlavePage
{
public:
    enum : int
    {
        IDC_TEXT = 3577,
        IDC_GROUP = 3792,
        IDC_GRID = 3595
    };
    explicit CAsiAnalogSlaves(CAsiWizDlg& sheet) : CAsiSlavePage(sheet, 594, IDC_GRID) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    void GetCellEditor(std::vector<CString>& items, int& kind, int nRow, int nCol) override;
    void AssignProfile(int nCol, ASIWIZ_SLAVE_PROFILE profile, int bForce) override;
    void OnEndEditCell(int nRow, int nCol, const CString& text) override;
    void OnDeleteKey(int nRow, int nCol) override;
    int ProfileFromListIndex(int nCol, int nIndex) override;

    int m_nInputBytes = 0;
    int m_nOutputBytes = 0;

private:
    void ShowSlave(const ASIWIZ_ASI_SLAVE& slave, int nKey);
    void RemoveSlave(int nKey);
    void CountBytes(const ASIWIZ_ASI_SLAVE& slave, int nSign);
};

class CASiWizAllocateConfigTable : public PdWizardAllocateConfigTablePage
{
public:
    explicit CASiWizAllocateConfigTable(CAsiWizDlg& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    CAsiWizDlg& m_sheet;
};

// The online branch: another address for a slave of a running network.
class CASiChangeAddress : public CAsiWizPage
{
public:
    enum : int
    {
        IDC_TEXT = 3577,
        IDC_OLD = 1661,
        IDC_MODULE = 3805,
        IDC_NEW_SPIN = 3806,
        IDC_NEW = 3807,
        IDC_AB = 3800,
        IDC_CHANGE = 3801,
        IDC_NEW_LABEL = 3802,
        IDC_OLD_LABEL = 3803,
        IDC_MODULE_LABEL = 3804
    };
    explicit CASiChangeAddress(CAsiWizDlg& sheet) : CAsiWizPage(sheet, 30725) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // Finish leaves the online branch: nothing is generated, so nothing is asked.
    BOOL OnWizardFinish() override;
    void OnModuleChosen();
    void OnOldAddressChosen();
    void OnChange();
    LONG RefreshSlaveList();

    int m_nNewAddress = 0;
    int m_bB = 0;
};

class CAsiWizDlg : public Pd_IMWizardSheet
{
public:
    explicit CAsiWizDlg(const CString& caption = CString(), CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The framework's start: the configuration at a start index, the pages it opens at.
    int LoadConfiguration(int nIndex) override { return LoadConfigurationAt(nIndex); }
    CPropertyPage* GetConfigurationPage() override { return GetExistingConfigPage(); }
    CPropertyPage* GetChoicePage() override { return GetNewConfigPage(); }
    int LoadConfigurationAt(int nIndex);
    CPropertyPage* GetExistingConfigPage() { return &m_Existing; }
    CPropertyPage* GetNewConfigPage() { return &m_Position; }

    EX_ASiWizardConfiguration& GetConfiguration() { return m_Config; }
    CString Title() const { return m_Config.GetWizardTitle(EX_ASiWizardConfiguration::TitleTextId, 1); }
    // The chosen module position is one of those read from the controller.
    DWORD& FoundOnline() { return m_dwWord1; }
    DWORD& HadConfigurations() { return m_dwWord2; }
    DWORD& ModuleListRefused() { return m_dwWord3; }
    // The launcher stores the configuration only outside the online branch.
    BOOL MayStore() const { return m_nChangeAddressMode == 0; }
    // The position the configuration's addresses and symbols belong to.
    int EffectivePosition() const;

    void SetControllerDefaults(EX_ASiWizardConfiguration& config);

    // Slave symbols.
    static ASIWIZ_SLAVE_PROFILE ProfileFromCodes(int idCode, int ioCode, int extCode2);
    void MakeDefaultSymbolName(ASIWIZ_SLAVE_PROFILE profile, int nKey, int nChannel, CString& name);
    bool IsAcceptedSymbolName(const CString& name) const;
    bool IsLoadedSymbolName(const CString& name) const;
    bool MarkDuplicates(const CString& name, int nRow, int nKey, ASIWIZ_CELL& cell);
    int SetChannelSymbol(const CString& name, int nRow, int nKey, ASIWIZ_CELL& cell);
    bool ReleaseDuplicate(int nRow, int nKey, ASIWIZ_CELL& cell);
    int CheckChannelSymbols(int nCount, ASIWIZ_CELL& cell) const;
    void RememberLoadedNames();

    // Online reads.
    LONG ReadModuleList(QTreeWidget* pList, bool bFill);
    void SelectModulePosition(QTreeWidget* pList, int nPosition);
    void ApplyModuleOffsets(EX_ASiWizardConfiguration& config);
    LONG ReadMasterVersion(EX_ASiWizardConfiguration& config, CString& version);
    bool RetryAfterAuthorization(LONG& status);
    LONG ReadTotalConfiguration(EX_ASiWizardConfiguration& config, bool bWithSlave0);
    void BuildFromTotalConfiguration(const sASI_EXT_TOTAL_CONFIG& total, EX_ASiWizardConfiguration& config,
                                     bool bWithSlave0);
    LONG ReadModuleAddresses(EX_ASiWizardConfiguration& config);

    EX_ASiWizardConfiguration m_Config;
    int m_bBack = 0;
    int m_nLoadedSize = -1;
    int m_nHighestPosition = 0;
    std::vector<ASIWIZ_OFFSETS> m_Modules;
    std::vector<CString> m_LoadedNames;
    ASIWIZ_SLAVE_MAP m_Unsupported;

    // Working values.
    int m_nChangeAddressMode = 0;
    int m_nFirmwareKind = 2;
    BYTE m_byLowestStatus = 0;
    BYTE m_byLowestControl = 0;
    int m_nIBytes = 0;
    int m_nQBytes = 0;
    int m_nAIBytes = 0;
    int m_nAQBytes = 0;

    CAsiIntroduction m_Intro;
    CAsiPosition m_Position;
    CASiExistingConfigList m_List;
    CASiWizExistingConfig m_Existing;
    CASiCompare m_Compare;
    CAsiCPModule m_Module;
    CAsiSlaveType m_SlaveType;
    CAsiDigitalSlaves m_Digital;
    CAsiAnalogSlaves m_Analog;
    CASiWizAllocateConfigTable m_Allocate;
    CWizardCompletionPage m_Completion;
    CASiChangeAddress m_ChangeAddress;
};
