// The pages every wizard builds on: the V-memory block of a configuration, the list of the
// existing configurations of a kind, the introduction page and the completion page with the
// configuration's name.
#pragma once

#include <Sheets/PdWizardPage.h>

#include <Ifaceset/codec/COperand.h>
#include <afx/CString.h>

#include <Ifaceset/sysblock/PdNetworkInfo.h>

#include <functional>
#include <initializer_list>
#include <vector>

class EX_EMQ4Connection;
class EX_EMQ4WizardConfiguration;
class EX_IMWizardConfiguration;
class IPAddress;
class PdWizardConfiguration;
class PdWizardAllocateConfigTablePage;
class PdWizardSheet;
class Pd_IMWizardSheet;
class QDialog;
struct sCOMMZel_DEVICE_MODULE_INFORMATION;

// The intelligent modules the controller reports, read by the module pages.
struct PdWizardModuleRecords
{
    // The controller's record first, then one per module position (position n is n + 1).
    std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION> records;
    bool Present() const { return !records.empty(); }
    // The command byte of a position: its output start bit divided by 8; -1 without records.
    int CommandByteOf(int nPosition) const;
};

// The address fields of an Ethernet module's address page.
struct PdWizardAddressFields
{
    int nStation;
    int nMask;
    int nGateway;
};

// Stores a module's addresses from its address page. With BOOTP the network gives the module its
// station address and gateway (both 0 here) and only the mask is kept as typed; otherwise each
// address is read and checked alone and against the others, in the order the user fills them in.
// On the first fault `refuse` gets the message and the field to fix, and false comes back.
bool PdWizardStoreModuleAddresses(EX_EMQ4WizardConfiguration& config, bool bBootp, const PdWizardAddressFields& fields,
                                  const std::function<bool(int nID, IPAddress& address)>& read,
                                  const std::function<void(UINT nTextId, int nID)>& refuse);

// The introduction page's Next towards the list of a kind's stored configurations: compiles the
// project (a failed compile ends the wizard) and counts them. With some, the list page gets the
// index of its new entry and becomes active, and 1 comes back; with none 0, and the caller goes on
// with a new configuration; -1 when the wizard ended or the count could not be read.
int PdWizardOpenConfigList(PdWizardSheet& sheet, long (*count)(int*), CPropertyPage& list, int& nNewEntryIndex,
                           int& bExistingConfigs);

// A wizard sheet's set-up: its pages in the order the sheet follows, the wizard mode, and the
// project's wizard container for the configuration when the executive has one.
void PdWizardSetUpSheet(PdWizardSheet& sheet, PdWizardConfiguration& config,
                        std::initializer_list<CPropertyPage*> pages);

// The end of a sheet's LoadConfiguration with the status of the load: a failure is reported and 0
// comes back; a loaded configuration keeps its V-memory block (no suggestion on the V-memory page)
// and 1 comes back.
int PdWizardTakeLoaded(long status, PdWizardAllocateConfigTablePage& allocate);

// Reserves a block of V memory for a configuration's table.
class PdWizardAllocateConfigTablePage : public PdWizardPage
{
public:
    enum : int
    {
        IDC_DESCRIPTION = 3042,
        IDC_ADDRESS = 2635,
        IDC_ADDRESS_LABEL = 3298,
        IDC_END_ADDRESS = 3296,
        IDC_SUGGEST = 2632,
        IDC_GROUP = 3170,
        IDC_BITMAP = 3777
    };

    PdWizardAllocateConfigTablePage(UINT nBitmapId, UINT nIDTemplate, int bConfirmCancel = 0);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnWizardNext() override;

    virtual int SuggestAddress(int nStartOffset);
    virtual void UpdateEndAddress();
    virtual LONG ValidateBlock();
    virtual BOOL ActivatePageTitled(const CString& title);
    virtual BOOL ActivatePage(UINT nTitleId);

    ADDRESS_STRUCT GetAddress() const { return m_Address; }
    void SetAddress(const ADDRESS_STRUCT& address) { m_Address = address; }
    // The configuration the page places: when it is a stored one, its own block and what lies
    // in it are no other owner of the memory that Next warns about.
    void SetEditedConfiguration(const PdWizardConfiguration* pConfig) { m_pEdited = pConfig; }
    static int RegionsOverlap(int nStart1, int nLength1, int nStart2, int nLength2);
    void OnSuggestAddress();
    void OnAddressFocusLost();

