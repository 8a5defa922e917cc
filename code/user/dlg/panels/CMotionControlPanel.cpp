// The position-module control panel: opening, the module's blocks in V memory, the command
// protocol of its command and result bytes, the worker's news and closing.
#include <Panels/CMotionControlPanel.h>

#include <Online/DialogEnterPassword.h>
#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>

#include <Execgate/ExecCom.h>

#include <Ifaceset/object/EXString.h>
#include <Regcommon/Regcommon.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <win/TaskMem.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace
{

// The command byte carries the execute flag in bit 7 and the command code in bits 0 to 6, so code
// 2 is sent as 0x82 with execute set and as 0x02 without it.
constexpr int kExecute = 0x80;
// The codes whose execute bit is withdrawn at once after the edge.
bool ResetsAtOnce(int code)
{
    // AbortCommand tests the same five codes as a range without 122; a change to one list must be
    // made in the other too.
    return code == 118 || code == 119 || code == 120 || code == 121 || code == 123;
}

sCOMMZel_MEM_STRUCT Record(LONG type, DWORD area, LONG offset, LONG count)
{
    return PdPanelRecord(type, area, offset, count);
}

// The user-interface language of the application's settings (1033 without them).
DWORD UiLanguage()
{
    if (CRDCLg_oRegCmnCUser* common = GetCmnCUser())
        return static_cast<DWORD>(common->m_Common.m_Languages.m_CurrentLangId.GetValue());
    return 1033;
}

// Reinterprets the 32 bits as a float instead of converting the number: 0x3F800000 gives 1.0.
// Copying the bytes avoids reading an int through a float pointer, which the language does not
// allow.
float BitsToReal(int bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

// --- the module selection

CSelectEMQ6Module::CSelectEMQ6Module(const std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>& modules, int nModulePlaces,
                                     CWnd* pParent)
    : CDialog(601, pParent), m_modules(modules), m_nModulePlaces(nModulePlaces)
{
}

// Builds the list and the read-only field 2649 beside it. The field is the carrier of the choice:
// a click writes the position there and OnOK reads it back from there.
void CSelectEMQ6Module::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    layout->addWidget(PdOnlineLabel(pDialog, 3646));
    m_pList = new QTreeWidget(pDialog);
    ZelSetCtrlId(m_pList, 3647);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->header()->setSectionsMovable(true);
    layout->addWidget(m_pList);
    auto* row = new QHBoxLayout;
    row->addWidget(PdOnlineLabel(pDialog, 2793));
    auto* edit = new QLineEdit(pDialog);
    ZelSetCtrlId(edit, 2649);
    edit->setReadOnly(true);
    row->addWidget(edit);
    row->addStretch(1);
    row->addWidget(PdOnlineButton(pDialog, IDOK));
    row->addWidget(PdOnlineButton(pDialog, IDCANCEL));
    layout->addLayout(row);
    QObject::connect(m_pList, &QTreeWidget::itemClicked, pDialog,
                     [this](QTreeWidgetItem* item, int)
                     {
                         if (!item)
                             return;
                         m_nResult = item->data(0, Qt::UserRole).toInt();
                         PdSetItemText(*this, 2649, PdFormatInt("%d", m_nResult));
                     });
}

// Fills the list with the matching modules and preselects the first, so OK works without a click.
// With no match the field shows m_nResult as it stood before.
BOOL CSelectEMQ6Module::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 14314);
    PdSetItemTextId(*this, 3646, 14313);
    PdSetItemTextId(*this, 2793, 12573);
    PdSetItemTextId(*this, IDOK, 4730);
    PdSetItemTextId(*this, IDCANCEL, 4731);
    m_pList->setHeaderLabels({ZelQString(PdOnlineText(12916)), ZelQString(PdOnlineText(12672))});
    m_pList->clear();
    // The place count is an inclusive upper index, capped by the entries at hand: 7 places with 5
    // entries give last = 4. An empty vector gives -1 and the loop does not run.
    const int last = std::min<int>(m_nModulePlaces, static_cast<int>(m_modules.size()) - 1);
    for (int i = 0; i <= last; ++i)
    {
        const sCOMMZel_DEVICE_MODULE_INFORMATION& m = m_modules[static_cast<size_t>(i)];
        if (m.eModuleType != eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE || !std::strstr(m.aszIntelligentModuleType, "Q6"))
            continue;
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, QString::number(m.nModulePosition));
        item->setText(1, QString::fromLatin1(m.aszIntelligentModuleType));
        // The position is kept as item data next to the displayed text, so the click handler, Rows
        // and the preselection read a number and need not parse the column.
        item->setData(0, Qt::UserRole, static_cast<int>(m.nModulePosition));
    }
    m_pList->resizeColumnToContents(0);
    m_pList->resizeColumnToContents(1);
    if (m_pList->topLevelItemCount() > 0)
    {
        m_nResult = m_pList->topLevelItem(0)->data(0, Qt::UserRole).toInt();
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    }
    PdSetItemText(*this, 2649, PdFormatInt("%d", m_nResult));
    return TRUE;
}

