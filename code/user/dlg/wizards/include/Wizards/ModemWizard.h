// The modem module wizard: one modem expansion module (its position and command byte, its
// password, protocol, messaging and peer-to-peer transfers, callback, dialing, the version 1.1
// features and the V-memory block of its configuration), or the remote modems and the
// intelligent cable that the programming device dials through. With the paging setup sheet
// (messages, peer transfers and their phone numbers), the callback setup and the dialogs
// they open.
#pragma once

#include <Sheets/PdWizardSheet.h>
#include <Wizards/CInsertData.h>
#include <Wizards/PdModuleWizardPage.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/sysblock/EXRemoteModemConfig.h>

#include <ui/controls/CDialog.h>

#include <vector>

// Declares the dialogs that collect the settings of a modem module or a remote modem and hold them
// until they are stored. CModemWizardDlg owns the configuration and its pages by value; each page
// has a reference back to the sheet, so the pages pass data on through the sheet's m_Config and
// not to one another. The paging, callback and command sheets opened from them take their input by
// constant reference and edit members of their own. Whoever opens one has to copy the public
// members back after it closes, or the edits are lost with the sheet. The small property dialogs
// work the same way on a single entry.
class CModemWizardDlg;
class CRegDeclKey;
class QListWidget;

// The characters a modem dials: phone numbers, pager ids and most passwords use these only.
inline constexpr const char* kModemDialCharacters = "0123456789*#ABCD!,@$()W&-";
// The list above holds no blank, no plus sign and no lower-case letter: "9W555-0100" is made of
// its characters, "+1 555" is not.
bool ModemIsDialString(const CString& text);
// The phone book's entries of one category (2 callback, 3 paging, 4 peer-to-peer).
std::vector<EXPagingPhoneNumber> ModemReadPhoneBook(LONG nCategory);
// A description as one line: each CR LF pair becomes one blank.
CString ModemOneLine(const CString& text);

using CModemWizPage = PdModuleWizardPage<CModemWizardDlg>;

class CModemInitialPage : public CModemWizPage
{
public:
    // The enum is unscoped and inside the class, so its names convert to int without a cast and
    // each page can have its own IDC_INTRO. The numbers are unique only within one dialog: 1201 is
    // the verify field of the password page, the rings field of the version 1.1 page and the pager
    // field of the number properties. A control therefore has to be looked up on its own page.
    enum : int
    {
        IDC_INTRO = 3178,
        IDC_REMOTE_TEXT = 3179,
        IDC_REMOTE = 2965,
        IDC_MODULE_TEXT = 3180,
        IDC_MODULE = 2964,
        IDC_HINT = 2826
    };
    explicit CModemInitialPage(CModemWizardDlg& sheet) : CModemWizPage(sheet, 494) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // In the MFC convention whose signature this follows, 0 goes on to the next page, -1 stays on
    // this one and another value names the page to go to. Back is not overridden here, so it keeps
    // the behaviour of the base page.
    LRESULT OnWizardNext() override;
};

class CModemExistingConfigList : public PdWizardStoredConfigListPage
{
public:
    explicit CModemExistingConfigList(CModemWizardDlg& sheet);
};

// The base is not the template behind CModemWizPage, so this page keeps its own reference to the
// sheet in m_sheet, as the module position and address pages do.
class CModemModuleExistingConfig : public PdWizardStoredConfigPage
{
public:
    explicit CModemModuleExistingConfig(CModemWizardDlg& sheet);
    LRESULT OnWizardNext() override;

private:
    // Bound once in the constructor and impossible to rebind. The page is itself a member of that
    // sheet, so the reference stays good for the page's whole life.
    CModemWizardDlg& m_sheet;
};