    int m_bFirstActivation = 1;
    int m_nBlockSize = -1;
    int m_nVMemSize = 0;
    CString m_strDescription;
    CString m_strAddress;
    CString m_strEndAddress;

protected:
    // The table of the configuration on activation: its length, the stored address unless a free
    // one is still to be suggested, and the description: text nLeadId (none when 0), the length,
    // text nTailId.
    void ShowTableOf(const PdWizardConfiguration& config, UINT nLeadId, UINT nTailId);
    // Stores the page's address in the configuration. When the table has grown into memory that is
    // already in use, asks nQuestionId; on yes suggests a free address and the page stays (false).
    bool StoreAddressUnlessGrown(PdWizardConfiguration& config, UINT nQuestionId);
    // Back: the address shown (suggested or typed, when it is a byte block of V memory) goes into
    // the configuration, whose address the page shows again when Next comes back to it.
    void KeepAddressIn(PdWizardConfiguration& config);
    // Suggests a free address whose block also lies clear of the local data of the client peers.
    int SuggestAddressClearOfPeers(int nStartOffset, const std::vector<EX_EMQ4Connection>& connections);

    ADDRESS_STRUCT m_Address;
    UINT m_nBitmapId;

private:
    // Next on a block that memory in use overlaps: the question that names its owner; true
    // goes on (nothing uses the block, or the user takes it all the same).
    bool ConfirmBlockUnused();

    const PdWizardConfiguration* m_pEdited = nullptr;
};

// Lists the stored configurations of one kind, with the entry for a new one last.
class PdWizardExistingConfigListPage : public PdWizardPage
{
public:
    enum : int
    {
        IDC_INTRO_TITLE = 3458,
        IDC_INTRO_TEXT = 2821,
        IDC_LIST_LABEL = 2825,
        IDC_NOTE = 2824,
        IDC_CONFIGURATIONS = 2823,
        IDC_BITMAP = 3777
    };

    explicit PdWizardExistingConfigListPage(UINT nBitmapId, int bConfirmCancel = 0);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    LRESULT OnWizardNext() override;

    virtual BOOL FillConfigurationList() { return 0; }
    virtual LRESULT OnNewConfiguration() { return 0; }
    virtual LRESULT OnExistingConfiguration(DWORD_PTR /*data*/) { return 0; }
    // Adds an entry to the sorted list and gives it its item data.
    void AddConfiguration(const CString& name, DWORD_PTR data);
    // Adds the stored configurations of a kind, each with its key as item data: count gives their
    // number, entry the key and text of one. FALSE, with the status shown, when either fails.
    BOOL AddStoredConfigurations(long (*count)(int*), long (*entry)(int, int*, CString&));
    BOOL AddStoredConfigurations(long (*count)(int*), const std::function<long(int, int&, CString&)>& entry);

    CString m_strIntroTitle;
    CString m_strIntroText;

protected:
    UINT m_nBitmapId;
};

// The first page: an introduction and the note that the project is compiled.
class PdWizardIntroductionPage : public PdWizardPage
{
public:
    enum : int
    {
        IDC_NOTE = 3878,
        IDC_INTRO = 3915
    };
    explicit PdWizardIntroductionPage(UINT nIDTemplate = 646, int bConfirmCancel = 0);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    LRESULT OnWizardNext() override;
    virtual BOOL ActivatePage(UINT nTitleId);

    CString m_strIntro;
    CPropertyPage* m_pNextPage = nullptr;
};

// The last page of every wizard: what the wizard made, how to use it, the configuration's name.
class CWizardCompletionPage : public PdWizardPage
{
public:
    enum : int
    {
        IDC_INTRO = 3110,
        IDC_COMPONENTS = 3111,
        IDC_USAGE = 3112,
        IDC_NAME_LABEL = 4207,
        IDC_NAME = 4208
    };
    CWizardCompletionPage();

    void CreateControls(QDialog* pDialog) override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;

    void SetAllowRename(int bAllow) { m_bAllowRename = bAllow; }
    void SetPreviousPage(CPropertyPage* pPage) { m_pPreviousPage = pPage; }
    void SetConfiguration(PdWizardConfiguration* pConfig) { m_pConfiguration = pConfig; }
    void SetTitleId(UINT nTitleId) { m_nTitleId = nTitleId; }
    int ValidateConfigurationName();