std::vector<int> CSelectEMQ6Module::Rows() const
{
    std::vector<int> rows;
    for (int i = 0; m_pList && i < m_pList->topLevelItemCount(); ++i)
        rows.push_back(m_pList->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return rows;
}

// Selects a row from code. A row outside the list yields no item and nothing happens.
void CSelectEMQ6Module::SelectRow(int nRow)
{
    if (QTreeWidgetItem* item = m_pList ? m_pList->topLevelItem(nRow) : nullptr)
    {
        m_pList->setCurrentItem(item);
        // Setting the current item does not raise itemClicked, so the signal is emitted by hand;
        // without it m_nResult and field 2649 would keep the previous choice.
        emit m_pList->itemClicked(item, 0);
    }
}

void CSelectEMQ6Module::OnOK()
{
    // The result is taken from the field's text. Text that is no number would become 0, which is
    // also a valid position; the field is read-only, so its text comes from the code above.
    m_nResult = std::atoi(PdGetItemText(*this, 2649).GetString());
    EndDialog(IDOK);
}

// --- the panel

CMotionControlPanel::CMotionControlPanel(CWnd* pParent, CPanelPoller::LinkMaker makeLink)
    : PdWizardSheet(PdOnlineText(4818), pParent), m_worker(makeLink), m_operation(this), m_configuration(this),
      m_errors(this)
{
    // The panel's own connection on this thread; an opening without it fails with its status.
    m_pLink = makeLink ? makeLink() : PdMakeProjectPanelLink();
    // The status is only stored here. OnInitDialog reports it and refuses to open, so the
    // constructor itself shows no message for a missing link.
    m_hrLink = m_pLink ? m_pLink->Open() : E_POINTER;
    AddPage(&m_operation);
    AddPage(&m_configuration);
    AddPage(&m_errors);
    if (const LONG status = COM_GetRemoteAddress(m_destination); status != 0)
    {
        PdOnline().ReportError(4818, status);
        // Create tests this flag first, so a panel without a remote address never gets a window.
        m_bFailed = 1;
    }
    m_destination.UpdateProcessId();
    // Record 0 is the result byte in SM memory, record 1 the command byte in the output area. Both
    // offsets are 0 until OnInitDialog knows the module's position, so no command may be written
    // before that.
    m_commandItems[0] = Record(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_SM, 0, 1);
    m_commandItems[1] = Record(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_Q, 0, 1);
    for (size_t i = 0; i < 2; ++i)
    {
        m_commandItems[i].m_nDataLength = 1;
        // The records point into m_commandData of this object: a write sends what those two bytes
        // hold at that moment, and the buffers must not be released with CoTaskMemFree.
        m_commandItems[i].m_pData = &m_commandData[i];
    }
}

CMotionControlPanel::~CMotionControlPanel()
{
    // The worker is stopped before the panel's link is closed. OnClose or a failed Create may have
    // stopped it already, so Stop has to bear a repeated call.
    m_worker.Stop();
    if (m_pLink)
        m_pLink->Close();
}

BOOL CMotionControlPanel::Create(CWnd* pParent)
{
    if (m_bFailed)
        return FALSE;
    // OnInitDialog reports a failed opening through m_bFailed, so the flag is tested again after
    // the window was created. On failure the worker is stopped before the window it posts to is
    // destroyed.
    if (!CDialog::Create(0, pParent) || m_bFailed)
    {
        m_bFailed = 1;
        m_worker.Stop();
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CMotionControlPanel::CreateControls(QDialog* pDialog)
{
    pDialog->setModal(false);
    CPropertySheet::CreateControls(pDialog);
    // The pages carry their own Close buttons: the sheet shows none of its own.
    for (int id : {IDOK, IDCANCEL})
        if (QWidget* w = GetDlgItemWidget(id))
            w->hide();
    m_pCommState = PdOnlineLabel(pDialog, 4237);
    m_pCommState->setWordWrap(true);
    m_pCommState->hide();
    // Inserting at count - 1 puts the line before the layout's last entry instead of at the very
    // end.
    GetSheetLayout()->insertWidget(GetSheetLayout()->count() - 1, m_pCommState);
    // The window grows with what it shows (a taller page, the line above).
    GetSheetLayout()->setSizeConstraint(QLayout::SetMinimumSize);
    QObject::connect(pDialog, &QDialog::rejected, pDialog,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 // A rejected dialog, for example by Esc, takes the normal closing
                                 // path. The flag keeps a rejection that arrives during closing
                                 // from starting it a second time.
                                 if (!m_bClosing)
                                     OnClose();
                             });
                     });
    OnMessage(WM_PD_MOTION_STATUS,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  OnStatus();
                  return 1;
              });
    OnMessage(WM_PD_MOTION_DONE,
              [this](WPARAM, LPARAM) -> LRESULT
              {
                  OnDone();
                  return 1;
              });
}

