// The standard wizard pages: V-memory block, configuration list, introduction, completion.
#include <Wizards/PdWizardStandardPages.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>
#include <Sheets/PdWizardSheet.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/EX_EMQ4Connection.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_ALLOC_ADDRESS_LABEL = 12831;
constexpr UINT IDS_ALLOC_SUGGEST = 12631;
constexpr UINT IDS_ALLOC_GROUP = 12833;
constexpr UINT IDS_ALLOC_END_PREFIX = 12827;
constexpr UINT IDS_ALLOC_PAST_END = 18643;
constexpr UINT IDS_ALLOC_IN_USE = 18690;
constexpr UINT IDS_LIST_LABEL = 12693;
constexpr UINT IDS_LIST_NOTE = 12694;
constexpr UINT IDS_LIST_NEW_ENTRY = 12784;
constexpr UINT IDS_INTRO_COMPILE_NOTE = 15482;
constexpr UINT IDS_COMPLETION_INTRO1 = 10307;
constexpr UINT IDS_COMPLETION_INTRO2 = 10326;
constexpr UINT IDS_COMPLETION_NAME = 15605;

// Status values this page raises itself. They go through ShowStatus like those returned by the
// calls.
constexpr LONG SC_NO_FREE_REGION = static_cast<LONG>(0xA0000718u);
constexpr LONG SC_NOT_A_V_BYTE = static_cast<LONG>(0xA000070Du);
constexpr LONG SC_BEYOND_V = static_cast<LONG>(0xA0000AD3u);
constexpr LONG SC_RUNS_PAST_V = static_cast<LONG>(0xA000071Eu);

constexpr int kMaxConfigurationName = 30;

void SetButtons(PdWizardPage& page, DWORD flags)
{
    if (CPropertySheet* sheet = page.GetSheet())
        sheet->SetWizardButtons(flags);
}

} // namespace

// --- PdWizardAllocateConfigTablePage

PdWizardAllocateConfigTablePage::PdWizardAllocateConfigTablePage(UINT nBitmapId, UINT nIDTemplate, int bConfirmCancel)
    : PdWizardPage(nIDTemplate, bConfirmCancel), m_nBitmapId(nBitmapId)
{
    // Begins as a direct byte address without an area. ValidateBlock answers SC_NOT_A_V_BYTE until
    // a suggestion or a typed address sets the area.
    m_Address.m_eMode = ADDR_DIRECT;
    m_Address.m_eSize = OPSIZE_BYTE;
    m_Address.m_eArea = AREA_NONE;
    m_Address.m_ulOffset = 0;
}

// The end address is a label beside the field, filled by UpdateEndAddress. The address is parsed
// when editing finishes, not with each key.
void PdWizardAllocateConfigTablePage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* top = new QHBoxLayout;
    top->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true), 1);
    top->addWidget(Bitmap(pDialog, IDC_BITMAP, m_nBitmapId), 0, Qt::AlignTop);
    outer->addLayout(top);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_ADDRESS_LABEL), 0, 0);
    QLineEdit* address = Edit(group, IDC_ADDRESS, 12);
    grid->addWidget(address, 0, 1);
    grid->addWidget(Label(group, IDC_END_ADDRESS), 0, 2);
    QPushButton* suggest = Button(group, IDC_SUGGEST);
    grid->addWidget(suggest, 1, 1);
    grid->setColumnStretch(3, 1);
    outer->addWidget(group);
    outer->addStretch(1);
    OnFocusLost(address, [this] { OnAddressFocusLost(); });
    OnClicked(suggest, [this] { OnSuggestAddress(); });
}

BOOL PdWizardAllocateConfigTablePage::OnInitDialog()
{
    SetText(*this, IDC_ADDRESS_LABEL, PdSheetText(IDS_ALLOC_ADDRESS_LABEL));
    SetText(*this, IDC_SUGGEST, PdSheetText(IDS_ALLOC_SUGGEST));
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(PdSheetText(IDS_ALLOC_GROUP)));
    // ValidateBlock measures blocks against m_nVMemSize, so it is fetched before the page is used.
    // A failure is shown but the page still opens.
    if (const long status = DEV_GetVMemBytes(m_nVMemSize); status != 0)
        ShowStatus(static_cast<LONG>(status));
    return PdWizardPage::OnInitDialog();
}

