// The network read/write wizard's operations page and its table page.
#include <Wizards/NETRWWizard.h>

#include <Wizards/PdTransferPicture.h>
#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <ui/CWinApp.h>
#include <ui/UiTypes.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <tuple>

using namespace pdwiz;

namespace netpages
{

constexpr UINT kCaption = 10195;
constexpr WORD kMoveByte = 780;
// Status for an entry that reads as an operand but is not a direct address, such as a symbol name.
// ValidateAddress reports it for the local and the remote field alike.
constexpr LONG kNotDirect = static_cast<LONG>(0xA000070Fu);
constexpr LONG kNoFreeRegion = static_cast<LONG>(0xA0000718u);
constexpr DWORD kAllocateHelpId = 0x20216;
constexpr DWORD kCompletionHelpId = 0x20157;
// Upper bound of the station number; the lower one is 0. The spin button and ReadNumbers both
// apply this range, so a change to one without the other would let them disagree.
constexpr int kMaxStation = 126;
// An operation moves 1 to 16 bytes. The lower bound of 1 matters because end addresses are worked
// out as start + length - 1, which would fall before the start at length 0.
constexpr int kMaxLength = 16;
// "The block %s to %s lies on memory in use: %s. ... Use this address anyway?"
constexpr UINT kInUseQuestion = 18690;
constexpr int kMaxAddress = 8;

CString Number(int value)
{
    return CString(std::to_string(value).c_str());
}

// The low bound wins when the range is empty: Clamp(1, 0, -1) gives 0. OnStep passes count - 1 as
// the high bound, so its result never becomes negative.
int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(high, value));
}

} // namespace netpages

// --- operations page

void CWizardNETDefineTransfers::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_TYPE_LABEL), 0, 0);
    QComboBox* type = Combo(group, IDC_TYPE);
    grid->addWidget(type, 0, 1);
    grid->addWidget(Label(group, IDC_DIRECTION), 0, 2, 1, 3);
    grid->addWidget(Label(group, IDC_STATION_LABEL), 1, 0);
    QLineEdit* station = Edit(group, IDC_STATION, 3);
    grid->addWidget(station, 1, 1);
    grid->addWidget(Spin(group, IDC_STATION_SPIN,
                         [this](int delta)
                         {
                             // Takes in a number typed but not yet stored, so the step starts from
                             // what the user sees. ShowNumbers below would otherwise overwrite the
                             // typed text with the old value.
                             ReadNumbers();
                             // The delta is subtracted, so a positive one lowers the number:
                             // station 5 with delta 1 becomes 4, with delta -1 it becomes 6. At
                             // 126 a further step up stays at 126.
                             Current().m_nRemoteAddress =
                                 netpages::Clamp(Current().m_nRemoteAddress - delta, 0, netpages::kMaxStation);
                             ShowNumbers();
                         }),
                    1, 2);
    grid->addWidget(Label(group, IDC_LENGTH_LABEL), 2, 0);
    QLineEdit* length = Edit(group, IDC_LENGTH, 2);
    grid->addWidget(length, 2, 1);
    grid->addWidget(Spin(group, IDC_LENGTH_SPIN,
                         [this](int delta)
                         {
                             ReadNumbers();
                             Current().m_nDataLength =
                                 netpages::Clamp(Current().m_nDataLength - delta, 1, netpages::kMaxLength);
                             ShowNumbers();
                             // Marks the table page as not yet activated, as OnLengthChanged does
                             // when a typed length differs from the stored one.
                             m_sheet.m_Allocate.m_bFirstActivation = 1;
                             // Both checks run silently here. They are called for their side
                             // effect of working out the two end addresses again with the new
                             // length.
                             ValidateLocal(FALSE);
                             ValidateRemote(FALSE);
                         }),
                    2, 2);
    // This controller, the way the data goes and the remote station, in the box's free corner.
    grid->addWidget(TransferPictures(group, IDC_LOCAL_PICTURE, IDC_ARROW, IDC_REMOTE_PICTURE), 1, 4, 2, 1,
                    Qt::AlignRight | Qt::AlignVCenter);
    const int rows[][4] = {{IDC_LOCAL_LABEL, IDC_LOCAL, IDC_LOCAL_TO, IDC_LOCAL_END},
                           {IDC_REMOTE_LABEL, IDC_REMOTE, IDC_REMOTE_TO, IDC_REMOTE_END}};
    // Each area takes two grid rows, the label above and the addresses below: local uses rows 3
    // and 4, remote 5 and 6. Rows 0 to 2 hold the type, station and length.
    int row = 3;
    for (const auto& r : rows)
    {
        grid->addWidget(Label(group, r[0]), row, 0, 1, 5);
        QLineEdit* address = Edit(group, r[1], netpages::kMaxAddress);
        grid->addWidget(address, row + 1, 1);
        grid->addWidget(Label(group, r[2]), row + 1, 2, Qt::AlignCenter);
        // Room for the longest end address: the box keeps its width while addresses are typed.
        QLabel* end = Label(group, r[3]);
        end->setMinimumWidth(end->fontMetrics().horizontalAdvance(QStringLiteral("VB00000.0")));
        grid->addWidget(end, row + 1, 3);
        // Copied into the handler by value, since the handler runs long after the loop variable r
        // is gone.
        const bool local = r[1] == IDC_LOCAL;
        OnFocusLost(address,
                    [this, local]
                    {
                        if (local)
                            ValidateLocal(FALSE);
                        else
                            ValidateRemote(FALSE);
                    });
        row += 2;
    }
    grid->setColumnStretch(4, 1);
    outer->addWidget(group);
    auto* buttons = new QHBoxLayout;
    QPushButton* remove = Button(pDialog, IDC_DELETE);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    QPushButton* previous = Button(pDialog, IDC_PREVIOUS);
    QPushButton* next = Button(pDialog, IDC_NEXT);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    outer->addLayout(buttons);
    outer->addStretch(1);
    // Choosing a type only changes the labels and the arrow. The operation itself gets the new
    // type in SaveOperation.
    OnSelChange(type, [this] { ApplyType(); });
    OnFocusLost(length, [this] { OnLengthChanged(); });
    // Leaving the field writes the stored number back, so an entry out of range or not a number is
    // replaced by the value really in use.
    OnFocusLost(station,
                [this]
                {
                    ReadNumbers();
                    ShowNumbers();
                });
    OnClicked(previous, [this] { OnStep(-1); });
    OnClicked(next, [this] { OnStep(1); });
    OnClicked(remove, [this] { OnDelete(); });
}

