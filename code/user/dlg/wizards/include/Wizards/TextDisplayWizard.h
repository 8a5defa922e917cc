// The text display wizard: one text display of the project (its model, panel options,
// language sets, keypad buttons, operator menu with its topic screens, alarm messages and the
// V-memory block of its configuration), new, a stored one edited in place, or a stored one
// deleted; and the message editors in which the display's alarms and screens are typed cell
// by cell.
#pragma once

#include <Sheets/CHeaderDlg.h>
#include <Sheets/CWizardSheetBase.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Controls/PdGridControl.h>

#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Ifaceset/wizard/EXTDQ3ConfigReference.h>
#include <Ifaceset/wizard/PdTextDisplayConfiguration.h>

#include <QLineEdit>

#include <array>
#include <functional>
#include <memory>

class CTDQ3WizardSheet;
class QEvent;
class QLineEdit;
class QString;
class QVBoxLayout;
class QWidget;

// Common to the pages of the wizard: the sheet, its configuration and the wizard's title.
class TDQ3WizPage : public PdWizardPage
{
public:
    TDQ3WizPage(CTDQ3WizardSheet& sheet, UINT nIDTemplate) : PdWizardPage(nIDTemplate, 1), m_sheet(sheet) {}

protected:
    EX_TDQ3WizardConfiguration& Config();
    // The page activated under the configuration's wizard title.
    BOOL ActivateWithTitle();
    // The wizard title, with the current language set's name when the display has several.
    CString TitleWithLanguageSet();
    CTDQ3WizardSheet& m_sheet;
};

class TDQ3WizIntroductionPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_INTRO = 4402,
        IDC_LIST_TEXT = 4434,
        IDC_LIST = 4435,
        IDC_DELETE = 4436,
        IDC_NOTE = 3878
    };
    explicit TDQ3WizIntroductionPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 703) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void FillList();
    void OnSelChanged();
    void OnDelete();

    int m_bFirstTime = 1;
};

class TDQ3WizSelectVersionPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_TEXT = 4559,
        IDC_GROUP = 4404,
        IDC_V0 = 1300,
        IDC_V1 = 1307,
        IDC_V2 = 1314,
        IDC_V3 = 1319,
        IDC_V4 = 4613,
        IDC_V5 = 4614,
        IDC_NOTE = 4573,
        IDC_PICTURE = 4583,
        IDC_PICTURE_TEXT = 4584
    };
    explicit TDQ3WizSelectVersionPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 722) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void OnRadio();
    // The version of the selected radio button (2 when none of the others is selected).
    int ChosenVersion() const;
};

class TDQ3WizEnableMenusPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_PW_TEXT = 4412,
        IDC_PASSWORD_ON = 3060,
        IDC_PW_LABEL = 2578,
        IDC_PASSWORD = 2580,
        IDC_MENU_TEXT = 4405,
        IDC_TOD = 1182,
        IDC_FORCE = 4407,
        IDC_CARTRIDGE = 4408,
        IDC_MODE = 4409,
        IDC_EDITV = 4406,
        IDC_RATE_TEXT = 4410,
        IDC_RATE = 4411
    };
    explicit TDQ3WizEnableMenusPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 704) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void OnPasswordClicked();
};

class TDQ3WizLocalizeDisplayPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_TEXT1 = 4418,
        IDC_TEXT2 = 4420,
        IDC_PROMPTS = 4421,
        IDC_TEXT3 = 4422,
        IDC_TEXT4 = 4423,
        IDC_CODEPAGES = 4424,
        IDC_CODEPAGE_TEXT = 4425,
        IDC_NAME_LABEL = 4567,
        IDC_NAME = 4568
    };
    explicit TDQ3WizLocalizeDisplayPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 706) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void OnCodePageChanged();
    void OnNameEdited();

private:
    bool m_bFilling = false;
};

class TDWizSelectFontPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_TEXT = 4605,
        IDC_SMALL = 1300,
        IDC_LARGE = 1307
    };
    explicit TDWizSelectFontPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 860) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
};

// The keypad's set-bit buttons in the keypad page's grid, answered from the display's
// configuration: the button's label (read-only), the symbol of its bit and what a press does
// (a list of the two actions); each committed cell written into the configuration. A symbol
// the project refuses or that another button or an alarm of the current language set uses is
// shown in the error colour.
class CTDPanelButtonData : public PdGridData
{
public:
    enum : int
    {
        COL_BUTTON = 1,
        COL_SYMBOL = 2,
        COL_ACTION = 3,
        COL_COUNT = 3
    };
    // The longest symbol a cell takes.
    static constexpr int kMaxSymbol = 23;
    // The display's buttons; the common part names the symbol table the symbols are checked in.
    CTDPanelButtonData(EX_TDQ3WizardConfiguration& config, PdWizardConfiguration& common);

    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override;
    int IsCellEditable(int nRow, int nCol) override;
    // One row per set-bit button.
    int GetRowCount() const;
    // Whether button i's symbol is refused or used elsewhere (shown in the error colour).
    bool IsSymbolMarked(int i) const;

private:
    EX_TDQ3WizardConfiguration& m_config;
    PdWizardConfiguration& m_common;
};