// Text ids and status codes go through the same text lookup, so callers may pass either one.
void CMotionControlPanel::Warn(LONG nTextOrStatus)
{
    AfxMessageBox(PdOnlineText(nTextOrStatus), MB_OK | MB_ICONWARNING, PdOnlineText(4818));
}

// Reads the module list from the controller and counts the position modules. Returns 1 only if at
// least one was found and the modules are adjacent; otherwise the user has been told why and the
// result is 0.
int CMotionControlPanel::FindPositionModules()
{
    CWaitCursor wait;
    m_modules.clear();
    sCOMMZel_DEVICE_INFORMATION* pInfo = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* pModules = nullptr;
    int count = 0;
    int places = 0;
    int cpuGroup = 0;
    int memory = 0;
    const long status = COM_GetDeviceInformation(m_destination, &pInfo, &pModules, &count, &places, cpuGroup, memory);
    if (status != 0)
    {
        // Both buffers belong to the caller, also after an error. CoTaskMemFree accepts null, so a
        // call that allocated nothing needs no test here.
        CoTaskMemFree(pInfo);
        CoTaskMemFree(pModules);
        Warn(status);
        return 0;
    }
    // The flag must be copied out before the structure holding it is released.
    const bool notAdjacent = pInfo && pInfo->bIMsAreNotAdjacent;
    CoTaskMemFree(pInfo);
    if (pModules && count > 0)
        m_modules.assign(pModules, pModules + count);
    CoTaskMemFree(pModules);
    m_nModulePlaces = places;
    if (notAdjacent)
    {
        CString text;
        for (LONG id : {13960, 13962, 13963, 13964})
            text += PdOnlineText(id);
        AfxMessageBox(text, MB_OK | MB_ICONWARNING, PdOnlineText(4818));
        return 0;
    }
    m_nPositionModules = 0;
    const int last = std::min<int>(m_nModulePlaces, static_cast<int>(m_modules.size()) - 1);
    for (int i = 0; i <= last; ++i)
    {
        const sCOMMZel_DEVICE_MODULE_INFORMATION& m = m_modules[static_cast<size_t>(i)];
        if (m.eModuleType == eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE && std::strstr(m.aszIntelligentModuleType, "MQ6"))
        {
            ++m_nPositionModules;
            // Positions count from 0 while the entry at index 1 is position 0, hence i - 1. With
            // several matches the last one stays here until the selection dialog replaces it.
            m_nSelectedPosition = i - 1;
        }
    }
    if (m_nPositionModules == 0)
    {
        Warn(14349);
        return 0;
    }
    return 1;
}

// Reads the module's status block and takes from it the identification, the first status and
// result bytes and the place of the configuration in V memory. ReadConfiguration depends on the
// starting address set here.
int CMotionControlPanel::ReadModuleInfo()
{
    sCOMMZel_MOTION_MODULE_INFO* pInfo = nullptr;
    const HRESULT status = m_pLink->GetMotionModuleInfo(m_destination.GetInfo(), m_nModuleOffset, &pInfo);
    if (status != 0 || !pInfo)
    {
        CoTaskMemFree(pInfo);
        // A call that succeeds but delivers no block is treated as a failure too and reported as
        // E_POINTER.
        Warn(status != 0 ? status : E_POINTER);
        return 0;
    }
    m_info = *pInfo;
    CoTaskMemFree(pInfo);
    m_strModuleType = m_info.header.aszModuleType;
    m_strRevision = m_info.header.aszModuleFirmware;
    m_byModuleStatus = static_cast<BYTE>(m_info.nModuleStatus);
    // This seeds the result byte before the worker delivers news; IssueCommand and AbortCommand
    // write its low seven bits back.
    m_byResult = static_cast<BYTE>(m_info.nCommandResult);
    m_nOperatingMode = m_info.nOperatingMode;
    ADDRESS_STRUCT start = m_config.GetStartingAddress();
    start.m_eMode = ADDR_DIRECT;
    start.m_eArea = AREA_V;
    // The pointer has bit 27 cleared to leave the byte offset, as the area is stated separately in
    // m_eArea: 0x080003E8 becomes offset 1000.
    start.m_ulOffset = static_cast<DWORD>(m_info.nConfigPointer) & ~0x08000000u;
    m_config.SetStartingAddress(start);
    return 1;
}