BOOL CWizardNETDefineTransfers::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    const std::pair<int, UINT> texts[] = {
        {IDC_INTRO, 10226},    {IDC_LOCAL_LABEL, 10228}, {IDC_REMOTE_LABEL, 10229},  {IDC_PREVIOUS, 10235},
        {IDC_NEXT, 10236},     {IDC_TYPE_LABEL, 12823},  {IDC_STATION_LABEL, 11318}, {IDC_DELETE, 14483},
        {IDC_LOCAL_TO, 14484}, {IDC_REMOTE_TO, 14484},   {IDC_LENGTH_LABEL, 10227}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TYPE)))
    {
        // The order of the entries is part of the data: index 0 is a read and index 1 a write,
        // matching the 0 and 1 that SaveOperation stores in m_nOpType. Clearing first keeps a
        // repeated initialization from adding them twice.
        combo->clear();
        combo->addItem(QStringLiteral("NETR"));
        combo->addItem(QStringLiteral("NETW"));
    }
    return TRUE;
}

// Returns a reference into the configuration's vector without a range check. m_nCurrent must be a
// valid index, and a reference kept across an erase in that vector must not be used again.
EXNetTransfer& CWizardNETDefineTransfers::Current()
{
    return Config().GetTransfers()[static_cast<std::size_t>(m_nCurrent)];
}

BOOL CWizardNETDefineTransfers::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const int count = Config().GetNumDataTransfers();
    // The list may have become shorter since the page was last shown. With m_nCurrent at 2 and two
    // operations left, the index moves to 1.
    if (m_nCurrent > count - 1)
        m_nCurrent = std::max(0, count - 1);
    if (!ShowOperation())
        return FALSE;
    return ActivateWithTitle();
}