// The keypad page's grid: a symbol cell's editor takes at most the symbol's length, and every
// committed cell repaints the grid (a symbol marks or clears the other rows that use it too).
class CTDPanelButtonGrid : public PdGridControl
{
public:
    void OnEditorCreated(int nRow, int nCol, QWidget* pEditor) override;
    void OnModifyCell(int nRow, int nCol) override;
};

class TDQ3WizConfigureButtons : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_SUMMARY = 4531,
        IDC_TEXT = 4529,
        IDC_GRID = 4532,
        IDC_GROUP = 4600,
        IDC_ICON = 1182,
        IDC_CUSTOM = 4601,
        IDC_SELECT = 4572
    };
    explicit TDQ3WizConfigureButtons(CTDQ3WizardSheet& sheet);
    ~TDQ3WizConfigureButtons() override;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void OnCustomClicked();
    void OnSelectFile();
    // The keypad file the select button loads; a test or a caller may name it, else the file
    // dialog asks.
    CString m_strChosenFile;
    // The grid's rows from the configuration's set-bit buttons, and the summary above it.
    void FillGrid();
    // The names made valid and unique (a stored configuration keeps its own).
    void MakeNamesUnique();
    // Every button's name checked; false (the offending row current) on the first bad one.
    bool CheckNames();

    int m_bNamesApproved = 0;

private:
    // Made before the grid and gone after it: the grid asks it for every cell.
    std::unique_ptr<CTDPanelButtonData> m_pData;

public:
    CTDPanelButtonGrid m_Grid;
};

class TDQ3WizAllocateConfigPage : public PdWizardAllocateConfigTablePage
{
public:
    explicit TDQ3WizAllocateConfigPage(CTDQ3WizardSheet& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    // Reads and checks the address and stores it into the configuration; false keeps the page.
    bool StoreAddress();

    CPropertyPage* m_pPrevious = nullptr;
    int m_nStep = 0;
    int m_bLeaving = 0;

private:
    CTDQ3WizardSheet& m_sheet;
};

class TDQ3WizProjectComponentsPage : public CWizardCompletionPage
{
public:
    explicit TDQ3WizProjectComponentsPage(CTDQ3WizardSheet& sheet);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;

    CPropertyPage* m_pPrevious = nullptr;

private:
    CTDQ3WizardSheet& m_sheet;
    // Set once Finish was confirmed: the page is left without another check.
    int m_bFinished = 0;
};

class TDQ3WizConfigCompletePage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_HEADER = 833,
        IDC_BODY = 3897,
        IDC_BOTTOM = 3898
    };
    explicit TDQ3WizConfigCompletePage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 30727) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    // Set by the page that completes a step, before it activates this page.
    void Prepare(int nStep, UINT nHeaderId, CPropertyPage* pPrevious);

    CString m_strHeader;
    CString m_strBody;
    CString m_strBottom;
    CPropertyPage* m_pPrevious = nullptr;
    int m_nStep = 0;
};

// The first page of the operator menu, alarm and language set steps: a header, a text and,
// for the menu and alarm steps, the language set to edit.
class TDQ3WizStepIntroPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_LABEL = 4554,
        IDC_LIST = 4555
    };
    TDQ3WizStepIntroPage(CTDQ3WizardSheet& sheet, UINT nTemplate, int nStep, int nHeaderCtrl, int nTextCtrl);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    CPropertyPage* m_pPrevious = nullptr;

protected:
    // The page Next leads to.
    virtual CPropertyPage* NextPage() = 0;
    virtual bool ChoosesLanguageSet() const { return true; }
    virtual UINT HeaderTitleId() const = 0;
    int m_nStep;
    int m_nHeaderCtrl;
    int m_nTextCtrl;
};

class TDQ3WizMenuIntroPage : public TDQ3WizStepIntroPage
{
public:
    explicit TDQ3WizMenuIntroPage(CTDQ3WizardSheet& sheet) : TDQ3WizStepIntroPage(sheet, 719, 1, 4556, 4535) {}
    BOOL OnInitDialog() override;

protected:
    CPropertyPage* NextPage() override;
    UINT HeaderTitleId() const override { return 18473; }
};

class TDQ3WizAlarmsIntroPage : public TDQ3WizStepIntroPage
{
public:
    explicit TDQ3WizAlarmsIntroPage(CTDQ3WizardSheet& sheet) : TDQ3WizStepIntroPage(sheet, 718, 2, 4557, 4534) {}
    BOOL OnInitDialog() override;

protected:
    CPropertyPage* NextPage() override;
    UINT HeaderTitleId() const override { return 18474; }
};