class CModemModuleConnection : public PdWizardModulePositionPage
{
public:
    explicit CModemModuleConnection(CModemWizardDlg& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    // Starts at 1, so the first pass through the page finds the load still to be done. It is
    // public and a plain int, so code outside the page can set it again.
    int m_bLoadNeeded = 1;

private:
    CModemWizardDlg& m_sheet;
};

class CModemModulePassword : public CModemWizPage
{
public:
    enum : int
    {
        IDC_INTRO = 3059,
        IDC_TEXT1 = 3176,
        IDC_TEXT2 = 3177,
        IDC_ENABLE = 3060,
        IDC_PASSWORD_LABEL = 2578,
        IDC_VERIFY_LABEL = 2579,
        IDC_PASSWORD = 2580,
        IDC_VERIFY = 1201
    };
    explicit CModemModulePassword(CModemWizardDlg& sheet) : CModemWizPage(sheet, 515) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // An ordinary method and no override: the framework does not call it by its name, so it runs
    // only where it is connected to the check box or called directly.
    void OnEnableClicked();

private:
    void EnableFields(bool bOn);
};

class CModemModuleModbus : public CModemWizPage
{
public:
    enum : int
    {
        IDC_INTRO = 3173,
        IDC_MODBUS = 3117,
        IDC_TARVIC = 3118,
        IDC_NOTE = 3172
    };
    explicit CModemModuleModbus(CModemWizardDlg& sheet) : CModemWizPage(sheet, 524) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};

// Two separate features share this page, each with its own check box and setup button. Both setups
// use the one class CPagingSetupSheet and differ in the mode given to its constructor.
class CModemModulePaging : public CModemWizPage
{
public:
    enum : int
    {
        IDC_MESSAGING_TEXT = 2969,
        IDC_MESSAGING_INTRO = 3174,
        IDC_MESSAGING = 2972,
        IDC_MESSAGING_SETUP = 3057,
        IDC_PEER_TEXT = 3302,
        IDC_PEER_INTRO = 3303,
        IDC_PEER = 2973,
        IDC_PEER_SETUP = 3301
    };
    explicit CModemModulePaging(CModemWizardDlg& sheet) : CModemWizPage(sheet, 496) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // The messages are mode 2 of CPagingSetupSheet and the peer transfers are mode 1. The sheet
    // gets the configuration as a constant reference, so its vectors must be copied back here if
    // the edits are to count.
    void OnMessagingSetup();
    void OnPeerSetup();

private:
    // Unlike EnableButtons it gives a result, so a caller can stay on the page when the answer is
    // false.
    bool Check();
    void EnableButtons();
};

class CModemModuleCallback : public CModemWizPage
{
public:
    enum : int
    {
        IDC_INTRO = 3175,
        IDC_TEXT = 2970,
        IDC_CALLBACK = 2975,
        IDC_SETUP = 3058
    };
    explicit CModemModuleCallback(CModemWizardDlg& sheet) : CModemWizPage(sheet, 530) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // CCallbackSetupSheet cannot write to the configuration it is given. Its result is the pair
    // m_Numbers and m_bAnyNumber, and both have to be taken over together.
    void OnSetup();

private:
    bool Check();
};

// In spite of the class name, the fields here are the dialing type, the number of attempts and the
// blind dialing option, and the sheet calls the page m_Dialing. The V-memory block belongs to
// CModemModuleAddresses.
class CModemModuleConfigBlock : public CModemWizPage
{
public:
    enum : int
    {
        IDC_TYPE_LABEL = 3056,
        IDC_TYPE = 2983,
        IDC_ATTEMPTS_LABEL = 2979,
        IDC_ATTEMPTS = 2976,
        IDC_ATTEMPTS_SPIN = 2977,
        IDC_ATTEMPTS_TEXT = 2968,
        IDC_BLIND_TEXT = 3621,
        IDC_BLIND = 3622,
        IDC_DESCRIPTION = 3088
    };
    explicit CModemModuleConfigBlock(CModemWizardDlg& sheet) : CModemWizPage(sheet, 498) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // In MFC's convention this runs when the page is about to lose the activation, and FALSE keeps
    // it active. It is a separate hook from Back and Next, so a check put here is not tied to one
    // direction.
    BOOL OnKillActive() override;
    // The description's argument by the features on (12908, 12910, 12909 or empty).
    static CString DescriptionArgument(const EX_EMQ2WizardConfiguration& c);
};

class CModemModuleV11Features : public CModemWizPage
{
public:
    enum : int
    {
        IDC_INTRO = 4628,
        IDC_ENABLE = 1182,
        IDC_RINGS_TEXT = 4627,
        IDC_RINGS_LABEL = 4629,
        IDC_RINGS = 1201,
        IDC_ADDRESS_TEXT = 4623,
        IDC_ADDRESS_LABEL = 4625,
        IDC_ADDRESS = 4624
    };
    explicit CModemModuleV11Features(CModemWizardDlg& sheet) : CModemWizPage(sheet, 866) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    BOOL OnKillActive() override;
    void OnEnableClicked();

private:
    // Returns nothing, so it cannot refuse a field: text that is present but wrong needs a check
    // elsewhere.
    void DefaultEmptyFields();
};

class CModemModuleAddresses : public PdWizardAllocateConfigTablePage
{
public:
    explicit CModemModuleAddresses(CModemWizardDlg& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    CModemWizardDlg& m_sheet;
};

class CModemModuleCodegen : public CModemWizPage
{
public:
    enum : int
    {
        IDC_GROUP = 3459,
        IDC_TEXT = 2794,
        IDC_LABEL = 2729,
        IDC_PREFIX = 2725,
        IDC_BYTE = 2726,
        IDC_SPIN = 2727
    };
    explicit CModemModuleCodegen(CModemWizardDlg& sheet) : CModemWizPage(sheet, 517) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    // A size is never negative, so -1 can be told apart from a real size of 0 bytes. Code that
    // computes with this value must have replaced the -1 first.
    int m_nQMemBytes = -1;

private:
    bool Check();
};

// The remote modems and the intelligent cable: lists from the settings, user-defined ones
// deleted, and the chosen one programmed into the device on the port.
class CModemCellularType : public CModemWizPage
{
public:
    enum : int
    {
        IDC_TEXT1 = 3537,
        IDC_TEXT2 = 3146,
        IDC_CONFIGS = 3006,
        IDC_NEW = 3538,
        IDC_DELETE = 3539,
        IDC_COMMANDS = 3008,
        IDC_TEXT3 = 3536,
        IDC_INSTRUCTION = 3540,
        IDC_PROGRAM = 3014,
        IDC_TEXT4 = 3144,
        IDC_TEN_BIT = 1300,
        IDC_ELEVEN_BIT = 1307,
        IDC_STATUS = 3038
    };
    explicit CModemCellularType(CModemWizardDlg& sheet);
    ~CModemCellularType() override;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // This page ends the remote modem branch: it handles Back, Finish and Cancel and overrides no
    // Next.
    BOOL OnWizardFinish() override;
    // The user-defined list is edited in m_User while the page is open, so Cancel can meet changes
    // that are not written yet. By MFC's convention, FALSE keeps the wizard open.
    BOOL OnQueryCancel() override;