// Opens the panel in a fixed order: link, module search, choice, addresses, status block,
// configuration, interactive block, pages, worker. Later steps use what earlier ones stored, and a
// failing step sets m_bFailed, which makes Create take the window down.
BOOL CMotionControlPanel::OnInitDialog()
{
    CWaitCursor wait;
    if (m_bFailed)
        return FALSE;
    auto fail = [this]
    {
        m_bFailed = 1;
        return FALSE;
    };
    if (FAILED(m_hrLink))
    {
        Warn(m_hrLink);
        return fail();
    }
    if (!FindPositionModules())
        return fail();
    if (m_nPositionModules > 1)
    {
        CSelectEMQ6Module select(m_modules, m_nModulePlaces, this);
        if (select.DoModal() != IDOK)
            return fail();
        m_nSelectedPosition = select.GetResult();
    }
    // The position may come from the dialog, so it is checked before use: position + 1 must be an
    // index into m_modules. With 4 entries, positions 0 to 2 pass.
    if (m_nSelectedPosition < 0 || m_nSelectedPosition + 1 >= static_cast<int>(m_modules.size()))
        return fail();
    // A module's SM block starts at 200 and takes 50 bytes per position, so position 2 starts at
    // 300.
    m_nModuleOffset = 200 + 50 * m_nSelectedPosition;
    // The output start is a bit number; output bit 16 means command byte 2.
    m_nCommandByte = static_cast<int>(m_modules[static_cast<size_t>(m_nSelectedPosition + 1)].nOutputStart / 8);
    // Language 1031 uses the prefix AB for an output byte, the others QB, so byte 2 is shown as
    // AB2 or QB2.
    m_strCommandByteName.Format(UiLanguage() == 1031 ? "AB%d" : "QB%d", m_nCommandByte);
    // The result byte lies 34 bytes into the module's SM block: position 0 gives byte 234. From
    // here on the command records are complete.
    m_commandItems[0].m_sAddress.m_nByteOffset = m_nModuleOffset + 34;
    m_commandItems[1].m_sAddress.m_nByteOffset = m_nCommandByte;
    if (!ReadModuleInfo())
    {
        Warn(14350);
        return fail();
    }
    if (!ReadConfiguration())
        return fail();
    // This must follow ReadConfiguration, which sets the units that decide how the interactive
    // values are decoded. A failure to build or decode the block shows no message of its own, so
    // this one is the user's notice.
    if (!ReadInteractiveBlock())
    {
        Warn(14350);
        return fail();
    }
    // The base initialises the sheet after the reads, so whatever it sets up finds the module's
    // data in place.
    CPropertySheet::OnInitDialog();
    // The worker starts after the opening reads have succeeded, and it needs the window handle to
    // send its news to.
    m_worker.Start(GetSafeHwnd(), m_destination, m_nModuleOffset);
    const CString format = PdOnlineText(4818) + PdOnlineText(14345);
    // The joined text serves as a format string and must take exactly one integer, the position.
    SetWindowText(PdFormatInt(format, m_nSelectedPosition));
    m_strDiagnosticsTitle = PdOnlineText(14348);
    SetTabTitle(0, PdOnlineText(14346));
    SetTabTitle(1, PdOnlineText(14347));
    SetTabTitle(2, m_strDiagnosticsTitle);
    return TRUE;
}

// Reads the configuration block, then the speed values, then the profiles. Each stage needs the
// one before: the units decide the type of the speeds, and the decoded block gives the number of
// profiles.
int CMotionControlPanel::ReadConfiguration()
{
    // The records are built on the first call and used again for later reads and by
    // WriteConfiguration.
    if (!m_pConfigItems && !m_config.BuildConfigAnyPtrsForRead(m_pConfigItems, m_nConfigItems))
        return 0;
    if (const long status = m_pLink->DataRead(m_destination.GetInfo(), m_pConfigItems, m_nConfigItems); status != 0)
    {
        PdOnline().ReportError(4818, status);
        return 0;
    }
    if (!m_config.DecodeConfigAnyPtrs())
    {
        Warn(14427);
        return 0;
    }
    m_bEngineeringUnits = m_config.UseEngineeringUnits();
    // The speed values' type follows the units: their records are built for the units read.
    if (!m_config.BuildSpeedAnyPtrsForRead(m_pSpeedItems, m_nSpeedItems))
        return 0;
    if (const long status = m_pLink->DataRead(m_destination.GetInfo(), m_pSpeedItems, m_nSpeedItems); status != 0)
    {
        Warn(status);
        return 0;
    }
    if (!m_config.DecodeSpeedAnyPtrs())
    {
        Warn(14427);
        return 0;
    }
    return ReadProfiles();
}