class TDQ3WizLanguageSetsIntroPage : public TDQ3WizStepIntroPage
{
public:
    explicit TDQ3WizLanguageSetsIntroPage(CTDQ3WizardSheet& sheet) : TDQ3WizStepIntroPage(sheet, 720, 3, 4558, 4533) {}
    BOOL OnInitDialog() override;

protected:
    CPropertyPage* NextPage() override;
    bool ChoosesLanguageSet() const override { return false; }
    UINT HeaderTitleId() const override { return 18475; }
};

class TDQ3WizDefineMenuPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_CHOICE0 = 4536,
        IDC_SCREEN0 = 4544,
        IDC_TEXT = 4552,
        IDC_UP = 4553,
        IDC_DOWN = 1009,
        IDC_DELETE = 1010,
        IDC_PICTURE = 4560
    };
    explicit TDQ3WizDefineMenuPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 721) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override { return TRUE; }
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void OnChoiceFocus(int nChoice);
    void OnChoiceEdited();
    void OnScreen(int nScreen);
    void OnMove(int nDelta);
    void OnDeleteChoice();
    void Refresh();

    int m_nChoice = -1;

private:
    void ReadChoices();
    void FillChoices();
    void UpdateButtons();
    bool Leave();
    bool m_bFilling = false;
};

class TDQ3WizAlarmOptionsPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_TEXT = 4565,
        IDC_ONE_ROW = 4562,
        IDC_TWO_ROWS = 4564,
        IDC_FOUR_ROWS = 1314,
        IDC_PREC_TEXT = 4569,
        IDC_SCREENS_FIRST = 1300,
        IDC_ALARMS_FIRST = 1307
    };
    explicit TDQ3WizAlarmOptionsPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 731) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    int m_bPrimary = 1;
};

class TDQ3WizAddLanguageSetPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_TEXT = 4554,
        IDC_SETS = 4555,
        IDC_COPY_LABEL = 4566,
        IDC_COPY = 4443,
        IDC_DELETE = 4440,
        IDC_NOTE = 4570,
        IDC_PRIMARY = 1182
    };
    static constexpr int kNewSet = 255;
    explicit TDQ3WizAddLanguageSetPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 710) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void FillSets();
    void OnSelChanged();
    void OnDelete();

private:
    void Commit();
};

// --- the first-generation TD Q3 (hardware version 0): its own chain of pages

class CTDQ3Languages : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_PROMPTS = 1759,
        IDC_CODEPAGES = 2533,
        IDC_DESCRIPTION = 2534
    };
    explicit CTDQ3Languages(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 323) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    void FillCodePages(bool bWithDoubleByte, int nSelected);
    void OnCodePageChanged();
};

class CTDQ3PropertyPage3 : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_PASSWORD = 1773,
        IDC_PW_LABEL = 1767,
        IDC_TOD_YES = 1769,
        IDC_TOD_NO = 1778,
        IDC_FORCE_YES = 1779,
        IDC_FORCE_NO = 1770,
        IDC_PW_YES = 1771,
        IDC_PW_NO = 1772
    };
    explicit CTDQ3PropertyPage3(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 324) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnPasswordRadio();
};

class CTDQ3FunctionKeysPage : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_BYTE = 1779,
        IDC_RATE = 1780,
        IDC_MODE = 3969
    };
    explicit CTDQ3FunctionKeysPage(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 325) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
};

class CTDQ3MessageLengthAndCount : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_COUNT = 1787,
        IDC_SHORT = 1784,
        IDC_LONG = 1785
    };
    explicit CTDQ3MessageLengthAndCount(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 326) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
};

class CTDQ3SpecifyAddresses : public TDQ3WizPage
{
public:
    enum : int
    {
        IDC_START = 1795,
        IDC_ENABLES = 1796,
        IDC_MESSAGES = 1797
    };
    explicit CTDQ3SpecifyAddresses(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 327) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void UpdateTexts();
};

// What the first-generation embedded data dialogs need of the message page they edit: the
// current message, the caret cell and the cells' item marks.
class CTDQ3EmbeddedDataHost
{
public:
    virtual ~CTDQ3EmbeddedDataHost() = default;
    virtual EX_TDQ3WizardConfiguration& HostConfig() = 0;
    virtual int MessageNumber() const = 0;
    virtual int Caret() const = 0;
    virtual void SetCaret(int nCell) = 0;
    // The message size in cells and the cells of a row.
    virtual int Size() const = 0;
    virtual int RowCells() const = 0;
    // The index of the item that covers the cell (-1 for none) and that item's start cell.
    virtual int ItemAt(int nCell) const = 0;
    virtual int ItemStartAt(int nCell) const = 0;
    // Marks the cell as part of the item (emptied, read-only) or frees it (emptied, editable).
    virtual void MarkCell(int nCell, int nItem, int nStart) = 0;
    virtual void FreeCell(int nCell) = 0;
};