void PdWizardAllocateConfigTablePage::DoDataExchange(CDataExchange* pDX)
{
    // The address travels both ways, while the description and the end address are only written to
    // the page. UpdateData(TRUE) therefore leaves those two members alone.
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
    if (!pDX->m_bSaveAndValidate)
    {
        SetText(*this, IDC_DESCRIPTION, m_strDescription);
        SetText(*this, IDC_END_ADDRESS, m_strEndAddress);
    }
}

BOOL PdWizardAllocateConfigTablePage::ActivatePage(UINT nTitleId)
{
    return ActivatePageTitled(PdSheetText(nTitleId));
}

BOOL PdWizardAllocateConfigTablePage::ActivatePageTitled(const CString& title)
{
    SetButtons(*this, PSWIZB_BACK | PSWIZB_NEXT);
    // Only a new configuration gets a suggestion, and only once; coming back keeps the user's
    // address. The list page sets the flag for a new configuration and clears it for a stored one.
    if (m_bFirstActivation)
    {
        SuggestAddress(0);
        m_bFirstActivation = 0;
    }
    // The end address and the formatted start must be computed before UpdateData(FALSE) puts them
    // on the page.
    UpdateEndAddress();
    UpdateData(FALSE);
    return PdWizardPage::ActivatePageTitled(title);
}

// Looks for a free run of m_nBlockSize bytes in V memory from nStartOffset on and takes it into
// m_Address. Returns 1 if found. Otherwise the offset becomes 0, a message is shown and the result
// is 0.
int PdWizardAllocateConfigTablePage::SuggestAddress(int nStartOffset)
{
    m_Address.m_eArea = AREA_V;
    // Starts at -1, so a call that succeeds without setting an offset is also treated as finding
    // nothing.
    int offset = -1;
    long status = 0;
    {
        CWaitCursor wait;
        status = WIZ_FindNextUnusedMemoryRegion(AREA_V, m_Address.m_eSize, m_nBlockSize, nStartOffset, offset);
    }
    if (status == 0 && offset >= 0)
    {
        m_Address.m_ulOffset = static_cast<DWORD>(offset);
        return 1;
    }
    m_Address.m_ulOffset = 0;
    ShowStatus(SC_NO_FREE_REGION);
    return 0;
}

void PdWizardAllocateConfigTablePage::OnSuggestAddress()
{
    // The address as typed: a key press on the button leaves the field without its focus-loss.
    OnAddressFocusLost();
    // The search below starts from the current address, so an invalid one is refused first.
    if (const LONG status = ValidateBlock(); status != 0)
    {
        ShowStatus(status);
        FocusAndSelect(IDC_ADDRESS);
        return;
    }
    // Continues right behind the current block, so each press moves on: a block of 50 bytes at 100
    // makes the next search start at 150.
    SuggestAddress(static_cast<int>(m_Address.m_ulOffset) + m_nBlockSize);
    UpdateEndAddress();
    UpdateData(FALSE);
}

// The one place where the typed text becomes m_Address. OnWizardNext, OnSuggestAddress and
// KeepAddressIn call it first, so they do not depend on the field having lost the focus.
void PdWizardAllocateConfigTablePage::OnAddressFocusLost()
{
    UpdateData(TRUE);
    m_strAddress.Trim();
    const std::string text = m_strAddress.GetString();
    // A bare number is taken as a byte address in V memory: "100" becomes "VB100". An empty field
    // is left as it is.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        m_strAddress = CString("VB") + m_strAddress;
    MEMORY_AREA_MASK area = AREA_NONE;
    OPERAND_SIZE size = OPSIZE_UNDEFINED;
    int offset = 0;
    if (WIZ_GetAddressDetailsFromOpString(m_strAddress, area, size, offset) == 0)
    {
        m_Address.m_eArea = area;
        m_Address.m_eSize = size;
        m_Address.m_ulOffset = static_cast<DWORD>(offset);
    }
    else
    {
        // Not a direct address: the block stays invalid until one is typed.
        m_Address.m_eArea = AREA_NONE;
    }
    // For a valid address this also rewrites m_strAddress in its formatted form, which UpdateData
    // then shows in the field.
    UpdateEndAddress();
    UpdateData(FALSE);
}