    void OnSelChange();
    void OnNew();
    void OnDelete();
    void OnCommands();
    void OnProgram();
    // The keys of the standard, user-defined and cable configurations (tests may set others).
    static void SetKeys(CRegDeclKey* pStandard, CRegDeclKey* pUser, CRegDeclKey* pCable);
    // The keys are reached through static functions, so they belong to no single page object: what
    // SetKeys puts in place holds for every later user in the process until it is called again. A
    // test that sets its own keys has to put the former ones back.
    static CRegDeclKey* StandardKey();
    static CRegDeclKey* UserKey();
    static CRegDeclKey* CableKey();
    // Writes the user-defined list as "Modem0", "Modem1", ...; false when a key fails.
    bool SaveUserList();

    std::vector<EXRemoteModemConfig> m_Standard;
    std::vector<EXRemoteModemConfig> m_User;
    std::vector<EXRemoteModemConfig> m_Cable;
    // An int used as a flag, 0 while nothing has changed since the page was made. Code that adds,
    // deletes or edits an entry of m_User has to set it, as the vector itself gives no sign of a
    // change.
    int m_bModified = 0;
    int m_nComPort = 1;
    int m_nBaudRate = 0;

private:
    // Takes the same kind of number that SelectedData returns, so a selection can be read before
    // the list is filled again and restored afterwards.
    void Fill(int nSelectData);
    int SelectedData() const;
    // Gives a pointer and not a copy, so writing through it changes the stored entry. Ask for it
    // again after a list has grown, shrunk or been read anew: the elements of a std::vector may
    // move then, and an older pointer is no longer valid.
    EXRemoteModemConfig* Selected();
};

// A new user-defined remote modem configuration: its name, empty or as a copy of another.
class PdNewModemConfigDlg : public CDialog
{
public:
    enum : int
    {
        IDC_NAME_LABEL = 3541,
        IDC_NAME = 3542,
        IDC_COPY = 3543,
        IDC_CONFIGS = 2823
    };
    // The user list comes first and the standard list second. Both have the same type, so the
    // compiler does not notice when they are swapped.
    PdNewModemConfigDlg(const std::vector<EXRemoteModemConfig>& user, const std::vector<EXRemoteModemConfig>& standard,
                        CWnd* pParent = nullptr);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The result of the dialog, an object of its own. The dialog holds the two lists as constants
    // and cannot add to them, so the caller has to append this entry itself.
    EXRemoteModemConfig m_Config;

private:
    // A reference and not a copy: the caller's vector must outlive the dialog and must not be a
    // temporary.
    const std::vector<EXRemoteModemConfig>& m_User;
    const std::vector<EXRemoteModemConfig>& m_Standard;
};

// The command strings of one remote modem configuration, on four tabs.
class CModemCommandsSheet;
// A page driven by a table: each Field describes one row, and the shared methods handle every row
// alike. The four derived classes add nothing but a constructor that supplies the template and the
// table, so a further command string needs one more Field there and no new method.
class CModemCommandPage : public PdWizardPage
{
public:
    struct Field
    {
        int nLabelId;
        UINT nTextId;
        int nEditId;
        // A pointer to member names a string of the type EXRemoteModemConfig and not of one
        // object. It has to be combined with an object at the time of use, as in
        // m_sheet.m_Config.*field.pValue, so the same table serves any configuration.
        CString EXRemoteModemConfig::*pValue;
        int nMaxLength;
    };
    // The table is taken by value and then moved into m_Fields, so a derived class can pass a
    // temporary list without a second copy. The member is public, but the rows have to stay as
    // they are once the controls have been made from them.
    CModemCommandPage(CModemCommandsSheet& sheet, UINT nIDTemplate, std::vector<Field> fields)
        : PdWizardPage(nIDTemplate, 0), m_sheet(sheet), m_Fields(std::move(fields))
    {
    }
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    // The sheet is only declared at this point, which is enough for a reference. Its definition
    // must come later because it contains the four pages by value, so methods that use its members
    // cannot be written inline here.
    CModemCommandsSheet& m_sheet;
    std::vector<Field> m_Fields;
};

// The four tabs: control, cell phone, communications and optional commands.
class CModemCommandControl : public CModemCommandPage
{
public:
    explicit CModemCommandControl(CModemCommandsSheet& sheet);
};
class CModemCommandCellPhone : public CModemCommandPage
{
public:
    explicit CModemCommandCellPhone(CModemCommandsSheet& sheet);
};
class CModemCommandCommunications : public CModemCommandPage
{
public:
    explicit CModemCommandCommunications(CModemCommandsSheet& sheet);
};
class CModemCommandOptional : public CModemCommandPage
{
public:
    explicit CModemCommandOptional(CModemCommandsSheet& sheet);
};

class CModemCommandsSheet : public PdWizardSheet
{
public:
    // The configuration comes in as a constant and m_Config is the sheet's own object, so the
    // caller's one stays unchanged until m_Config is copied back.
    CModemCommandsSheet(const CString& caption, const EXRemoteModemConfig& config, int bEditable,
                        CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    EXRemoteModemConfig m_Config;
    // It has no default value, so the constructor must set it. It is declared before the pages and
    // is therefore initialised before they are constructed.
    int m_bEditable;
    CModemCommandControl m_Control;
    CModemCommandCellPhone m_CellPhone;
    CModemCommandCommunications m_Communications;
    CModemCommandOptional m_Optional;
};

// The intelligent cable's settings: its mode, the Freeport line and the AT commands for the
// modem behind it, with the picture of its switches.
class CBrightCmdDlg : public CDialog
{
public:
    enum : int
    {
        IDC_MODE_GROUP = 3962,
        IDC_MULTI_MASTER = 3963,
        IDC_FREEPORT = 3964,
        IDC_PARAMETERS = 3950,
        IDC_BAUD_LABEL = 3954,
        IDC_BAUD = 3951,
        IDC_BITS_LABEL = 3955,
        IDC_BITS = 3952,
        IDC_PARITY_LABEL = 3956,
        IDC_PARITY = 3953,
        IDC_AT_GROUP = 3957,
        IDC_GENERAL_LABEL = 3959,
        IDC_GENERAL = 3958,
        IDC_CELL_LABEL = 3961,
        IDC_CELL = 3960,
        IDC_PICTURE = 3965
    };
    explicit CBrightCmdDlg(CWnd* pParent = nullptr);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnModeChanged();
    // The switch positions depend on the baud code, so the picture has to follow a change here:
    // SwitchBitmap gives the bitmap for the code and RefreshPicture shows it.
    void OnBaudChanged();
    // The cable's settings key ("Brightcord" under the cables key).
    static CRegDeclKey* SettingsKey();
    // The bitmap of the switches for a baud code (0 when the code has none).
    static UINT SwitchBitmap(int nBaudCode);