// Embeds a value of V memory into a first-generation message: two header bytes then the value.
class CDialogSingleByteEmbeddedData : public CDialog
{
public:
    enum : int
    {
        IDC_NONE = 1322,
        IDC_WORD = 1528,
        IDC_DWORD = 1527,
        IDC_DATA_GROUP = 1529,
        IDC_SIGNED = 1318,
        IDC_UNSIGNED = 1312,
        IDC_REAL = 1305,
        IDC_DISPLAY_GROUP = 1530,
        IDC_DIGITS_LABEL = 1531,
        IDC_DIGITS = 1540,
        IDC_DIGITS_SPIN = 1541,
        IDC_ACKNOWLEDGE = 1537,
        IDC_EDIT = 1538,
        IDC_PASSWORD = 1539,
        IDC_AUTO = 3997,
        IDC_PW_LABEL = 1532,
        IDC_PW_TEXT = 1542,
        IDC_NOTIFY_LABEL = 1533,
        IDC_NOTIFY = 1535,
        IDC_ADDRESS_LABEL = 1534,
        IDC_ADDRESS = 1536,
        IDC_DELETE = 1206
    };
    explicit CDialogSingleByteEmbeddedData(CTDQ3EmbeddedDataHost& page) : CDialogSingleByteEmbeddedData(page, false) {}

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDataFormat(int nFormat);
    void OnEditAllowed();
    void OnPassword();
    void OnDelete();
    // The header byte of an item starting at the cell of the current message.
    int HeaderByte(int nCell) const;

protected:
    CDialogSingleByteEmbeddedData(CTDQ3EmbeddedDataHost& page, bool bDoubleByte);
    EX_TDQ3Message& Message();
    int CellsOf(int nFormat) const;

    CTDQ3EmbeddedDataHost& m_page;
    const bool m_bDoubleByte;
    EX_TDQ3EmbeddedData m_item;
    int m_nIndex = -1;
    bool m_bNew = true;
    bool m_bInitialised = false;
};

// The same dialog for the double-byte message page, where a cell is two bytes.
class CDialogMultiByteEmbeddedData : public CDialogSingleByteEmbeddedData
{
public:
    explicit CDialogMultiByteEmbeddedData(CTDQ3EmbeddedDataHost& page) : CDialogSingleByteEmbeddedData(page, true) {}
};

// A cell of the first-generation message pages: the keys that move or edit across cells go to
// the page first; the page says whether it took the key.
class CEditTrapArrowKeys : public QLineEdit
{
public:
    using Handler = std::function<bool(int nKey, Qt::KeyboardModifiers modifiers, const QString& text)>;
    CEditTrapArrowKeys(QWidget* parent, Handler handler) : QLineEdit(parent), m_handler(std::move(handler)) {}

protected:
    // The cell wants every key, Tab and Shift+Tab too: they move between the cells.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Handler m_handler;
};

// Internal states of the first-generation message pages: a text cursor outside its cell, an
// embedded value of a size class other than none, word and double word.
inline constexpr LONG SC_TD_CURSOR_OUTSIDE_CELL = static_cast<LONG>(0xE0000AF0u);
inline constexpr LONG SC_TD_BAD_DATA_FORMAT = static_cast<LONG>(0xE0000AF2u);

// What the first-generation message pages share: the current message, the caret cell, the edit
// mode, the caret's moves by the arrow keys and Tab, the addresses the display uses, the
// navigation between the messages and the copy buffer.
class CTDQ3EditorPage : public TDQ3WizPage, public CTDQ3EmbeddedDataHost
{
public:
    // The ids of the controls each page has under its own ids.
    struct ControlIds
    {
        int nCaption, nCount, nStartLabel, nStart, nEnableLabel, nEnable, nAckLabel, nAck, nMode;
        int nData, nCopy, nPaste, nGoTo, nGoToNumber, nGoToSpin, nPrevious, nNext, nNavigation;
    };
    // A page of its template, its controls' ids, the bytes a cell holds and the help the
    // project components page gets from it.
    CTDQ3EditorPage(CTDQ3WizardSheet& sheet, UINT nIDTemplate, const ControlIds& ids, int nBytesPerCell,
                    DWORD dwComponentsHelp)
        : TDQ3WizPage(sheet, nIDTemplate), m_ids(ids), m_nBytesPerCell(nBytesPerCell),
          m_dwComponentsHelp(dwComponentsHelp)
    {
    }
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;

    // The cells of the current message from and into the configuration; loading puts the
    // caret on cell 0.
    virtual void LoadCells() = 0;
    virtual void StoreCells() = 0;
    virtual void OnEmbeddedData() = 0;
    void Go(int nMessage);
    // The acknowledgement notification bit of the current message, when it has one.
    void UpdateAckBit();
    // The edit mode's indicator.
    void ShowEditMode();
    void OnLeft();
    void OnRight();
    void OnUp();
    void OnDown();
    void OnEscape();
    void ToggleEditMode();
    bool IsInsertMode() const { return m_bInsert; }
    // Tab to the next cell (from the last one to the embedded data button), Shift+Tab to the
    // previous one (from the first one to the sheet's Cancel button).
    void OnTab(bool bBack);
    // The keys both pages take alike: Up, Down, Escape, Insert, Tab and Shift+Tab; false for
    // any other.
    bool OnMoveKey(int nKey, Qt::KeyboardModifiers modifiers);
    // The go-to number kept within 1 and the number of messages.
    void LimitGoTo();
    // The go-to spin: the number moves by one within 1 and the number of messages.
    void SpinGoTo(int nDelta);
    // Paste: the copied message replaces the current one; a 20-character message drops the
    // copy's items from the cut cell (its size) on, and with each the cells from there on.
    void Paste();