// Returns 0 for a block that fits. The kind of address is checked first, as the offset means
// something here only for a V byte.
LONG PdWizardAllocateConfigTablePage::ValidateBlock()
{
    if (m_Address.m_eMode != ADDR_DIRECT || m_Address.m_eArea != AREA_V || m_Address.m_eSize != OPSIZE_BYTE)
        return SC_NOT_A_V_BYTE;
    // Computed in 64 bits so that a large offset plus the block size cannot wrap round and look
    // small.
    const long long offset = m_Address.m_ulOffset;
    const long long last = static_cast<long long>(m_nVMemSize) - 1;
    // With 1000 bytes of V memory the last offset is 999, so a block at 1000 is beyond it. A block
    // of 20 at 990 would end at 1009 and runs past; at 980 it ends at 999 and fits.
    if (offset > last)
        return SC_BEYOND_V;
    if (offset + m_nBlockSize - 1 > last)
        return SC_RUNS_PAST_V;
    return 0;
}

void PdWizardAllocateConfigTablePage::UpdateEndAddress()
{
    const LONG status = ValidateBlock();
    // A block that merely runs past the end still has its end address shown, since OnWizardNext
    // lets the user accept it.
    if (status != 0 && status != SC_RUNS_PAST_V)
    {
        m_strEndAddress.Empty();
        return;
    }
    CString start;
    CString end;
    LONG result = FormatAddress(m_Address, start);
    if (result == 0)
    {
        ADDRESS_STRUCT last = m_Address;
        // The end is inclusive: 50 bytes from 100 end at 149. A size of 0 or less counts as one
        // byte, so the end is never before the start.
        last.m_ulOffset = m_Address.m_ulOffset + static_cast<DWORD>(std::max(m_nBlockSize, 1)) - 1;
        result = FormatAddress(last, end);
    }
    if (result != 0)
    {
        ShowStatus(result);
        m_strEndAddress.Empty();
        return;
    }
    // Both strings are set only after both addresses could be formatted. On failure the typed
    // address stays and the end is blank.
    m_strAddress = start;
    m_strEndAddress = PdSheetText(IDS_ALLOC_END_PREFIX) + CString(" ") + end;
}

LRESULT PdWizardAllocateConfigTablePage::OnWizardNext()
{
    // Next parses what was typed, whether it comes from a click or from the keyboard (which
    // leaves the focus in the field).
    OnAddressFocusLost();
    const LONG status = ValidateBlock();
    if (status != 0 && status != SC_RUNS_PAST_V)
    {
        ShowStatus(status);
        FocusAndSelect(IDC_ADDRESS);
        return -1;
    }
    // A block that fits goes straight to the check for other users of the memory. One that runs
    // past the end gets there only after the user answers yes.
    if ((status == 0 || QuestionBoxText(PdSheetText(IDS_ALLOC_PAST_END)) == IDYES) && ConfirmBlockUnused())
        return 0;
    FocusAndSelect(IDC_ADDRESS);
    return -1;
}