int CMotionControlPanel::ReadProfiles()
{
    // The count is taken before the old profiles are removed, so that the removal cannot affect
    // it. If a read fails midway, m_config holds just the profiles read up to then.
    const int count = m_config.GetNumProfiles();
    m_config.RemoveAllProfiles();
    const DWORD start = m_config.GetStartingAddressOffset();
    const LONG valueType = m_bEngineeringUnits ? eCOMMZel_MEM_TYPE_REAL : eCOMMZel_MEM_TYPE_DINT;
    for (int n = 0; n < count; ++n)
    {
        // The profiles start 92 bytes into the block and take 34 bytes each: 2 head bytes and 4
        // steps of 8 bytes. With start 1000, profile 2 lies at 1000 + 92 + 68 = 1160.
        const LONG offset = static_cast<LONG>(start) + 92 + 34 * n;
        std::array<sCOMMZel_MEM_STRUCT, 2> records = {Record(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_V, offset, 2),
                                                      Record(valueType, eCOMMZel_MEM_AREA_V, offset + 2, 8)};
        const long status = m_pLink->DataRead(m_destination.GetInfo(), records.data(), 2);
        if (status != 0)
        {
            // The read supplies the data buffers, so they are released on this path as well as
            // after decoding; one of them may be filled even when the read failed.
            for (auto& r : records)
                CoTaskMemFree(r.m_pData);
            PdOnline().ReportError(4818, status);
            return 0;
        }
        MotionProfile profile;
        profile.RemoveAllSteps();
        const BYTE* head = records[0].m_pData;
        const BYTE* values = records[1].m_pData;
        // With a short or missing head the profile stays without steps but is still added, so that
        // later profiles keep their index, from which WriteProfile computes the address.
        if (head && records[0].m_nDataLength >= 2)
        {
            profile.SetMode(static_cast<MOTION_PROFILE_MODE>(head[1]));
            // The first head byte is the step count, the second the mode. The count comes from the
            // controller and is capped at the four steps a profile has room for.
            const int steps = std::min<int>(head[0], 4);
            // A step is taken only if its 8 bytes have arrived in full: 20 bytes of data yield two
            // steps.
            for (int s = 0; values && s < steps && records[1].m_nDataLength >= 8 * (s + 1); ++s)
            {
                int raw[2];
                // The position and the ending speed are copied as raw 32-bit values; the units
                // decide whether the bits are a real or an integer.
                std::memcpy(raw, values + 8 * s, sizeof(raw));
                MotionStep step;
                if (m_bEngineeringUnits)
                {
                    step.m_fTargetPosEngr = BitsToReal(raw[0]);
                    step.m_fEndingSpeedEngr = BitsToReal(raw[1]);
                }
                else
                {
                    step.m_lTargetPosPulses = raw[0];
                    step.m_dwEndingSpeedPulses = static_cast<DWORD>(raw[1]);
                }
                profile.AddStep(step);
            }
        }
        m_config.AddProfile(profile);
        for (auto& r : records)
            CoTaskMemFree(r.m_pData);
    }
    return 1;
}

// Encodes m_config into the records and sends the configuration first, then the speeds.
// ReadConfiguration must have built both sets before. If the speeds fail, the configuration part
// has already been written.
int CMotionControlPanel::WriteConfiguration()
{
    if (!m_config.EncodeConfigAnyPtrs())
        return 0;
    for (auto [items, count] : {std::pair{m_pConfigItems, m_nConfigItems}, std::pair{m_pSpeedItems, m_nSpeedItems}})
    {
        if (const long status = m_pLink->DataWrite(m_destination.GetInfo(), items, count); status != 0)
        {
            Warn(status);
            return 0;
        }
    }
    return 1;
}

// Reads the interactive move command and its three values. Only the array matching the units is
// refreshed, the real or the integer one; the other keeps its old contents.
int CMotionControlPanel::ReadInteractiveBlock()
{
    if (!m_pInteractiveItems && !m_config.BuildInteractiveBlockAnyPtrsForRead(m_pInteractiveItems, m_nInteractiveItems))
        return 0;
    if (const long status = m_pLink->DataRead(m_destination.GetInfo(), m_pInteractiveItems, m_nInteractiveItems);
        status != 0)
    {
        Warn(status);
        return 0;
    }
    EMQ6_MOVE_CMD mode = EMQ6_MOVE_CMD_NONE;
    int result = 0;
    if (m_bEngineeringUnits)
        result = m_config.DecodeInteractiveBlockAnyPtrs(mode, m_fInteractive[0], m_fInteractive[1], m_fInteractive[2]);
    else
        result = m_config.DecodeInteractiveBlockAnyPtrs(mode, m_nInteractive[0], m_nInteractive[1], m_nInteractive[2]);
    m_nInteractiveMode = mode;
    return result;
}