    EX_TDQ3WizardConfiguration& HostConfig() override { return Config(); }
    int MessageNumber() const override { return m_nMessage; }
    int Caret() const override { return m_nCaret; }

    int m_nMessage = 1;
    int m_nCaret = 0;
    int m_nGoTo = 1;
    bool m_bInsert = false;
    std::unique_ptr<EX_TDQ3Message> m_pCopy;

    // A key in a cell; false for the keys the cell handles itself.
    virtual bool OnCellKey(int nKey, Qt::KeyboardModifiers modifiers, const QString& text) = 0;

protected:
    // The page's layout down to the cells: the count text, the caption and the cells in their
    // rows (the text limit and width of a cell given).
    QVBoxLayout* AddCells(QDialog* pDialog, int nFirstCell, int nCells, int nMaxLength, int nWidth);
    // Under the cells: the addresses, the edit mode, the embedded data, copy and paste buttons
    // and the navigation group, with their handlers.
    void AddMessageControls(QDialog* pDialog, QVBoxLayout* pOuter);
    // The current message's number, its addresses and the navigation buttons' state.
    void ShowMessagePlace();
    EX_TDQ3Message& Message();

    const ControlIds m_ids;
    const int m_nBytesPerCell;
    const DWORD m_dwComponentsHelp;
};

// The messages of the first-generation display, typed cell by cell in rows of 20.
class CTDQ3SingleByteEditorPage : public CTDQ3EditorPage
{
public:
    enum : int
    {
        IDC_CELL0 = 1816,
        IDC_CAPTION = 1800,
        IDC_COUNT_TEXT = 1799,
        IDC_START_LABEL = 1809,
        IDC_ENABLE_LABEL = 1810,
        IDC_ACK_LABEL = 1811,
        IDC_START = 1856,
        IDC_ENABLE = 1857,
        IDC_ACK = 1858,
        IDC_MODE = 1859,
        IDC_COPY = 1009,
        IDC_PASTE = 3324,
        IDC_PREVIOUS = 3323,
        IDC_NEXT = 1815,
        IDC_DATA = 1813,
        IDC_GOTO = 3047,
        IDC_GOTO_NUMBER = 3048,
        IDC_GOTO_SPIN = 1676,
        IDC_NAVIGATION = 1675
    };
    static constexpr int kCells = 40;
    explicit CTDQ3SingleByteEditorPage(CTDQ3WizardSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    void LoadCells() override;
    void StoreCells() override;
    int Size() const override;
    void OnEmbeddedData() override;

    void SetCaret(int nCell) override;
    int RowCells() const override { return 20; }
    int ItemAt(int nCell) const override { return m_items[static_cast<std::size_t>(nCell)]; }
    int ItemStartAt(int nCell) const override { return m_starts[static_cast<std::size_t>(nCell)]; }
    void MarkCell(int nCell, int nItem, int nStart) override;
    void FreeCell(int nCell) override;

    bool OnCellKey(int nKey, Qt::KeyboardModifiers modifiers, const QString& text) override;

    std::array<int, kCells> m_items{};
    std::array<int, kCells> m_starts{};

private:
    // Moves the cell's text, state and item mark to another cell (an item's start moves along).
    void MoveCell(int nFrom, int nTo);
    void ShiftLeft(int nFrom);
    void AfterChange();
};

// The messages of the first-generation display in a double-byte code page: two bytes a cell,
// rows of 10 cells.
class CTDQ3MultiByteEditorPage : public CTDQ3EditorPage
{
public:
    enum : int
    {
        IDC_CELL0 = 1004,
        IDC_CAPTION = 2545,
        IDC_COUNT_TEXT = 2544,
        IDC_START_LABEL = 2546,
        IDC_ENABLE_LABEL = 2547,
        IDC_ACK_LABEL = 2548,
        IDC_START = 2551,
        IDC_ENABLE = 2549,
        IDC_ACK = 2550,
        IDC_MODE = 2552,
        IDC_DATA = 2535,
        IDC_COPY = 1024,
        IDC_PASTE = 3331,
        IDC_GOTO = 3326,
        IDC_GOTO_NUMBER = 3327,
        IDC_GOTO_SPIN = 3328,
        IDC_PREVIOUS = 3329,
        IDC_NEXT = 3330,
        IDC_NAVIGATION = 3325
    };
    static constexpr int kCells = 20;
    static constexpr int kRowCells = 10;
    explicit CTDQ3MultiByteEditorPage(CTDQ3WizardSheet& sheet);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void LoadCells() override;
    void StoreCells() override;
    int Size() const override;
    void OnEmbeddedData() override;
    // The text cursor's byte in the caret cell (0 or 1; 2 after the cell's last byte).
    int BytePos() const;