// True means the block may be used: either nobody owns it or the user agreed to share it. A failed
// query or format counts as no.
bool PdWizardAllocateConfigTablePage::ConfirmBlockUnused()
{
    const bool stored = m_pEdited != nullptr && m_pEdited->IsExistingConfig();
    const int start = static_cast<int>(m_Address.m_ulOffset);
    // Cuts the range at the end of V memory: with 1000 bytes, a start of 990 and a size of 20,
    // last is 999 and count is 10. The start + 1 keeps at least one byte in the range, which the
    // clamp below depends on.
    const int last = std::min(start + std::max(m_nBlockSize, 1), std::max(m_nVMemSize, start + 1)) - 1;
    int count = last - start + 1;
    // The bytes a stored configuration has grown by are the grown table's question, which follows.
    int grownStart = 0;
    int grownSize = 0;
    if (stored && m_pEdited->GetMemoryRequiredDelta(grownStart, grownSize) != 0)
        count = std::clamp(grownStart - static_cast<int>(m_pEdited->GetStartingAddressOffset()), 1, count);
    CString owner;
    long status = 0;
    {
        CWaitCursor wait;
        // A new configuration has no identity yet, so it passes WIZ_KIND_NONE and -1.
        status = WIZ_GetVMemoryOwner(start, count, stored ? m_pEdited->GetConfigType() : WIZ_KIND_NONE,
                                     stored ? static_cast<int>(m_pEdited->GetUniqueIdentifier()) : -1, owner);
    }
    if (status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return false;
    }
    if (owner.IsEmpty())
        return true;
    ADDRESS_STRUCT end = m_Address;
    end.m_ulOffset = static_cast<DWORD>(last);
    CString first;
    CString final;
    LONG formatted = FormatAddress(m_Address, first);
    if (formatted == 0)
        formatted = FormatAddress(end, final);
    if (formatted != 0)
    {
        ShowStatus(formatted);
        return false;
    }
    CString question;
    // The resource text is the format string and must take three strings in this order: first
    // address, last address, owner.
    question.Format(PdSheetText(IDS_ALLOC_IN_USE).GetString(), first.GetString(), final.GetString(), owner.GetString());
    return QuestionBoxText(question) == IDYES;
}

void PdWizardAllocateConfigTablePage::ShowTableOf(const PdWizardConfiguration& c, UINT nLeadId, UINT nTailId)
{
    // The block size is set first, as the end address and the suggestions are worked out from it.
    m_nBlockSize = c.CalculateConfigSize();
    // On a first activation the address is left to the suggestion made by ActivatePageTitled.
    // Otherwise the configuration's own address is shown.
    if (!m_bFirstActivation)
        SetAddress(c.GetStartingAddress());
    CString size;
    // A block of one byte is said so (18892), not "1 bytes".
    size.Format(PdSheetText(m_nBlockSize == 1 ? 18892 : 12830).GetString(), m_nBlockSize);
    m_strDescription = (nLeadId != 0 ? PdSheetText(nLeadId) : CString()) + size + PdSheetText(nTailId);
    UpdateData(FALSE);
}

// Returns true when the wizard may go on. False means that the user chose to move the grown table,
// so the page must stay and show the new suggestion.
bool PdWizardAllocateConfigTablePage::StoreAddressUnlessGrown(PdWizardConfiguration& c, UINT nQuestionId)
{
    c.SetStartingAddress(GetAddress());
    if (!c.ConfigSizeHasGrown())
        return true;
    int start = 0;
    int size = 0;
    c.GetMemoryRequiredDelta(start, size);
    int offset = -1;
    long status = 0;
    {
        CWaitCursor wait;
        // Searches for the added bytes exactly where they would lie. Only a result equal to start
        // means that this spot is free; any other offset means the table cannot grow in place.
        status = WIZ_FindNextUnusedMemoryRegion(GetAddress().m_eArea, GetAddress().m_eSize, size, start, offset);
    }
    if ((status != 0 || offset != start) && QuestionBox(nQuestionId) == IDYES)
    {
        // The new suggestion is on the page only at this point. c still holds the address stored
        // above until it is stored again.
        OnSuggestAddress();
        c.SaveCurrentMemoryRequirements();
        return false;
    }
    return true;
}

// Takes the address over without messages. An invalid one is dropped and c keeps its former
// address, while a block running past the end is kept, as on Next.
void PdWizardAllocateConfigTablePage::KeepAddressIn(PdWizardConfiguration& c)
{
    OnAddressFocusLost();
    const LONG status = ValidateBlock();
    if (status == 0 || status == SC_RUNS_PAST_V)
        c.SetStartingAddress(GetAddress());
}