    CString m_strName;

private:
    UINT m_nTitleId = 0;
    CPropertyPage* m_pPreviousPage = nullptr;
    PdWizardConfiguration* m_pConfiguration = nullptr;
    int m_bAllowRename = 1;
};

// For an intelligent module that already has a configuration: edit it, move it to another
// module position, or delete it.
class PdWizardExistingConfigPage : public PdWizardPage
{
public:
    enum : int
    {
        IDC_INTRO = 2665,
        IDC_GROUP = 2717,
        IDC_MOVE_TEXT = 2776,
        IDC_MOVE = 2716,
        IDC_POSITION_LABEL = 2718,
        IDC_POSITION = 2651,
        IDC_SPIN = 2672,
        IDC_READ = 2751,
        IDC_DELETE_TEXT = 2777,
        IDC_DELETE = 2719,
        IDC_MODULES = 2750,
        IDC_BITMAP = 3777
    };
    explicit PdWizardExistingConfigPage(UINT nBitmapId, int bConfirmCancel = 0);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;

    virtual int ReadModules();
    virtual int FindCommandByte();
    virtual BOOL ActivatePageTitled(const CString& title);

    // The checks of a move to the typed position, once the configuration there is read (bTaken:
    // the position holds one of the kind): refused with nTakenId, or for another module's
    // configuration there with the overlap status, each with the keyboard on the position.
    bool AcceptMoveTarget(bool bTaken, UINT nTakenId);
    // The move of the configuration to the typed position: the move-to position set, what the
    // position holds read into `there` with `load` (a failure stays without a word), the checks
    // above, then `suggestNames` names the components after the new position (a failure stays).
    // True when the move may go on.
    bool AcceptMove(EX_IMWizardConfiguration& config, PdWizardConfiguration& there,
                    long (*load)(PdWizardConfiguration*, int), UINT nTakenId,
                    long (*suggestNames)(PdWizardConfiguration*));
    void OnMoveClicked();
    void OnDeleteClicked();
    void OnReadModules();
    void OnModuleChosen();

    CString m_strFilter;
    PdNetworkInfo m_NetworkInfo;
    PdWizardModuleRecords m_Modules;
    int m_nCommandByte = -1;
    PdWizardConfiguration* m_pConfiguration = nullptr;
    int m_nPositionCount = 0;
    int m_nNewPosition = 0;

protected:
    void EnableGroups(bool bMove);
    UINT m_nBitmapId;
};

// What the two pages of a module kind's stored configurations need of their wizard: the kind's
// texts and executive calls, and the sheet's pages the two lead to.
struct PdWizardStoredConfigKind
{
    UINT nBitmapId = 0;
    // The list page's introduction: its title, and its text joined from these texts in order.
    UINT nListTitleId = 0;
    std::vector<UINT> listTextIds;
    // The help topics of the two pages (0: none).
    DWORD dwListHelpId = 0;
    DWORD dwExistingHelpId = 0;
    // The sheet's title on the list page and on the page of one configuration.
    std::function<CString()> listTitle;
    std::function<CString()> title;
    // The list page sets the wizard buttons to Back and Next itself.
    bool bListSetsButtons = false;
    // The executive's calls: the number of stored configurations, the key and text of one, and
    // the configuration of a key read into the sheet's.
    long (*count)(int*) = nullptr;
    std::function<long(int, int&, CString&)> entry;
    long (*load)(PdWizardConfiguration*, int) = nullptr;
    // A module's move: the text that refuses a position already holding one of the kind, and the
    // call that names the components after the new position.
    UINT nMoveTakenId = 0;
    long (*suggestNames)(PdWizardConfiguration*) = nullptr;
    // Runs once a stored configuration is read from the list (may be empty).
    std::function<void()> loaded;
    // The module position of the sheet's configuration and the filter of the module list.
    std::function<int()> position;
    CString strModuleFilter;
    // The sheet's configuration and pages: the introduction (Back from the list), the module
    // position (a new configuration), the page of one stored configuration, the list, and the
    // V-memory page (a new one's block is still to be suggested, a stored one keeps its own).
    PdWizardConfiguration* pConfig = nullptr;
    CPropertyPage* pIntro = nullptr;
    CPropertyPage* pPosition = nullptr;
    CPropertyPage* pExisting = nullptr;
    CPropertyPage* pList = nullptr;
    PdWizardAllocateConfigTablePage* pAllocate = nullptr;
};