    void SetCaret(int nCell) override;
    int RowCells() const override { return kRowCells; }
    int ItemAt(int nCell) const override { return m_items[static_cast<std::size_t>(nCell)]; }
    int ItemStartAt(int nCell) const override { return m_starts[static_cast<std::size_t>(nCell)]; }
    void MarkCell(int nCell, int nItem, int nStart) override;
    void FreeCell(int nCell) override;

    bool OnCellKey(int nKey, Qt::KeyboardModifiers modifiers, const QString& text) override;

    std::array<int, kCells> m_items{};
    std::array<int, kCells> m_starts{};

private:
    // The cells show the current message again with the caret at the cell and text cursor
    // given; a value of an unknown size class is reported when the message is loaded.
    void ShowMessage(int nCaret, int nBytePos, bool bReport = false);
    void PlaceCaret(int nCell, int nBytePos);
    // Runs a model edit of the message's text with its items measured in cells (the message
    // keeps their widths in bytes).
    int EditText(const std::function<int(EX_TDQ3Message&)>& edit);
    // The texts the cells were loaded with: a cell whose text is unchanged is not written back.
    std::array<CString, kCells> m_loaded;
    int m_nPendingLead = 0;
};

class CTDQ3WizardSheet : public CWizardSheetBase
{
public:
    explicit CTDQ3WizardSheet(const CString& caption = CString(), CWnd* pParent = nullptr);
    ~CTDQ3WizardSheet() override;

    BOOL OnInitDialog() override;
    int LoadConfiguration(int nIndex) override { return ReadStartConfiguration(nIndex); }
    // Reads the stored configuration the start index names; false after a failed read.
    int ReadStartConfiguration(int nIndex);
    // The page a chosen configuration, or the sheet itself, starts on: the model page.
    CPropertyPage* GetStartPage() { return &m_Version; }
    // A stored configuration that does not read leaves the wizard on its introduction page.
    int StartWizard() override;
    CPropertyPage* GetConfigurationPage() override { return GetStartPage(); }
    CPropertyPage* GetChoicePage() override { return GetStartPage(); }

    EX_TDQ3WizardConfiguration& GetDisplay() { return m_Config; }
    // The configuration the launcher stores: the common part with the display written into it.
    PdTextDisplayConfiguration& GetConfiguration();
    PdTextDisplayConfiguration& Common() { return m_Common; }
    EXTDQ3ConfigReferenceArray& References() { return m_References; }

    // The display's size now and the size recorded as its memory requirement.
    void SaveCurrentMemoryRequirements() { m_nSavedSize = m_Config.CalculateConfigSize(); }
    int SavedSize() const { return m_nSavedSize; }
    bool ConfigSizeHasGrown() const { return m_nSavedSize > 0 && m_Config.CalculateConfigSize() > m_nSavedSize; }
    // Suggests the component names after the display's starting offset.
    void SuggestNames();
    // Reads a stored configuration into the sheet; the status of the read.
    long ReadConfiguration(const EXTDQ3ConfigReference& reference);
    // The display model's name.
    CString Model() const { return m_Config.GetModelString(); }
    // Step 3 is offered to versions 1, 2, 4 and 5 that use alarms or the operator menu.
    bool LanguageStepAllowed() const;
    // Steps 0 to 2 shown, step 3 when allowed.
    void ShowSteps();
    // The body of the step completion page for steps 0 to 2.
    CString StepBody() const;
    // The wizard title of the display (with its name when it is stored).
    CString Title() const;

    int m_bExistingConfigs = 0;