// Counterpart of ReadInteractiveBlock, whose records it reuses: without an earlier read there are
// none and the result is 0. The values are taken from the array that fits the units.
int CMotionControlPanel::WriteInteractiveBlock()
{
    if (!m_pInteractiveItems)
        return 0;
    const auto mode = static_cast<EMQ6_MOVE_CMD>(m_nInteractiveMode);
    const int encoded =
        m_bEngineeringUnits
            ? m_config.EncodeInteractiveBlockAnyPtrs(mode, m_fInteractive[0], m_fInteractive[1], m_fInteractive[2])
            : m_config.EncodeInteractiveBlockAnyPtrs(mode, m_nInteractive[0], m_nInteractive[1], m_nInteractive[2]);
    if (!encoded)
        return 0;
    if (const long status = m_pLink->DataWrite(m_destination.GetInfo(), m_pInteractiveItems, m_nInteractiveItems);
        status != 0)
    {
        Warn(status);
        return 0;
    }
    return 1;
}

// Writes one profile at the address and in the layout ReadProfiles uses, so a change to either
// must be made in both. An index outside the profiles returns 0 without a message.
int CMotionControlPanel::WriteProfile(int nProfile)
{
    if (nProfile < 0 || nProfile >= m_config.GetNumProfiles())
        return 0;
    const MotionProfile& profile = m_config.GetProfile(nProfile);
    const int steps = std::min<int>(profile.GetNumSteps(), 4);
    const LONG offset = static_cast<LONG>(m_config.GetStartingAddressOffset()) + 92 + 34 * nProfile;
    // The second record counts values, two per step, while its data length counts bytes: 3 steps
    // give 6 values and 24 bytes.
    std::array<sCOMMZel_MEM_STRUCT, 2> records = {
        Record(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_V, offset, 2),
        Record(m_bEngineeringUnits ? eCOMMZel_MEM_TYPE_REAL : eCOMMZel_MEM_TYPE_DINT, eCOMMZel_MEM_AREA_V, offset + 2,
               2 * steps)};
    std::array<BYTE, 2> head = {static_cast<BYTE>(steps), static_cast<BYTE>(profile.GetMode())};
    std::vector<int> values;
    for (int s = 0; s < steps; ++s)
    {
        const MotionStep& step = profile.GetStep(s);
        if (m_bEngineeringUnits)
        {
            for (float f : {step.m_fTargetPosEngr, step.m_fEndingSpeedEngr})
            {
                int bits = 0;
                // A real is carried as its bit pattern, so that both units can share one vector of
                // ints; the record's type tells the receiver what the bits are.
                std::memcpy(&bits, &f, sizeof(bits));
                values.push_back(bits);
            }
        }
        else
        {
            values.push_back(static_cast<int>(step.m_lTargetPosPulses));
            values.push_back(static_cast<int>(step.m_dwEndingSpeedPulses));
        }
    }
    // The records point at local buffers, which are valid only until this method returns, so the
    // write has to be finished by then.
    records[0].m_pData = head.data();
    records[0].m_nDataLength = 2;
    records[1].m_pData = reinterpret_cast<BYTE*>(values.data());
    records[1].m_nDataLength = 8 * steps;
    // Without steps there are no values to send, and just the head with count 0 is written.
    const int result = WriteCommandItems(records.data(), steps > 0 ? 2 : 1);
    // Remembered so that OnClose asks whether the changed data should be kept.
    if (result)
        m_bConfigChanged = 1;
    return result;
}

// Writes records and, if the controller answers with its protection error, asks for the password
// and tries once more. A failure is reported here, so callers only need to pass the 0 on.
int CMotionControlPanel::WriteCommandItems(sCOMMZel_MEM_STRUCT* pRecords, int nCount)
{
    long status = m_pLink->DebugWrite(m_destination.GetInfo(), pRecords, nCount);
    if (status == static_cast<long>(eCOMMZel_ERROR_PROTECTION))
    {
        DialogEnterPassword password(this);
        password.SetPasswordData(PdControllerPassword{});
        if (password.DoModal() == IDOK)
        {
            PdControllerPassword entered;
            password.GetPasswordData(entered);
            // A refused password is reported with its own status and ends the attempt. If the user
            // cancels the dialog instead, the protection error remains in status and is reported
            // below.
            if (const long authorised = PdOnline().Authorize(entered); authorised != 0)
            {
                PdOnline().ReportError(4694, authorised);
                return 0;
            }
            // There is one retry; a second protection error is reported like any other.
            status = m_pLink->DebugWrite(m_destination.GetInfo(), pRecords, nCount);
        }
    }
    if (status != 0)
    {
        PdOnline().ReportError(4694, status);
        return 0;
    }
    return 1;
}