int PdWizardAllocateConfigTablePage::SuggestAddressClearOfPeers(int nStartOffset,
                                                                const std::vector<EX_EMQ4Connection>& connections)
{
    int start = nStartOffset;
    for (;;)
    {
        // The qualified name keeps the call on this class's own search, so a derived page that
        // overrides SuggestAddress can call this function without an endless recursion.
        if (!PdWizardAllocateConfigTablePage::SuggestAddress(start))
            return 0;
        if (ValidateBlock() != 0)
            return 1;
        const int offset = static_cast<int>(m_Address.m_ulOffset);
        bool overlaps = false;
        for (const EX_EMQ4Connection& connection : connections)
        {
            // Only client connections have their peer messages compared with the block.
            if (!connection.m_bClient)
                continue;
            for (const EX_EMQ4PeerMessage& message : connection.m_PeerMessages)
                overlaps = overlaps ||
                           RegionsOverlap(offset, m_nBlockSize, static_cast<int>(message.m_LocalAddress.m_ulOffset),
                                          static_cast<int>(message.m_nLength));
        }
        if (!overlaps)
            return 1;
        start = nStartOffset + offset + 5;
    }
}

// Both regions are turned into inclusive ends. Bytes 100 to 109 overlap a region starting at 109
// but not one starting at 110. An empty region overlaps nothing, and the 64-bit ends cannot
// overflow.
int PdWizardAllocateConfigTablePage::RegionsOverlap(int nStart1, int nLength1, int nStart2, int nLength2)
{
    if (nLength1 <= 0 || nLength2 <= 0)
        return 0;
    const long long end1 = static_cast<long long>(nStart1) + nLength1 - 1;
    const long long end2 = static_cast<long long>(nStart2) + nLength2 - 1;
    return nStart1 <= end2 && nStart2 <= end1 ? 1 : 0;
}

// --- PdWizardExistingConfigListPage

PdWizardExistingConfigListPage::PdWizardExistingConfigListPage(UINT nBitmapId, int bConfirmCancel)
    : PdWizardPage(557, bConfirmCancel), m_nBitmapId(nBitmapId)
{
}

void PdWizardExistingConfigListPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addLayout(IntroHeader(pDialog, IDC_INTRO_TITLE, IDC_INTRO_TEXT, IDC_BITMAP, m_nBitmapId));
    outer->addSpacing(12);
    outer->addWidget(Label(pDialog, IDC_LIST_LABEL, CString(), true));
    outer->addWidget(Combo(pDialog, IDC_CONFIGURATIONS));
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    outer->addStretch(1);
}

// The order matters: clear, so that a repeated call leaves no duplicates, then the sorted stored
// entries, then the entry for a new configuration at the end. OnWizardNext recognises that entry
// by its last place.
BOOL PdWizardExistingConfigListPage::OnInitDialog()
{
    SetText(*this, IDC_INTRO_TITLE, m_strIntroTitle);
    SetText(*this, IDC_INTRO_TEXT, m_strIntroText);
    SetText(*this, IDC_LIST_LABEL, PdSheetText(IDS_LIST_LABEL));
    SetText(*this, IDC_NOTE, PdSheetText(IDS_LIST_NOTE));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONFIGURATIONS)))
        combo->clear();
    // FillConfigurationList is where a derived page adds its entries. If it fails, the dialog is
    // not initialised any further.
    if (!FillConfigurationList())
        return FALSE;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONFIGURATIONS)))
    {
        combo->addItem(ZelQString(PdSheetText(IDS_LIST_NEW_ENTRY)));
        // Preselects the first stored configuration, or the new entry when none is stored.
        combo->setCurrentIndex(0);
    }
    return PdWizardPage::OnInitDialog();
}