// Reads the type from the combo box, not from the operation, so the texts follow a selection that
// has not been saved yet.
void CWizardNETDefineTransfers::ApplyType()
{
    const bool write = GetSel(*this, IDC_TYPE) == 1;
    SetText(*this, IDC_LOCAL_LABEL, PdSheetText(write ? 12815 : 12812));
    SetText(*this, IDC_REMOTE_LABEL, PdSheetText(write ? 12816 : 12813));
    SetText(*this, IDC_DIRECTION, PdSheetText(write ? 11323 : 11322));
    SetTransferDirection(*this, IDC_ARROW, write);
}

void CWizardNETDefineTransfers::ShowNumbers()
{
    SetText(*this, IDC_STATION, netpages::Number(Current().m_nRemoteAddress));
    SetText(*this, IDC_LENGTH, netpages::Number(Current().m_nDataLength));
}

// Copies the two number fields into the current operation, pulled into range: station 200 is
// stored as 126, length 0 as 1. Text that does not parse leaves the stored value as it was.
void CWizardNETDefineTransfers::ReadNumbers()
{
    EXNetTransfer& t = Current();
    for (auto [id, field, low, high] :
         {std::tuple<int, int*, int, int>{IDC_STATION, &t.m_nRemoteAddress, 0, netpages::kMaxStation},
          {IDC_LENGTH, &t.m_nDataLength, 1, netpages::kMaxLength}})
    {
        CString text = GetText(*this, id);
        LONG value = 0;
        if (ParseInteger(text, value) == 0)
            *field = netpages::Clamp(static_cast<int>(value), low, high);
    }
}

// Fills the page from the stored operation and returns 0, after showing the status, when one of
// its addresses cannot be formatted. It overwrites the fields, so callers that want to keep typed
// entries must run SaveOperation first.
int CWizardNETDefineTransfers::ShowOperation()
{
    const EXNetTransfer& t = Current();
    SetSel(*this, IDC_TYPE, t.m_nOpType != 0 ? 1 : 0);
    ApplyType();
    const auto show = [this, &t](int nStartId, int nEndId, const ADDRESS_STRUCT& start)
    {
        CString text;
        if (const LONG status = FormatAddress(start, text); status != 0)
        {
            ShowStatus(status);
            return false;
        }
        SetText(*this, nStartId, text);
        ADDRESS_STRUCT end = start;
        // The end address names the last byte, not the one after it: offset 100 with length 16
        // ends at 115.
        end.m_ulOffset += static_cast<DWORD>(t.m_nDataLength - 1);
        if (const LONG status = FormatAddress(end, text); status != 0)
        {
            ShowStatus(status);
            return false;
        }
        SetText(*this, nEndId, text);
        return true;
    };
    if (!show(IDC_LOCAL, IDC_LOCAL_END, t.m_LocalTableStart) || !show(IDC_REMOTE, IDC_REMOTE_END, t.m_RemoteTableStart))
        return 0;
    const int count = Config().GetNumDataTransfers();
    CString caption;
    caption.Format(PdSheetText(10225).GetString(), m_nCurrent + 1, count);
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(caption));
    const bool last = m_nCurrent >= count - 1;
    const bool first = m_nCurrent == 0;
    // A step button that turns grey leaves the focus to the sheet's Back button.
    if ((last && GetDlgItemWidget(IDC_NEXT) && GetDlgItemWidget(IDC_NEXT)->hasFocus()) ||
        (first && GetDlgItemWidget(IDC_PREVIOUS) && GetDlgItemWidget(IDC_PREVIOUS)->hasFocus()))
        if (CWnd* sheet = GetSheet())
            if (QWidget* back = sheet->GetDlgItemWidget(ID_WIZBACK))
                back->setFocus();
    // The focus test above has to come before these calls: Qt takes the focus away from a widget
    // that gets disabled, and hasFocus would then no longer tell.
    Enable(*this, IDC_NEXT, !last);
    Enable(*this, IDC_PREVIOUS, !first);
    // Delete needs at least two operations, so one always remains for the page to show. OnDelete
    // checks the same limit itself.
    Enable(*this, IDC_DELETE, count >= 2);
    ShowNumbers();
    return 1;
}