// Starts the command in m_byCommand by raising its execute bit together with a write of the result
// byte. m_byCommand is changed after a successful write only, so it follows what was last sent.
int CMotionControlPanel::IssueCommand(int bDone)
{
    // The low seven result bits are kept and bit 7 is set to bDone: 0x05 becomes 0x85 with bDone
    // and stays 0x05 without.
    m_commandData[0] = static_cast<BYTE>((m_byResult & 0x7F) | (bDone ? 0x80 : 0));
    // The command is started by the edge, so an execute bit still standing is withdrawn first;
    // code 2 then goes out as 0x02 and 0x82. Without this step the byte would not change.
    if (m_byCommand & kExecute)
    {
        m_commandData[1] = static_cast<BYTE>(m_byCommand & 0x7F);
        if (!WriteCommandItems(m_commandItems.data(), 2))
            return 0;
        m_byCommand &= 0x7F;
    }
    m_commandData[1] = static_cast<BYTE>(m_byCommand | kExecute);
    if (!WriteCommandItems(m_commandItems.data(), 2))
        return 0;
    m_byCommand |= kExecute;
    // The result of the reset is not passed on: the command has been issued, and a failed reset
    // has already been reported and leaves the bit set in m_byCommand.
    if (ResetsAtOnce(GetCommandCode()))
        ResetCommand();
    return 1;
}

// Withdraws the execute bit and writes the result byte with the wanted done bit in the same call.
// For the codes that are reset at once the cleared command byte is then written again on its own.
int CMotionControlPanel::AbortCommand(int bDone)
{
    m_commandData[0] = static_cast<BYTE>((m_byResult & 0x7F) | (bDone ? 0x80 : 0));
    m_commandData[1] = static_cast<BYTE>(m_byCommand & 0x7F);
    if (!WriteCommandItems(m_commandItems.data(), 2))
        return 0;
    m_byCommand &= 0x7F;
    const int code = GetCommandCode();
    if (code >= 118 && code <= 123 && code != 122)
        ResetCommand();
    return 1;
}

// Sends the second record alone, so the result byte in SM memory is not touched. On failure the
// execute bit stays set in m_byCommand, and OnClose will try again.
int CMotionControlPanel::ResetCommand()
{
    m_commandData[1] = static_cast<BYTE>(m_byCommand & 0x7F);
    if (!WriteCommandItems(&m_commandItems[1], 1))
        return 0;
    m_byCommand &= 0x7F;
    return 1;
}

// Pauses the worker's polling for half a second; OnTimer turns it on again. The inner block
// releases the lock before the timer is set.
void CMotionControlPanel::SuspendPolling()
{
    {
        std::lock_guard hold(m_worker.GetLock());
        m_worker.SetPollingEnabled(0);
    }
    SetTimer(kResumeTimer, 500);
}

void CMotionControlPanel::StopPolling()
{
    m_worker.Stop();
}

// The worker delivers the position as raw bits, and this reads them as a real: 0x42C80000 gives
// 100.0, not 1120403456.
float CMotionControlPanel::CurrentPositionReal() const
{
    return BitsToReal(m_nCurrentPosition);
}
float CMotionControlPanel::CurrentSpeedReal() const
{
    return BitsToReal(m_nCurrentSpeed);
}

void CMotionControlPanel::ShowCommState()
{
    const BOOL failed = FAILED(m_worker.GetStatus());
    // The label is touched only when the state changes, so the sheet is not laid out anew with
    // each status message.
    if (failed != m_bCommFailed)
    {
        m_bCommFailed = failed;
        m_pCommState->setText(failed ? ZelQString(PdOnlineText(328)) : QString());
        m_pCommState->setVisible(failed);
    }
}