BOOL PdWizardExistingConfigListPage::AddStoredConfigurations(long (*count)(int*), long (*entry)(int, int*, CString&))
{
    // Adapts the plain function with its pointer parameter to the overload below, which does the
    // work.
    return AddStoredConfigurations(count,
                                   [entry](int nIndex, int& key, CString& text) { return entry(nIndex, &key, text); });
}

// Stops at the first entry that cannot be read and returns FALSE after showing the status. The
// entries added until then stay in the list.
BOOL PdWizardExistingConfigListPage::AddStoredConfigurations(long (*count)(int*),
                                                             const std::function<long(int, int&, CString&)>& entry)
{
    int stored = 0;
    if (const long status = count(&stored); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return FALSE;
    }
    for (int i = 0; i < stored; ++i)
    {
        int key = -1;
        CString text;
        if (const long status = entry(i, key, text); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            return FALSE;
        }
        // The key travels as the entry's data and comes back in OnExistingConfiguration. The place
        // in the list cannot replace it, because sorting changes the order.
        AddConfiguration(text, static_cast<DWORD_PTR>(key));
    }
    return TRUE;
}

void PdWizardExistingConfigListPage::AddConfiguration(const CString& name, DWORD_PTR data)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONFIGURATIONS));
    if (!combo)
        return;
    // The list is sorted by name; the entry for a new configuration is appended last.
    const QString text = ZelQString(name);
    int at = 0;
    // Ignores case and puts an equal name after those already there. Adding "b" to "A" and "C"
    // gives place 1.
    while (at < combo->count() && QString::compare(combo->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    combo->insertItem(at, text, QVariant::fromValue<qulonglong>(data));
}

LRESULT PdWizardExistingConfigListPage::OnWizardNext()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONFIGURATIONS));
    if (!combo || combo->count() == 0)
        return -1;
    const int sel = combo->currentIndex();
    // With three stored configurations the combo has four entries, and index 3 is the new one. No
    // selection is treated as new as well.
    if (sel < 0 || sel == combo->count() - 1)
        return OnNewConfiguration();
    return OnExistingConfiguration(static_cast<DWORD_PTR>(combo->itemData(sel).toULongLong()));
}

// --- PdWizardStoredConfigListPage

PdWizardStoredConfigListPage::PdWizardStoredConfigListPage(PdWizardSheet& sheet, PdWizardStoredConfigKind kind)
    : PdWizardExistingConfigListPage(kind.nBitmapId, 1), m_wizard(sheet), m_kind(std::move(kind))
{
    if (m_kind.dwListHelpId != 0)
        SetHelpID(m_kind.dwListHelpId);
}

// The intro texts must be in place before the base call, which puts them on the page. The body
// text is joined from several resources and rebuilt from empty, so a second call does not double
// it.
BOOL PdWizardStoredConfigListPage::OnInitDialog()
{
    m_strIntroTitle = PdSheetText(m_kind.nListTitleId);
    m_strIntroText = CString();
    for (UINT id : m_kind.listTextIds)
        m_strIntroText += PdSheetText(id);
    return PdWizardExistingConfigListPage::OnInitDialog();
}

BOOL PdWizardStoredConfigListPage::OnSetActive()
{
    if (m_kind.bListSetsButtons)
        m_wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePageTitled(m_kind.listTitle());
}

LRESULT PdWizardStoredConfigListPage::OnWizardBack()
{
    m_wizard.SetActivePage(m_kind.pIntro);
    return -1;
}

BOOL PdWizardStoredConfigListPage::FillConfigurationList()
{
    return AddStoredConfigurations(m_kind.count, m_kind.entry);
}

// Marks the allocation page for a first activation, so that it suggests an address. The position
// page comes next. Both returns are -1, since the page change is made here and not by the sheet.
LRESULT PdWizardStoredConfigListPage::OnNewConfiguration()
{
    if (!m_wizard.CheckDataBlockPageLimit())
        return -1;
    m_kind.pAllocate->m_bFirstActivation = 1;
    m_wizard.SetActivePage(m_kind.pPosition);
    return -1;
}