    TDQ3WizIntroductionPage m_Intro;
    TDQ3WizSelectVersionPage m_Version;
    TDQ3WizEnableMenusPage m_Menus;
    TDQ3WizLocalizeDisplayPage m_Localize;
    TDWizSelectFontPage m_Font;
    TDQ3WizConfigureButtons m_Buttons;
    TDQ3WizAllocateConfigPage m_Allocate;
    TDQ3WizProjectComponentsPage m_Components;
    TDQ3WizConfigCompletePage m_Complete;
    TDQ3WizMenuIntroPage m_MenuIntro;
    TDQ3WizDefineMenuPage m_DefineMenu;
    TDQ3WizAlarmsIntroPage m_AlarmsIntro;
    TDQ3WizAlarmOptionsPage m_AlarmOptions;
    TDQ3WizLanguageSetsIntroPage m_LanguageIntro;
    TDQ3WizAddLanguageSetPage m_AddLanguage;
    CTDQ3Languages m_Languages;
    CTDQ3PropertyPage3 m_Password;
    CTDQ3FunctionKeysPage m_FunctionKeys;
    CTDQ3MessageLengthAndCount m_MessageCount;
    CTDQ3SpecifyAddresses m_Addresses;
    CTDQ3SingleByteEditorPage m_SingleByte;
    CTDQ3MultiByteEditorPage m_MultiByte;

private:
    PdTextDisplayConfiguration m_Common;
    EX_TDQ3WizardConfiguration m_Config;
    EXTDQ3ConfigReferenceArray m_References;
    int m_nSavedSize = 0;
};

// --- message editors

class TDBaseMessageEditorDlg;

// One character cell of a message: its keys go to the editor.
class TDQ3CharEdit;

// The display's front panel behind the cells: the model's picture, or the custom keypad the
// configuration draws.
class TDKeyboardPreviewPane;

class TDBaseMessageEditorDlg : public CHeaderDlg
{
public:
    enum : int
    {
        IDC_CAPTION = 3130,
        IDC_DATA = 3068,
        IDC_CUT = 4546,
        IDC_COPY = 4445,
        IDC_PASTE = 4446,
        IDC_DELETE = 3129,
        IDC_PICTURE = 4599,
        IDC_CELL0 = 4447,
        IDC_NAME_LABEL = 3927,
        IDC_NAME = 3928,
        IDC_ACK_LABEL = 4543,
        IDC_ACK_NAME = 1201,
        IDC_FLAG = 1537,
        IDC_MODE = 4544,
        IDC_FONTS = 4614,
        IDC_GOTO_LIST = 4597,
        IDC_GOTO = 4598,
        IDC_PREVIOUS = 2537,
        IDC_NEXT = 2536,
        IDC_OK = 4545,
        IDC_CANCEL = 2686
    };
    static constexpr int kCells = 96;
    // The icon buttons in the order of their icon values 7937 to 7947.
    static constexpr std::array<int, 11> kIconButtons = {4592, 4586, 4587, 4585, 4594, 4589,
                                                         4595, 4590, 4593, 4588, 4591};

    TDBaseMessageEditorDlg(EX_TDQ3WizardConfiguration& config, const EXTDLanguageSetArray& sets, CWnd* pParent);
    ~TDBaseMessageEditorDlg() override;

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;

    // The edited copy of the language sets, which the caller takes after IDOK.
    EXTDLanguageSetArray& GetLanguageSets() { return *m_pSets; }
    void SetPropagate(bool bPropagate) { m_bPropagate = bPropagate; }
    bool GetPropagate() const { return m_bPropagate; }
    int GetCaret() const { return m_nCaret; }
    int GetEditMode() const { return m_nEditMode; }
    int GetCharsPerCell() const { return m_nCharsPerCell; }
    bool IsPrimary() const { return m_pSets->IsCurrentLanguageSetPrimary(); }
    EX_TDQ3WizardConfiguration& Configuration() { return m_config; }

    virtual bool CommitMessage() = 0;
    virtual EX_TDQ3Message* GetCurrentMessage() = 0;
    virtual bool CanInsertDataInCaretRow();
    virtual int GetRowsPerMessage() = 0;
    virtual int GetActualRows() = 0;
    virtual int GetActualCells() = 0;
    virtual bool IsAlarmEditor() const = 0;
    virtual int GetMaxCells();
    virtual void RefreshMessage(int nCaret);

    void LayoutCells();
    void EnableEditing(bool bMessage);
    void UpdateCaretControls();
    void MoveCaret(int nDelta);
    bool IsSymbolUniqueInLanguageSet(const CString& name);
    void MakePastedSymbolsUnique(EX_TDQ3Message& message);

    // The keys of a cell (the editor's own key handling); true when the key was taken.
    bool HandleKey(int nKey, bool bShift, const QString& text);
    void OnCellFocus(int nCell);
    QLineEdit* Cell(int i) const;
    TDKeyboardPreviewPane* Preview() const { return m_pPreview; }

protected:
    virtual void OnPrevious() {}
    virtual void OnNext() {}
    virtual void OnGoTo() {}
    virtual void OnCutMessage() = 0;
    virtual void OnCopyMessage() = 0;
    virtual void OnPasteMessage() = 0;
    virtual void OnDeleteMessage() = 0;
    void OnIcon(int nIconValue);
    // Each icon button shows whether the caret's cell holds its icon.
    void UpdateIconButtons();
    void OnInsertData();
    void OnFonts();
    void OnOkButton();
    void ShowMode();
    void PlaceCaret(int nCell, int nBytePos);
    // Yes/No question with the text of the id; true on Yes.
    bool Ask(UINT nTextId);
    bool AskText(const CString& text);
    void Warn(const CString& text);
    // A symbol name checked as the alarm editor and the data dialog check them; on failure
    // the message is shown and false returned.
    bool CheckSymbol(CString& name, bool bCompareStored, const CString& stored);