    int m_nMode = 0;
    int m_nBaud = 0;
    // Held apart from m_nBaud, so setting one of the two leaves the other unchanged.
    int m_nFreeportBaud = 4;
    int m_nParity = 0;
    int m_nDataBits = 8;
    CString m_strGenAT;
    CString m_strCellAT;
    // SwitchBitmap also returns 0 for a code without a bitmap, so 0 here means that no picture is
    // shown.
    UINT m_nShownBitmap = 0;

private:
    void RefreshPicture();
    void ShowFields();
};

class CModemWizardDlg : public Pd_IMWizardSheet
{
public:
    explicit CModemWizardDlg(const CString& caption = CString(), CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int LoadConfiguration(int nIndex) override;
    int ActivateStartPage() override;
    // The pointer leads to a member of the sheet: it is valid as long as the sheet is, and the
    // caller must not delete it.
    CPropertyPage* GetConfigurationPage() override { return &m_Existing; }
    CPropertyPage* GetChoicePage() override { return &m_Position; }

    EX_EMQ2WizardConfiguration& GetConfiguration() { return m_Config; }
    CString Title() const { return m_Config.GetWizardTitle(EX_EMQ2WizardConfiguration::TitleTextId, 1); }
    // A readable name for one of the general words of the base class. It returns a reference, so
    // CameFromList() = 1 writes m_dwWord1 itself; other code that uses the same word directly
    // would overwrite the flag.
    DWORD& CameFromList() { return m_dwWord1; }
    // Here the flag is m_dwWord2, while the accessor of the same name in CInternetWizardSheet uses
    // m_dwWord1. Use the accessor and not the word, as code moved between the two wizards would
    // otherwise change another flag.
    DWORD& CommandByteKnown() { return m_dwWord2; }

    int m_nWizardKind = 32;
    int m_bStore = 1;
    // Declared before the pages: members are constructed in the order of declaration and destroyed
    // in reverse, so the configuration exists for the whole life of every page. Keep it above
    // them.
    EX_EMQ2WizardConfiguration m_Config;
    // The order of these members is the order of construction and not the order in which the user
    // meets the pages; the stored configuration pages, for example, stand near the end.
    CModemInitialPage m_Initial;
    CModemModuleConnection m_Position;
    CModemModulePassword m_Password;
    CModemModuleModbus m_Modbus;
    CModemModulePaging m_Paging;
    CModemModuleCallback m_Callback;
    CModemModuleConfigBlock m_Dialing;
    CModemModuleV11Features m_V11;
    CModemModuleAddresses m_Addresses;
    CModemModuleCodegen m_Codegen;
    CModemModuleExistingConfig m_Existing;
    CModemExistingConfigList m_List;
    CWizardCompletionPage m_Completion;
    CModemCellularType m_Remote;
};

// --- the paging setup sheet: mode 2 alphanumeric messages, mode 1 peer-to-peer transfers.

class CPagingSetupSheet;

class CPagingAlphaMessages : public PdWizardPage
{
public:
    enum : int
    {
        IDC_TEXT1 = 3130,
        IDC_LIST_LABEL = 3140,
        IDC_LIST = 3061,
        IDC_TEXT_LABEL = 3090,
        IDC_TEXT = 3065,
        IDC_NAME_LABEL = 3089,
        IDC_NAME = 3067,
        IDC_HINT = 3094,
        IDC_NEW = 3062,
        IDC_SAVE = 3063,
        IDC_DELETE = 3064,
        IDC_INSERT = 3068,
        IDC_DESCRIPTION = 3069
    };
    explicit CPagingAlphaMessages(CPagingSetupSheet& sheet) : PdWizardPage(510, 0), m_sheet(sheet) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    // Returns a bool, unlike the other button handlers, so that a caller that saves before moving
    // on can stop when the message was not accepted.
    bool OnSave();
    void OnNew();
    void OnDelete();
    void OnInsertData();
    void OnRowClicked(int nRow, bool bDouble);