// data is the key that AddStoredConfigurations attached to the entry, and load uses it to fill
// m_kind.pConfig.
LRESULT PdWizardStoredConfigListPage::OnExistingConfiguration(DWORD_PTR data)
{
    if (const long status = m_kind.load(m_kind.pConfig, static_cast<int>(data)); status != 0)
        ShowStatus(static_cast<LONG>(status));
    // The callback is optional and runs after the load but before the next page is shown.
    if (m_kind.loaded)
        m_kind.loaded();
    // Cleared so that the allocation page shows the stored address and does not suggest another.
    m_kind.pAllocate->m_bFirstActivation = 0;
    m_wizard.SetActivePage(m_kind.pExisting);
    return -1;
}

// --- PdWizardIntroductionPage

PdWizardIntroductionPage::PdWizardIntroductionPage(UINT nIDTemplate, int bConfirmCancel)
    : PdWizardPage(nIDTemplate, bConfirmCancel)
{
}

void PdWizardIntroductionPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    outer->addStretch(1);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
}

BOOL PdWizardIntroductionPage::OnInitDialog()
{
    SetText(*this, IDC_NOTE, PdSheetText(IDS_INTRO_COMPILE_NOTE));
    return PdWizardPage::OnInitDialog();
}

BOOL PdWizardIntroductionPage::ActivatePage(UINT nTitleId)
{
    SetText(*this, IDC_INTRO, m_strIntro);
    // Only Next is offered, as this page has nothing before it. OnWizardNext turns Back on again
    // for the page that follows.
    SetButtons(*this, PSWIZB_NEXT);
    return PdWizardPage::ActivatePage(nTitleId);
}

LRESULT PdWizardIntroductionPage::OnWizardNext()
{
    SetButtons(*this, PSWIZB_BACK | PSWIZB_NEXT);
    // The next page is the one set in m_pNextPage, not the one following in the sheet. Without it
    // the wizard stays here.
    if (CPropertySheet* sheet = GetSheet(); sheet && m_pNextPage)
        sheet->SetActivePage(m_pNextPage);
    return -1;
}

// --- CWizardCompletionPage

CWizardCompletionPage::CWizardCompletionPage() : PdWizardPage(523, 1) {}

void CWizardCompletionPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    auto* list = new QListWidget(pDialog);
    ZelSetCtrlId(list, IDC_COMPONENTS);
    // A long component name wraps within the list's width instead of scrolling sideways.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWordWrap(true);
    list->setResizeMode(QListView::Adjust);
    outer->addWidget(list, 1);
    outer->addWidget(Label(pDialog, IDC_USAGE, CString(), true));
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, IDC_NAME_LABEL));
    // The limit applies to typing only; SetText raises it if a stored name is longer.
    row->addWidget(Edit(pDialog, IDC_NAME, kMaxConfigurationName), 1);
    outer->addLayout(row);
}

// Rebuilds all contents from m_pConfiguration on each visit, because the user may have gone back
// and changed something. A null configuration leaves the list, usage text and name empty.
BOOL CWizardCompletionPage::OnSetActive()
{
    Enable(*this, IDC_NAME_LABEL, m_bAllowRename != 0);
    Enable(*this, IDC_NAME, m_bAllowRename != 0);
    SetButtons(*this, PSWIZB_BACK | PSWIZB_FINISH);
    CString intro;
    // The two intro texts joined form the format string, and the wizard's title is filled into it.
    intro.Format((PdSheetText(IDS_COMPLETION_INTRO1) + PdSheetText(IDS_COMPLETION_INTRO2)).GetString(),
                 PdSheetText(m_nTitleId).GetString());
    SetText(*this, IDC_INTRO, intro);
    SetText(*this, IDC_NAME_LABEL, PdSheetText(IDS_COMPLETION_NAME));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COMPONENTS)))
    {
        list->clear();
        CStringArray components;
        if (m_pConfiguration)
            m_pConfiguration->GetProjectComponentsStrings(components);
        for (int i = 0; i < components.GetSize(); ++i)
            list->addItem(ZelQString(components[i]));
    }
    SetText(*this, IDC_USAGE, m_pConfiguration ? m_pConfiguration->GetCompletionUsageText() : CString());
    m_strName.Empty();
    if (m_bAllowRename && m_pConfiguration)
    {
        m_pConfiguration->GetConfigurationName(m_strName);
        // A configuration without a name is given a default one, which is then read back for the
        // field. This happens only where renaming is allowed.
        if (m_strName.IsEmpty())
        {
            m_pConfiguration->AssignDefaultName(CString());
            m_pConfiguration->GetConfigurationName(m_strName);
        }
    }
    SetText(*this, IDC_NAME, m_strName);
    const CString title = m_pConfiguration ? m_pConfiguration->GetWizardTitle(static_cast<int>(m_nTitleId),
                                                                              m_pConfiguration->IsExistingConfig())
                                           : PdSheetText(m_nTitleId);
    return ActivatePageTitled(title);
}