// Takes over the worker's latest record, detects a finished command and an error beginning or
// ending, and refreshes the page in front.
void CMotionControlPanel::OnStatus()
{
    if (m_bClosing)
        return;
    BOOL errorShown = FALSE;
    BOOL errorNow = FALSE;
    BOOL doneRose = FALSE;
    {
        // The record belongs to the worker, so its fields are copied while the lock is held and
        // the pointer is not used afterwards.
        std::lock_guard hold(m_worker.GetLock());
        if (const sCOMMZel_MOTION_MODULE_INFO* p = m_worker.GetLatestRecord())
        {
            m_nOperatingMode = p->nOperatingMode;
            errorShown = GetResultCode() >= 2 || m_nModuleError > 0;
            // The old state must be read before m_byResult is overwritten. Done in two records in
            // a row therefore posts one message, not two.
            const BOOL wasDone = IsDone();
            m_byResult = static_cast<BYTE>(p->nCommandResult);
            doneRose = IsDone() && !wasDone;
            m_byInputStatus = static_cast<BYTE>(p->nInputStatus);
            m_byModuleStatus = static_cast<BYTE>(p->nModuleStatus);
            m_nModuleError = p->header.nErrorStatus;
            m_nCurrentPosition = p->nCurrentPosition;
            m_nCurrentSpeed = p->nCurrentSpeed;
            m_nCurrentStep = p->nCurrentStep;
            m_nCurrentProfile = p->nCurrentProfile;
            errorNow = GetResultCode() >= 2 || m_nModuleError > 0;
        }
        else
        {
            // Without a record nothing is known about errors, so the current blinking state is
            // carried on and the timer neither starts nor stops.
            errorShown = errorNow = m_bBlinking;
        }
    }
    if (doneRose)
        PostMessage(WM_PD_MOTION_DONE, 0, 0);
    if (errorNow && !m_bBlinking)
    {
        SetTimer(kBlinkTimer, 1000);
        m_bBlinking = TRUE;
    }
    else if (!errorNow && m_bBlinking)
    {
        KillTimer(kBlinkTimer);
        m_bBlinking = FALSE;
        // Blinking may stop while the alternate text is showing, so the normal title is put back
        // explicitly.
        m_strDiagnosticsTitle = PdOnlineText(14348);
        SetTabTitle(2, m_strDiagnosticsTitle);
    }
    (void)errorShown;
    ShowCommState();
    switch (GetActiveIndex())
    {
    case 0:
        m_operation.EnableCommandButtons(IsDone());
        m_operation.UpdateStatusDisplay();
        break;
    case 1:
        m_configuration.EnableAllowUpdates();
        break;
    case 2:
        m_errors.UpdateDisplay();
        break;
    default:
        break;
    }
}

void CMotionControlPanel::OnDone()
{
    // The execute bit is withdrawn automatically in operating mode 0 only; in other modes the
    // command byte is left alone.
    if (m_nOperatingMode != 0 || m_bClosing)
        return;
    CWaitCursor wait;
    // The message was posted, and a newer record may have changed the result byte since, so done
    // is checked again.
    if (IsDone())
        ResetCommand();
}

void CMotionControlPanel::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kBlinkTimer)
    {
        const CString blink = PdOnlineText(14414);
        // Compares the title with the blink text and switches to the other one, so no separate
        // phase flag is needed.
        m_strDiagnosticsTitle = m_strDiagnosticsTitle != blink ? blink : PdOnlineText(14348);
        SetTabTitle(2, m_strDiagnosticsTitle);
    }
    else if (nIDEvent == kResumeTimer)
    {
        {
            std::lock_guard hold(m_worker.GetLock());
            m_worker.SetPollingEnabled(1);
        }
        // The timer would repeat, but polling is resumed once per SuspendPolling, so it is ended
        // here.
        KillTimer(kResumeTimer);
    }
}

// Closes in order: no more polling, no timers, command withdrawn, the question about changed data,
// window hidden, main window told.
void CMotionControlPanel::OnClose()
{
    if (m_bClosing)
        return;
    // Set before anything else, because the question below runs a message loop in which status
    // messages or another close request can arrive; OnStatus, OnDone and this method then return
    // at once.
    m_bClosing = TRUE;
    StopPolling();
    KillTimer(kBlinkTimer);
    // A resume timer still running would turn polling on again after the worker was stopped.
    KillTimer(kResumeTimer);
    // A command still standing with its execute bit is withdrawn, so that it does not stay set in
    // the output byte once the panel is gone.
    if (m_byCommand & kExecute)
        ResetCommand();
    if (m_bConfigChanged)
    {
        if (AfxMessageBox(PdOnlineText(14428), MB_YESNO | MB_ICONQUESTION, PdOnlineText(4818)) == IDYES)
            PdOnline().SendToFrame(WM_COMMAND, ID_PD_CREATE_DB_FROM_RAM, 0);
    }
    if (QDialog* dialog = GetDialog())
        dialog->hide();
    // The window is only hidden here, not destroyed; the main window learns of the closing through
    // a posted message.
    if (HWND main = PdOnline().GetMainWindowHandle())
        ZelWindowTable::Post(main, WM_PD_MOTION_PANEL_CLOSED, 1, 0);
}