    // The index of the message in the edit area, with -1 for none, as 0 is already the first
    // message. It has to be adjusted when a deletion shifts the later messages down: after message
    // 1 is removed, the former message 2 has index 1.
    int m_nCurrent = -1;

private:
    // The answer tells whether the caller may go on, so it has to be asked before Load, Unload or
    // a change of m_nCurrent replaces the text in the edit area.
    bool PendingEditCheck();
    void Load(int nIndex);
    void Unload();
    void FillList();
    void EnableEditArea(bool bOn);
    CPagingSetupSheet& m_sheet;
};

class CPagingPeerMessages : public PdWizardPage
{
public:
    enum : int
    {
        IDC_DESCRIPTION = 3079,
        IDC_GROUP = 3130,
        IDC_CONTENTS_LABEL = 3131,
        IDC_CONTENTS = 2974,
        IDC_TABS = 3128,
        IDC_COUNT_LABEL = 3120,
        IDC_COUNT = 2986,
        IDC_COUNT_SPIN = 3121,
        IDC_START_HEAD = 3122,
        IDC_END_HEAD = 3123,
        IDC_LOCAL_LABEL = 3124,
        IDC_LOCAL = 2990,
        IDC_LOCAL_END = 2998,
        IDC_REMOTE_LABEL = 3125,
        IDC_REMOTE = 2993,
        IDC_REMOTE_END = 3004,
        IDC_TO_LABEL = 3133,
        IDC_TO2_LABEL = 3134,
        IDC_NAME_LABEL = 3089,
        IDC_NAME = 3067,
        IDC_NEW = 2536,
        IDC_PREVIOUS = 2537,
        IDC_DELETE = 3129,
        IDC_LOCAL_PICTURE = 3132,
        IDC_REMOTE_PICTURE = 3135,
        IDC_ARROW = 3779
    };
    explicit CPagingPeerMessages(CPagingSetupSheet& sheet) : PdWizardPage(514, 0), m_sheet(sheet) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    // The checks before a message, a tab or the page is left; false keeps it.
    bool CheckMessage();
    void OnNew();
    void OnPrevious();
    void OnDelete();
    void OnContentsChanged();