// Without a previous page set, 0 leaves the step to the sheet. Otherwise Finish is first turned
// back into Next for the page being returned to.
LRESULT CWizardCompletionPage::OnWizardBack()
{
    if (!m_pPreviousPage)
        return 0;
    SetButtons(*this, PSWIZB_BACK | PSWIZB_NEXT);
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetActivePage(m_pPreviousPage);
    return -1;
}

// Returns 1 when finishing may go on. m_strName takes the field's text even if renaming is not
// allowed.
int CWizardCompletionPage::ValidateConfigurationName()
{
    m_strName = GetText(*this, IDC_NAME);
    if (!m_bAllowRename || !m_pConfiguration)
        return 1;
    CString current;
    m_pConfiguration->GetConfigurationName(current);
    // An unchanged name is accepted without asking the configuration to validate and set it again.
    if (m_strName == current)
        return 1;
    if (const long status = m_pConfiguration->ValidateAndSetName(m_strName); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        FocusAndSelect(IDC_NAME);
        return 0;
    }
    return 1;
}

BOOL CWizardCompletionPage::OnWizardFinish()
{
    // The name is settled before the base class finishes; a refused name keeps the page open with
    // the field selected.
    if (!ValidateConfigurationName())
        return FALSE;
    return PdWizardPage::OnWizardFinish();
}

// The pages are added in the order given. The container is handed to config only if the call
// succeeds, otherwise config is left without a new one.
void PdWizardSetUpSheet(PdWizardSheet& sheet, PdWizardConfiguration& config,
                        std::initializer_list<CPropertyPage*> pages)
{
    for (CPropertyPage* page : pages)
        sheet.AddPage(page);
    sheet.SetWizardMode();
    PdObject* container = nullptr;
    if (WIZ_GetWizardContainer(container) == 0)
        config.SetContainer(container);
}

// Returns 1 for a successful load and 0 after reporting the failure. Clearing the flag makes the
// allocation page keep the loaded address.
int PdWizardTakeLoaded(long status, PdWizardAllocateConfigTablePage& allocate)
{
    if (status != 0)
    {
        PdSheetReportError(4694, static_cast<LONG>(status));
        return 0;
    }
    allocate.m_bFirstActivation = 0;
    return 1;
}

// Returns 1 when the list page was opened, 0 when nothing is stored and the caller must go on
// itself, and -1 when it must stop. The two output values are written only in the first case.
int PdWizardOpenConfigList(PdWizardSheet& sheet, long (*count)(int*), CPropertyPage& list, int& nNewEntryIndex,
                           int& bExistingConfigs)
{
    if (!sheet.CompileProject(FALSE))
    {
        // A project that does not compile ends the whole wizard, not just this step.
        sheet.EndDialog(IDCANCEL);
        return -1;
    }
    int stored = 0;
    if (count(&stored) != 0)
        return -1;
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    if (stored <= 0)
        return 0;
    bExistingConfigs = 1;
    // The stored entries take indexes 0 to stored - 1, so the entry for a new configuration
    // follows at index stored: 3 for three configurations.
    nNewEntryIndex = stored;
    sheet.SetActivePage(&list);
    return 1;
}