// Checks one address field, stores its start in the current operation and shows the end address.
// It returns 1 on success and 0 on failure. With bMessages FALSE a failure only blanks the end
// address, which suits checks made while the user is still moving between fields.
int CWizardNETDefineTransfers::ValidateAddress(BOOL bMessages, bool bLocal)
{
    const int editId = bLocal ? IDC_LOCAL : IDC_REMOTE;
    const int endId = bLocal ? IDC_LOCAL_END : IDC_REMOTE_END;
    EXNetTransfer& t = Current();
    CString text = GetText(*this, editId);
    text.Trim();
    // Digits alone are taken as a byte address in V memory: "100" becomes "VB100", and the
    // completed text is written back to the field.
    const std::string typed = text.GetString();
    if (!typed.empty() && typed.find_first_not_of("0123456789") == std::string::npos)
        text = CString("VB") + text;
    SetText(*this, editId, text);
    LONG failure = 0;
    OPERAND_TYPE type = OPERAND_NONE;
    // The operand check works on a copy, so the text parsed further down is exactly what the field
    // shows.
    CString checked = text;
    ADDRESS_STRUCT address;
    // The order of the tests below decides the message. Names come first, as an undefined one also
    // has a nonzero status and would otherwise be reported by the general branch. Local failures
    // there become PD_WIZ_BAD_ENTRY while remote ones keep their own status. The SM, S and L areas
    // are refused for the local side only.
    const long status = WIZ_IsValidOperand(checked, netpages::kMoveByte, 0, &type);
    // A name, defined or not, is no direct address: the field takes none.
    if (type == OPERAND_VARIABLE && (status == 0 || static_cast<DWORD>(status) == 0xA000071Du))
        failure = netpages::kNotDirect;
    else if (status != 0)
        failure = bLocal ? PD_WIZ_BAD_ENTRY : static_cast<LONG>(status);
    else if (type != OPERAND_ADDRESS)
        failure = netpages::kNotDirect;
    else if (const LONG parsed = ParseAddress(text, address); parsed != 0)
        failure = bLocal ? PD_WIZ_BAD_ENTRY : parsed;
    else if (bLocal && (address.m_eArea == AREA_SM || address.m_eArea == AREA_S || address.m_eArea == AREA_L))
        failure = PD_WIZ_BAD_ENTRY;
    CString end;
    // The operation changes only once the entry has passed all the tests above; a refused entry
    // leaves the earlier start address in place.
    if (failure == 0)
    {
        (bLocal ? t.m_LocalTableStart : t.m_RemoteTableStart) = address;
        ADDRESS_STRUCT last = address;
        last.m_ulOffset += static_cast<DWORD>(t.m_nDataLength - 1);
        failure = FormatAddress(last, end);
    }
    if (failure != 0)
    {
        if (bMessages)
        {
            ShowStatus(failure);
            FocusAndSelect(editId);
        }
        // An end address left over from the previous entry would not belong to the text now in the
        // field.
        SetText(*this, endId, CString());
        return 0;
    }
    SetText(*this, endId, end);
    return 1;
}

int CWizardNETDefineTransfers::ValidateLocal(BOOL bMessages)
{
    return ValidateAddress(bMessages, true);
}

int CWizardNETDefineTransfers::ValidateRemote(BOOL bMessages)
{
    return ValidateAddress(bMessages, false);
}

// Stores the page in the current operation. The numbers go first because the address checks use
// the length for the end addresses. The remote address is not checked when the local one fails, so
// the user gets one message and the focus stays on the field it concerns.
int CWizardNETDefineTransfers::SaveOperation()
{
    ReadNumbers();
    Current().m_nOpType = GetSel(*this, IDC_TYPE) == 1 ? 1 : 0;
    return ValidateLocal(TRUE) && ValidateRemote(TRUE) ? 1 : 0;
}

void CWizardNETDefineTransfers::OnLengthChanged()
{
    const int before = Current().m_nDataLength;
    ReadNumbers();
    // Only a real change of length resets the table page; leaving the field with the same number
    // does not.
    if (Current().m_nDataLength != before)
        m_sheet.m_Allocate.m_bFirstActivation = 1;
    // A new length moves both end addresses: a block at VB100 going from 4 to 8 bytes now ends at
    // VB107 instead of VB103.
    ValidateLocal(FALSE);
    ValidateRemote(FALSE);
    ShowNumbers();
}

void CWizardNETDefineTransfers::OnStep(int nDelta)
{
    // The index moves only after the shown operation is stored. An invalid one stays on the page,
    // with the faulty field selected.
    if (!SaveOperation())
        return;
    m_nCurrent = netpages::Clamp(m_nCurrent + nDelta, 0, Config().GetNumDataTransfers() - 1);
    ShowOperation();
}