    int m_nCurrent = -1;
    // Stays 0 until it is set, and with 0 bytes no local address can fit, so it needs its real
    // value before an address is checked against it.
    int m_nVMemBytes = 0;
    // The part the tab row shows: 0 the read part, 1 the write part.
    int m_nPart = 0;

private:
    // Gives a reference to the part chosen by m_nPart and has no way to report that there is none.
    // A message must be current: do not call it while m_nCurrent is -1, and do not keep the
    // reference once m_PeerMessages has changed in size.
    EXPeerDataMove& Part();
    // The status is returned in either case; the argument decides only whether the user sees a
    // message. With false, the fields can be judged without interrupting the user.
    LONG CheckLocal(bool bShowErrors);
    LONG CheckRemote(bool bShowErrors);
    void ShowMessage();
    void RebuildTabs();
    void RefreshPart();
    void UpdateControls();
    CPagingSetupSheet& m_sheet;
};

class CPagingNumbers : public PdWizardPage
{
public:
    enum : int
    {
        IDC_TEXT1 = 3070,
        IDC_TEXT2 = 3139,
        IDC_AVAILABLE_LABEL = 3450,
        IDC_DESCRIPTION_LABEL = 3136,
        IDC_CONFIGURED_LABEL = 3138,
        IDC_NAME_LABEL = 3078,
        IDC_AVAILABLE = 3071,
        IDC_CONFIGURED = 3072,
        IDC_DESCRIPTION = 3076,
        IDC_NAME = 3098,
        IDC_ADD = 3073,
        IDC_REMOVE = 3074,
        IDC_NEW = 3075,
        IDC_PROPERTIES = 3137,
        IDC_SAVE = 3099
    };
    explicit CPagingNumbers(CPagingSetupSheet& sheet) : PdWizardPage(513, 0), m_sheet(sheet) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    void OnAvailableSelected();
    void OnConfiguredSelected();
    void OnAdd();
    void OnRemove();
    // Reports whether the symbol was taken, while PendingSymbol returns nothing. A caller that
    // must stop on a bad name therefore needs this method.
    bool OnSaveSymbol();
    void OnProperties();
    void OnNewNumber();