// The list of a module kind's stored configurations: New goes on to the module position once the
// project has room for another data block, a chosen one is read (a configuration read in part
// still opens: the user sees what could be read) and goes on to its own page.
class PdWizardStoredConfigListPage : public PdWizardExistingConfigListPage
{
public:
    PdWizardStoredConfigListPage(PdWizardSheet& sheet, PdWizardStoredConfigKind kind);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL FillConfigurationList() override;
    LRESULT OnNewConfiguration() override;
    LRESULT OnExistingConfiguration(DWORD_PTR data) override;

protected:
    PdWizardSheet& m_wizard;
    const PdWizardStoredConfigKind m_kind;
};

// The page of one stored configuration of a module kind, opened from the list: shows its module
// position; Back returns to the list. Next is the wizard's own.
class PdWizardStoredConfigPage : public PdWizardExistingConfigPage
{
public:
    PdWizardStoredConfigPage(Pd_IMWizardSheet& sheet, PdWizardStoredConfigKind kind);

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;

protected:
    // Next on a move of the module's configuration (see AcceptMove, `there` gets what the typed
    // position holds): once the move may go on, the configuration takes the command byte of the
    // module found at the position, if any. True when the move may go on.
    bool AcceptModuleMove(EX_IMWizardConfiguration& config, PdWizardConfiguration& there);

    Pd_IMWizardSheet& m_wizard;
    const PdWizardStoredConfigKind m_kind;
};

// Asks the position of an intelligent module, optionally reading the modules from the PLC.
class PdWizardModulePositionPage : public PdWizardPage
{
public:
    enum : int
    {
        IDC_INTRO_TITLE = 3661,
        IDC_INTRO_TEXT = 2695,
        IDC_POSITION_LABEL = 2793,
        IDC_POSITION = 2649,
        IDC_SPIN = 2670,
        IDC_READ = 3181,
        IDC_LIST_LABEL = 2792,
        IDC_MODULES = 2750,
        IDC_BITMAP = 3777
    };
    PdWizardModulePositionPage(UINT nBitmapId, UINT nTitleId, UINT nIDTemplate, int bConfirmCancel = 0);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    LRESULT OnWizardNext() override;

    virtual int ReadModules();
    virtual int FindCommandByte();
    virtual BOOL ActivatePageTitled(const CString& title);
    void SetIntroText(UINT nTitleId, UINT nTextId)
    {
        m_nIntroTitleId = nTitleId;
        m_nIntroTextId = nTextId;
    }

    void OnReadModules();
    void OnModuleChosen();
    void OnPositionFocusLost();

    // Loads the module's configuration at the typed position when it is not loaded from there
    // yet; a status other than 0 is shown, and any but `nAccepted` (a default configuration the
    // user took) refuses the page. Answers FALSE when refused.
    template <class Load> BOOL LoadConfigurationAtPosition(BOOL bNeeded, int nLoadedPosition, long nAccepted, Load load)
    {
        if (!bNeeded && m_nPosition == nLoadedPosition)
            return TRUE;
        const long status = load(m_nPosition);
        if (status == 0)
            return TRUE;
        ShowStatus(static_cast<LONG>(status));
        return status == nAccepted;
    }
    // Another module's configuration overlaps the position: says why, puts the keyboard on the
    // position and answers TRUE.
    BOOL RefusePositionOverlap(int nPosition);
    // A new configuration takes the command byte of the module read from the controller at the
    // position; bKnown (the sheet's flag that locks the command byte's field) says whether it did.
    void TakeFoundCommandByte(EX_IMWizardConfiguration& config, DWORD& bKnown) const;

    CString m_strFilter;
    PdNetworkInfo m_NetworkInfo;
    PdWizardModuleRecords m_Modules;
    int m_nCommandByte = -1;
    int m_nPositionCount = 0;
    int m_nPosition = 0;

protected:
    // Reads the position field; false (and the field left alone) when it is no number.
    bool ReadPosition(int& nPosition) const;
    UINT m_nBitmapId;
    UINT m_nTitleId;
    UINT m_nIntroTitleId = 0;
    UINT m_nIntroTextId = 0;
};