void CWizardNETDefineTransfers::OnDelete()
{
    std::vector<EXNetTransfer>& transfers = Config().GetTransfers();
    if (transfers.size() < 2)
        return;
    // The operation goes without being saved or checked, so one with an invalid address can be
    // deleted too. The index stays put and then shows the following operation; after deleting the
    // last of three, index 2 is pulled back to 1.
    transfers.erase(transfers.begin() + m_nCurrent);
    if (m_nCurrent > static_cast<int>(transfers.size()) - 1)
        m_nCurrent = static_cast<int>(transfers.size()) - 1;
    ShowOperation();
}

BOOL CWizardNETDefineTransfers::OnKillActive()
{
    if (!SaveOperation())
        return FALSE;
    return PdWizardPage::OnKillActive();
}

// The sheet's Back does not ask the page to be left: an invalid operation keeps it here too.
LRESULT CWizardNETDefineTransfers::OnWizardBack()
{
    return SaveOperation() ? 0 : -1;
}

// A read writes the remote station's data over the local area: a local area on memory that
// something else of the project uses (the user's data, a symbol, the program, another
// configuration) is asked about on Next, as the memory pages ask about a block typed there.
// The first operation the user does not confirm is shown, its local field selected.
LRESULT CWizardNETDefineTransfers::OnWizardNext()
{
    // Returning -1 keeps the page and 0 lets the sheet go on. Saving first means the loop below
    // sees the entries as they stand on the page.
    if (!SaveOperation())
        return -1;
    const EXNETWizardConfiguration& c = Config();
    const bool stored = c.IsExistingConfig() != 0;
    // A stored configuration's own operations are used by its own subroutine: an area the
    // stored operation already read into is not asked about again.
    EXNETWizardConfiguration before;
    // If the stored configuration cannot be read, the list is emptied, so no area counts as
    // already used and each read area in V memory is looked up.
    if (stored && WIZ_GetNETWizardConfig(&before) != 0)
        before.GetTransfers().clear();
    const std::vector<EXNetTransfer>& transfers = Config().GetTransfers();
    for (std::size_t i = 0; i < transfers.size(); ++i)
    {
        const EXNetTransfer& t = transfers[i];
        if (t.m_nOpType != 0 || t.m_LocalTableStart.m_eArea != AREA_V)
            continue;
        // Operations are compared by their position in the list. A stored read of 8 bytes at VB100
        // covers a new one of 4 bytes at the same start, which is skipped; one of 12 bytes reaches
        // past it and is looked up.
        if (stored && i < before.GetTransfers().size())
        {
            const EXNetTransfer& was = before.GetTransfers()[i];
            if (was.m_nOpType == 0 && was.m_LocalTableStart.m_eArea == AREA_V &&
                was.m_LocalTableStart.m_ulOffset == t.m_LocalTableStart.m_ulOffset &&
                was.m_nDataLength >= t.m_nDataLength)
                continue;
        }
        const int start = static_cast<int>(t.m_LocalTableStart.m_ulOffset);
        const int count = std::max(1, static_cast<int>(t.m_nDataLength));
        CString owner;
        // A stored configuration is named to the lookup by its type and identifier; a new one has
        // neither and passes 0 and -1. A failed lookup keeps the page rather than letting the area
        // through unchecked.
        if (const long status = WIZ_GetVMemoryOwner(start, count, stored ? c.GetConfigType() : 0,
                                                    stored ? static_cast<int>(c.GetUniqueIdentifier()) : -1, owner);
            status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            return -1;
        }
        // An empty owner name means nothing was found on the area, so there is nothing to ask.
        if (owner.IsEmpty())
            continue;
        ADDRESS_STRUCT last = t.m_LocalTableStart;
        last.m_ulOffset = t.m_LocalTableStart.m_ulOffset + static_cast<DWORD>(count) - 1;
        CString first;
        CString final;
        // If either address cannot be formatted the question is not asked, and the operation is
        // treated as not confirmed. Answers are not remembered: pressing Next again goes through
        // the list from the start.
        LONG formatted = FormatAddress(t.m_LocalTableStart, first);
        if (formatted == 0)
            formatted = FormatAddress(last, final);
        CString question;
        question.Format(PdSheetText(netpages::kInUseQuestion).GetString(), first.GetString(), final.GetString(),
                        owner.GetString());
        if (formatted == 0 && QuestionBoxText(question) == IDYES)
            continue;
        // The index must change before ShowOperation, which fills the fields from the current
        // operation; only then is the right local address there to be selected.
        m_nCurrent = static_cast<int>(i);
        ShowOperation();
        FocusAndSelect(IDC_LOCAL);
        return -1;
    }
    return 0;
}