    // The phone book's side of the page. The configured side is m_Numbers of the sheet, so only
    // that one is part of the result, and this vector can be read again without losing a
    // configured number.
    std::vector<EXPagingPhoneNumber> m_Available;
    int m_nCurrent = -1;

private:
    void LoadPhoneBook();
    void FillConfigured();
    void PendingSymbol();
    // Static like ConfiguredLine: the text depends on the entry alone and not on the page or its
    // selection.
    static CString IdString(const EXPagingPhoneNumber& number);
    static CString ConfiguredLine(const EXPagingPhoneNumber& number);
    CPagingSetupSheet& m_sheet;
};

class CPagingSetupSheet : public PdWizardSheet
{
public:
    // The mode is a plain int: 2 for alphanumeric messages, 1 for peer-to-peer transfers.
    CPagingSetupSheet(const CString& caption, const EX_EMQ2WizardConfiguration& config, int nMode,
                      CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // Entry kind 1 peer message, 2 alphanumeric message, 3 entry of the numbers list.
    bool IsSymbolUnique(const CString& symbol, int nIndex, int nKind) const;
    // Makes a new entry's default name unique in the project and among the module's names
    // (two entries of one name would give the module's symbols twice); the executive's status.
    long MakeNameUnique(CString& name) const;

    // This vector and m_MessageSymbols run in parallel: index 3 in both is the same message.
    // Adding or deleting has to touch both, or the later texts get the names of other messages.
    std::vector<CString> m_MessageTexts;
    std::vector<CString> m_MessageSymbols;
    std::vector<EXPeerPagingMessage> m_PeerMessages;
    std::vector<EXPagingPhoneNumber> m_Numbers;
    std::vector<EXPagingPhoneNumber> m_OtherNumbers;
    int m_nModulePosition = 0;
    int m_nMode;
    // All three pages are constructed in either mode, as they are plain members; the mode can only
    // decide which of them are shown.
    CPagingAlphaMessages m_Alpha;
    CPagingPeerMessages m_Peer;
    CPagingNumbers m_NumbersPage;
};

// One phone-book entry of a paging service or a remote controller's modem.
class CPagingNumberProperties : public CDialog
{
public:
    enum : int
    {
        IDC_PROTOCOL_LABEL = 3439,
        IDC_PROTOCOL = 3443,
        IDC_DESCRIPTION_LABEL = 3136,
        IDC_DESCRIPTION = 3441,
        IDC_NUMBER_LABEL = 3437,
        IDC_NUMBER = 3442,
        IDC_PAGER_LABEL = 3438,
        IDC_PAGER = 1201,
        IDC_PASSWORD_LABEL = 2578,
        IDC_PASSWORD = 2580,
        IDC_STANDARD_LABEL = 3440,
        IDC_STANDARD = 1661,
        IDC_FORMAT_LABEL = 3444,
        IDC_BITS_LABEL = 3445,
        IDC_BITS = 3446,
        IDC_PARITY_LABEL = 3447,
        IDC_PARITY = 3448,
        IDC_DELETE = 3064,
        IDC_NOTE = 4631
    };
    // The dialog edits its own copy of the entry, so the phone book and the caller's lists stay as
    // they were until the caller takes over m_Entry.
    CPagingNumberProperties(const EXPagingPhoneNumber& entry, int nMode, CWnd* pParent = nullptr);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnProtocolChanged();
    void OnDelete();