    EX_TDQ3WizardConfiguration& m_config;
    std::unique_ptr<EXTDLanguageSetArray> m_pSets;
    int m_nCaret = -1;
    int m_nCharsPerCell = 1;
    int m_nEditMode = TD_EDIT_INSERT;
    int m_nPendingLead = 0;
    bool m_bPropagate = false;
    bool m_bCellHasFocus = false;
    DWORD m_dwHelpId = 0;
    TDKeyboardPreviewPane* m_pPreview = nullptr;
    std::array<QLineEdit*, kCells> m_cells{};
    QWidget* m_pDialogWidget = nullptr;
};

class TDQ3AlarmEditorDlg : public TDBaseMessageEditorDlg
{
public:
    TDQ3AlarmEditorDlg(EX_TDQ3WizardConfiguration& config, const EXTDLanguageSetArray& sets, CWnd* pParent);
    BOOL OnInitDialog() override;

    bool CommitMessage() override;
    EX_TDQ3Message* GetCurrentMessage() override;
    int GetRowsPerMessage() override;
    int GetActualRows() override;
    int GetActualCells() override;
    bool IsAlarmEditor() const override { return true; }
    void RefreshMessage(int nCaret) override;

    int CurrentAlarm() const { return m_nAlarm; }
    void OnAckClicked();

protected:
    void OnPrevious() override;
    void OnNext() override;
    void OnGoTo() override;
    void OnCutMessage() override;
    void OnCopyMessage() override;
    void OnPasteMessage() override;
    void OnDeleteMessage() override;

private:
    void UpdateAlarmControls();
    int m_nAlarm = -1;
};

class TDScreenEditorDlg : public TDBaseMessageEditorDlg
{
public:
    TDScreenEditorDlg(EX_TDQ3WizardConfiguration& config, const EXTDLanguageSetArray& sets, int nChoice, int nScreen,
                      CWnd* pParent);
    BOOL OnInitDialog() override;

    bool CommitMessage() override;
    EX_TDQ3Message* GetCurrentMessage() override;
    int GetRowsPerMessage() override;
    int GetActualRows() override;
    int GetActualCells() override;
    bool IsAlarmEditor() const override { return false; }
    void RefreshMessage(int nCaret) override;

protected:
    void OnCutMessage() override;
    void OnCopyMessage() override;
    void OnPasteMessage() override;
    void OnDeleteMessage() override;

private:
    int m_nChoice;
    int m_nScreen;
};

// The fonts of a message's rows: one per row of a screen, or one for every row of an alarm.
class TDQ5MessageFontsDlg : public CHeaderDlg
{
public:
    enum : int
    {
        IDC_GROUP = 4616,
        IDC_LARGE = 1300,
        IDC_SMALL = 1307
    };
    static constexpr std::array<int, 4> kLists = {4618, 4622, 4623, 4624};
    static constexpr std::array<int, 4> kLabels = {4617, 4619, 4620, 4621};

    TDQ5MessageFontsDlg(const EX_TDQ3Message& message, EX_TDQ3WizardConfiguration& config, DWORD dwHelpId, bool bAlarm,
                        CWnd* pParent);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    int GetFontForRow(int nRow) const { return m_fonts[static_cast<std::size_t>(nRow)]; }
    void OnListChanged(int nRow);
    // Rows that a large row above covers cannot be set.
    void ApplyRowRule();

private:
    EX_TDQ3Message m_message;
    EX_TDQ3WizardConfiguration& m_config;
    bool m_bAlarm;
    std::array<int, 4> m_fonts{};
};

// Places a value of V memory in a message, or edits one already there.
class InsertPLCDataDlg : public CHeaderDlg
{
public:
    enum : int
    {
        IDC_ADDRESS_LABEL = 3148,
        IDC_ADDRESS = 3195,
        IDC_FORMAT_LABEL = 3149,
        IDC_FORMAT = 2973,
        IDC_DIGITS_LABEL = 3096,
        IDC_DIGITS = 2996,
        IDC_EDIT = 1182,
        IDC_PASSWORD = 4547,
        IDC_AUTO = 3997,
        IDC_NAME_LABEL = 4548,
        IDC_NAME = 1001
    };
    InsertPLCDataDlg(const EX_TDQ3Message& message, EX_TDQ3WizardConfiguration& config, int nCaret, DWORD dwHelpId,
                     TDBaseMessageEditorDlg& editor);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    const EX_TDQ3Message& GetMessage() const { return m_message; }
    int GetCaret() const { return m_nCaret; }
    void OnEditClicked();
    // Validates the address text into the item; false (and, when reporting, the message shown)
    // for an address that is not a byte, word or double word of V memory.
    bool ValidateAddress(bool bReport);
    void FillFormats();

private:
    EX_TDQ3Message m_message;
    EX_TDQ3WizardConfiguration& m_config;
    TDBaseMessageEditorDlg& m_editor;
    EX_TDQ3EmbeddedData m_item;
    int m_nIndex = -1;
    int m_nCaret;
    bool m_bAddressValid = true;
    bool m_bRefused = false;
};