// --- table page

CWizardNETRWAllocateTablePage::CWizardNETRWAllocateTablePage(CWizardNETRWPropertySheet& sheet)
    : PdWizardAllocateConfigTablePage(210, 500, 1), m_sheet(sheet)
{
}

BOOL CWizardNETRWAllocateTablePage::OnInitDialog()
{
    const BOOL result = PdWizardAllocateConfigTablePage::OnInitDialog();
    // The page opens on the address the configuration already holds.
    SetAddress(m_sheet.m_Config.GetStartingAddress());
    return result;
}

BOOL CWizardNETRWAllocateTablePage::OnSetActive()
{
    SetEditedConfiguration(&m_sheet.m_Config);
    const EXNETWizardConfiguration& c = m_sheet.m_Config;
    // Worked out on each activation, since operations may have been added, deleted or changed on
    // the page before. SuggestAddress uses this size for its overlap test.
    m_nBlockSize = c.CalculateConfigSize();
    m_strDescription.Format((PdSheetText(12832) + PdSheetText(13017)).GetString(), c.GetNumDataTransfers(),
                            m_nBlockSize);
    SetHelpID(netpages::kAllocateHelpId);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePageTitled(m_sheet.Title());
}

// Lets the base class find a place, then moves on while that place touches the local data of an
// operation. Reads and writes both count. It returns 0 only when the first search fails.
int CWizardNETRWAllocateTablePage::SuggestAddress(int nStartOffset)
{
    if (!PdWizardAllocateConfigTablePage::SuggestAddress(nStartOffset))
        return 0;
    // The table stays clear of the operations' own data in this controller.
    const std::vector<EXNetTransfer>& transfers = m_sheet.m_Config.GetTransfers();
    // The loop goes on only while the candidate block validates; a block that does not is left as
    // it is.
    while (ValidateBlock() == 0)
    {
        const int start = static_cast<int>(m_Address.m_ulOffset);
        const bool overlaps =
            std::any_of(transfers.begin(), transfers.end(),
                        [&](const EXNetTransfer& t)
                        {
                            return t.m_LocalTableStart.m_eArea == AREA_V &&
                                   RegionsOverlap(start, m_nBlockSize, static_cast<int>(t.m_LocalTableStart.m_ulOffset),
                                                  t.m_nDataLength);
                        });
        // For example, a 50-byte table at offset 0 covers 0 to 49 and overlaps local data at VB20,
        // so the search goes on. Local data outside V memory never counts as an overlap.
        if (!overlaps)
            break;
        // The next search begins 5 bytes past the rejected start, plus the caller's offset: from
        // 100 with an offset of 0 it resumes at 105.
        if (!PdWizardAllocateConfigTablePage::SuggestAddress(start + 5 + nStartOffset))
        {
            ShowStatus(netpages::kNoFreeRegion);
            m_Address.m_ulOffset = 0;
            break;
        }
    }
    return 1;
}

LRESULT CWizardNETRWAllocateTablePage::OnWizardNext()
{
    // The base class has to accept the address before it is written to the configuration.
    if (PdWizardAllocateConfigTablePage::OnWizardNext() != 0)
        return -1;
    m_sheet.m_Config.SetStartingAddress(GetAddress());
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    // The completion page is set up before it is activated, so it already has its way back to this
    // page, its title and the configuration when it appears.
    completion.SetPreviousPage(this);
    completion.SetTitleId(netpages::kCaption);
    completion.SetHelpID(netpages::kCompletionHelpId);
    completion.SetConfiguration(&m_sheet.m_Config);
    m_sheet.SetActivePage(&completion);
    // The page change has already been made by SetActivePage; -1 keeps the sheet from making its
    // own step to the next page as well.
    return -1;
}