    EXPagingPhoneNumber m_Entry;
    int m_nMode;
    // A second result beside m_Entry. Look at it first after the dialog has closed: when it is
    // set, the entry is to be removed and not replaced by m_Entry.
    int m_bDeleted = 0;

private:
    int Protocol() const;
    void Refuse(UINT nTextId, int nID, bool bWithDialCharacters = false);
};

// The callback numbers: any number, or only the numbers picked from the phone book.
class CCallbackSetupSheet;
class CCallbackNumbers : public PdWizardPage
{
public:
    enum : int
    {
        IDC_TEXT = 3451,
        IDC_ONLY = 3083,
        IDC_ANY = 3084,
        IDC_AVAILABLE_LABEL = 3085,
        IDC_CALLBACK_LABEL = 3086,
        IDC_DESCRIPTION_LABEL = 3087,
        IDC_HINT = 3452,
        IDC_AVAILABLE = 3071,
        IDC_CALLBACK = 3072,
        IDC_DESCRIPTION = 3076,
        IDC_ADD = 3073,
        IDC_REMOVE = 3074,
        IDC_NEW = 3075,
        IDC_PROPERTIES = 3453
    };
    explicit CCallbackNumbers(CCallbackSetupSheet& sheet) : PdWizardPage(512, 0), m_sheet(sheet) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    // Gets the mode as an argument and not from the two option buttons, so it serves for the first
    // display as well as for a click.
    void ApplyMode(bool bAny);
    void OnAvailableSelected();
    void OnCallbackSelected();
    void OnAdd();
    void OnRemove();
    void OnProperties();
    void OnNewNumber();

    std::vector<EXPagingPhoneNumber> m_Available;

private:
    void LoadPhoneBook();
    void FillCallbacks();
    CCallbackSetupSheet& m_sheet;
};

class CCallbackSetupSheet : public PdWizardSheet
{
public:
    CCallbackSetupSheet(const CString& caption, const EX_EMQ2WizardConfiguration& config, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    std::vector<EXPagingPhoneNumber> m_Numbers;
    // Separate from m_Numbers, so allowing any number does not by itself empty the list. A reader
    // has to look at this flag before it takes the list as the limit.
    int m_bAnyNumber = 0;
    CCallbackNumbers m_Page;
};

class CCallbackNumberProperties : public CDialog
{
public:
    enum : int
    {
        IDC_NUMBER_LABEL = 3454,
        IDC_NUMBER = 3456,
        IDC_DESCRIPTION_LABEL = 3455,
        IDC_DESCRIPTION = 1201,
        IDC_DELETE = 3457,
        IDC_NOTE = 4631
    };
    explicit CCallbackNumberProperties(const EXPagingPhoneNumber& entry, CWnd* pParent = nullptr);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDelete();

    // The whole entry is copied although only the number and the description have fields here, so
    // its other members go back to the caller with it.
    EXPagingPhoneNumber m_Entry;
    int m_bDeleted = 0;
};
