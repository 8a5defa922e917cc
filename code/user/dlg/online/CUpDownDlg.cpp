// The upload/download dialog: request, run, report.
#include <Online/CUpDownDlg.h>

#include <Online/DialogEnterPassword.h>
#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineUi.h>

#include "PdTransferAnimation.h"

#include <Execgate/ExecCom.h>
#include <Execgate/ExecSys.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <win/DebugOutput.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

// One block check box: its id, its companion text, and its words in the record.
struct UdBox
{
    int nID;
    int nCompanion;
    LONG UDMGR_DATA::*pSelected;
    LONG UDMGR_DATA::*pEnabled;
    LONG UDMGR_DATA::*pTextId;
};

const UdBox kUdBoxes[] = {
    {3971, 40165, &UDMGR_DATA::m_bProgramBlock, &UDMGR_DATA::m_bProgramBlockEnabled, &UDMGR_DATA::m_nBlocksTextId},
    {3972, 40166, &UDMGR_DATA::m_bDataBlock, &UDMGR_DATA::m_bDataBlockEnabled, &UDMGR_DATA::m_nBlocksTextId},
    {3973, 40167, &UDMGR_DATA::m_bSystemBlock, &UDMGR_DATA::m_bSystemBlockEnabled, &UDMGR_DATA::m_nBlocksTextId},
    {40173, 40174, &UDMGR_DATA::m_bRecipes, &UDMGR_DATA::m_bRecipesEnabled, &UDMGR_DATA::m_nRecipesTextId},
    {40175, 40176, &UDMGR_DATA::m_bDataLogs, &UDMGR_DATA::m_bDataLogsEnabled, &UDMGR_DATA::m_nDataLogsTextId},
    {3974, 40168, &UDMGR_DATA::m_bModuleConfig, &UDMGR_DATA::m_bModuleConfigEnabled, &UDMGR_DATA::m_nModuleTextId},
};

// The action codes and the text ids of their status lines.
const std::pair<LONG, LONG> kUdActions[] = {
    {1, 15726},  {2, 15725},  {3, 15728},  {4, 15723},  {5, 15834},  {6, 15832},  {7, 15836},  {8, 15833},
    {9, 15835},  {10, 15831}, {11, 15830}, {12, 15815}, {13, 15814}, {14, 15816}, {15, 15812}, {16, 15709},
    {17, 15708}, {18, 15711}, {19, 15710}, {20, 15707}, {21, 15782}, {22, 15823}, {23, 15821}, {24, 15714},
};

// The manager's stopping conditions in the order the report names them, each with the
// title and detail of its finding.
struct UdFinding
{
    LONG UDM_CONDITIONS::*pFlag;
    LONG nTitle;
    LONG nDetail;
};

const UdFinding kUdFindings[] = {
    {&UDM_CONDITIONS::bSdbToRestrictedPlc, 15773, 15774},
    {&UDM_CONDITIONS::bCartSizeUnknown, 15775, 15776},
    {&UDM_CONDITIONS::bNoCartridgeDownload, 15777, 15778},
    {&UDM_CONDITIONS::bUploadRestricted, 15779, 0},
    {&UDM_CONDITIONS::bCart32KNotProgrammable, 15761, 15762},
    {&UDM_CONDITIONS::bNoCartridge, 15759, 15760},
    {&UDM_CONDITIONS::bModuleBecomesInternet, 15739, 15740},
    {&UDM_CONDITIONS::bAddressConflict, 15757, 15758},
    {&UDM_CONDITIONS::bCompileErrors, 15769, 15770},
    {&UDM_CONDITIONS::bSdbBaudInvalid, 15741, 15742},
    {&UDM_CONDITIONS::bModuleResetFailed, 810, 15767},
    {&UDM_CONDITIONS::bNothingSelected, 15751, 15752},
    {&UDM_CONDITIONS::bRunModeEditDisabled, 15749, 15750},
    {&UDM_CONDITIONS::bSdbWithoutProgram, 15780, 15750},
    {&UDM_CONDITIONS::bTooLarge, 15745, 15746},
    {&UDM_CONDITIONS::bMxProjectOnLx, 802, 15865},
    {&UDM_CONDITIONS::bProgramWithoutSdbProtected, 15732, 15733},
    {&UDM_CONDITIONS::bCartOverflow, 15737, 15738},
    {&UDM_CONDITIONS::bNoDataLogConfig, 15743, 15744},
    {&UDM_CONDITIONS::bNoRecipeConfig, 15759, 15760},
    {&UDM_CONDITIONS::bDuplicateModulePos, 15730, 15731},
    {&UDM_CONDITIONS::bCart32KWithRecipes, 15765, 15766},
    {&UDM_CONDITIONS::bCartNotSupported, 15753, 15754},
    {&UDM_CONDITIONS::bPortProtocolUnsupported, 15755, 15756},
};

// The notes in the order the report names them.
struct UdWarning
{
    LONG UDM_NOTES::*pFlag;
    LONG nTitle;
    LONG nDetail;
};

const UdWarning kWarningsAfterForced[] = {
    {&UDM_NOTES::bModulesNotAdjacent, 15860, 15861},
    {&UDM_NOTES::bWizardInfoOmitted, 15847, 15848},
};
const UdWarning kWarningsAfterMismatch[] = {
    {&UDM_NOTES::bModuleMismatch, 15839, 15840},
    {&UDM_NOTES::bModuleConfigNotSelectedUp, 15851, 15850},
    {&UDM_NOTES::bDataLogsReplaced, 15869, 15870},
    {&UDM_NOTES::bCartMissingConfigs, 15849, 15850},
};

// The notes of an upload for the blocks it kept: the project's compiled block and the
// controller's were the same, so nothing of it was uploaded.
std::vector<CString> KeptBlockNotes(const UDMGR_DATA& s)
{
    std::vector<CString> notes;
    if (!s.IsUploading() || s.bCancelled)
        return notes;
    if (s.m_bProgramBlockKept)
        notes.push_back(PdOnlineText(15876));
    if (s.m_bDataBlockKept)
        notes.push_back(PdOnlineText(15877));
    return notes;
}

// A box's own item: the three block boxes share one text that names the program block, the
// data block and the system block on a line each; every other box has a text of its own.
CString BoxItemText(const UDMGR_DATA& s, const UdBox& box)
{
    const CString text = PdOnlineText(s.*box.pTextId);
    if (box.pTextId != &UDMGR_DATA::m_nBlocksTextId)
        return text;
    const int line = static_cast<int>(&box - kUdBoxes);
    int start = 0;
    for (int n = 0; n < line; ++n)
    {
        const int end = text.Find('\n', start);
        if (end < 0)
            return text; // one line for all three
        start = end + 1;
    }
    const int end = text.Find('\n', start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

void UdPauseBriefly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

CUpDownBaseDlg::CUpDownBaseDlg(UDMGR_DATA* pData, CWnd* pParent) : CDialog(30728, pParent), m_pData(pData)
{
    if (!AfxGetMainWnd() && !pParent)
    {
        ZelModelTraceA("Throw!!!! STATUSCODE -536868095 (0xe0000b01) in FILE:CUpDownDlg\n");
        throw static_cast<long>(static_cast<LONG>(0xE0000B01));
    }
    if (!m_pData)
        return;
    // A new run: the request, counters and findings cleared; the usual blocks selected.
    UDMGR_DATA& s = *m_pData;
    s.bNoDialog = s.nUploadOption = s.bRunModeEdit = s.bPLCInRun = s.bRestartInRun = 0;
    s.bEnterRunModeEdit = s.bClear = s.bUpload = s.bDownload = s.bProgramCartridge = 0;
    s.bAutoClose = s.bPromptRunToStop = s.bPromptStopToRun = s.bSystemBlockValidated = 0;
    s.nBytesTransferred = s.nBytesTotal = s.nAction = 0;
    s.m_bProgramBlock = s.m_bDataBlock = s.m_bSystemBlock = s.m_bModuleConfig = 1;
    s.m_bRecipes = s.m_bDataLogs = 0;
    s.bFinished = 0;
    s.nRunStatus = s.bCancelled = s.bCompileFailed = s.bCommFailure = s.bCommSetupProblem = 0;
    s.bPLCTypeMismatch = s.bCanBegin = 0;
    s.m_szAddress[0] = '\0';
    s.m_nItemIndex = -1;
    COM_ClearUpDownFindings(s);
}

CUpDownBaseDlg::~CUpDownBaseDlg()
{
    if (m_pData && m_pData->hNotifyWnd == GetSafeHwnd())
        m_pData->hNotifyWnd = nullptr;
}

void CUpDownBaseDlg::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* header = new QFrame(pDialog);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    header->setPalette(palette);
    auto* headerLayout = new QVBoxLayout(header);
    m_pHeaderTitle = new QLabel(header);
    QFont bold = m_pHeaderTitle->font();
    bold.setBold(true);
    m_pHeaderTitle->setFont(bold);
    m_pHeaderSubtitle = new QLabel(header);
    headerLayout->addWidget(m_pHeaderTitle);
    headerLayout->addWidget(m_pHeaderSubtitle);
    outer->addWidget(header);
    auto* headerLine = new QFrame(pDialog);
    headerLine->setFrameShape(QFrame::HLine);
    ZelSetCtrlId(headerLine, 3991);
    outer->addWidget(headerLine);

    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(PdOnlineLabel(pDialog, 3983));
    addressRow->addWidget(PdOnlineLabel(pDialog, 2401));
    addressRow->addStretch(1);
    QLabel* type = PdOnlineLabel(pDialog, 3984);
    type->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addressRow->addWidget(type);
    outer->addLayout(addressRow);

    auto* statusRow = new QHBoxLayout;
    m_pBitmap = PdOnlineLabel(pDialog, 3988);
    m_pBitmap->setFixedSize(32, 32);
    statusRow->addWidget(m_pBitmap, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    m_pMessage = PdOnlineLabel(pDialog, 3979);
    m_pMessage->setWordWrap(true);
    m_pMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLarge = PdOnlineLabel(pDialog, 3989);
    QFont large = m_pLarge->font();
    large.setFamily(QStringLiteral("Haettenschweiler"));
    large.setPointSize(20);
    large.setBold(true);
    m_pLarge->setFont(large);
    m_pLarge->setStyleSheet(QStringLiteral("color: #0000FF"));
    m_pEdit = new QPlainTextEdit(pDialog);
    ZelSetCtrlId(m_pEdit, 3990);
    m_pEdit->setReadOnly(true);
    m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    texts->addWidget(m_pMessage);
    texts->addWidget(m_pLarge);
    texts->addWidget(m_pEdit);
    statusRow->addLayout(texts, 1);
    // The animation sits in the place of 3986, disabled as a picture that takes no input.
    m_pAnimation = new PdTransferAnimation(pDialog);
    ZelSetCtrlId(m_pAnimation, 3986);
    m_pAnimation->setFixedSize(96, 48);
    m_pAnimation->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusRow->addWidget(m_pAnimation, 0, Qt::AlignTop);
    outer->addLayout(statusRow, 1);

    auto* buttonRow = new QHBoxLayout;
    QPushButton* options = PdOnlineButton(pDialog, 3977);
    options->setCheckable(false);
    buttonRow->addWidget(options);
    buttonRow->addWidget(PdOnlineButton(pDialog, 3978));
    buttonRow->addStretch(1);
    QPushButton* begin = PdOnlineButton(pDialog, 3970);
    begin->setDefault(true);
    buttonRow->addWidget(begin);
    buttonRow->addWidget(PdOnlineButton(pDialog, IDCANCEL));
    outer->addLayout(buttonRow);

    auto* separator = new QFrame(pDialog);
    separator->setFrameShape(QFrame::HLine);
    ZelSetCtrlId(separator, 3985);
    outer->addWidget(separator);

    m_pOptionsPart = new QWidget(pDialog);
    auto* optionsLayout = new QVBoxLayout(m_pOptionsPart);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(m_pOptionsPart);
    ZelSetCtrlId(group, 40180);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const UdBox& box : kUdBoxes)
    {
        grid->addWidget(PdOnlineCheck(group, box.nID), row, 0);
        // A long companion text wraps rather than being cut at the dialog's edge.
        QLabel* companion = PdOnlineLabel(group, box.nCompanion);
        companion->setWordWrap(true);
        grid->addWidget(companion, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    optionsLayout->addWidget(group);
    for (int id : {3975, 3976, 3980})
        optionsLayout->addWidget(PdOnlineCheck(m_pOptionsPart, id));
    outer->addWidget(m_pOptionsPart);

    QObject::connect(begin, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnBegin(); }); });
    QObject::connect(options, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnOptions(); }); });
    QObject::connect(qobject_cast<QPushButton*>(GetDlgItemWidget(3978)), &QPushButton::clicked, pDialog,
                     [this] { ZelGuard([this] { OnChange(); }); });
    for (const UdBox& box : kUdBoxes)
    {
        auto* check = qobject_cast<QCheckBox*>(GetDlgItemWidget(box.nID));
        const int id = box.nID;
        QObject::connect(check, &QCheckBox::clicked, pDialog,
                         [this, id] { ZelGuard([this, id] { OnSelection(id); }); });
    }
    const std::pair<int, const char*> optionBoxes[] = {
        {3975, "AutoClose"}, {3976, "PromptOnRun"}, {3980, "PromptOnStop"}};
    for (auto [id, name] : optionBoxes)
    {
        auto* check = qobject_cast<QCheckBox*>(GetDlgItemWidget(id));
        QObject::connect(check, &QCheckBox::clicked, pDialog,
                         [this, name = name, id = id](bool on)
                         {
                             PdWriteOnlineOption(name, on ? 1 : 0);
                             if (!m_pData)
                                 return;
                             if (id == 3975)
                                 m_pData->bAutoClose = on ? 1 : 0;
                             else if (id == 3976)
                                 m_pData->bPromptRunToStop = on ? 1 : 0;
                             else
                                 m_pData->bPromptStopToRun = on ? 1 : 0;
                         });
    }
    OnMessage(UDM_WM_PROGRESS, [this](WPARAM w, LPARAM l) { return OnProgress(w, l); });
    OnMessage(UDM_WM_UPDATE,
              [this](WPARAM, LPARAM)
              {
                  Redraw();
                  return LRESULT(0);
              });
}

int CUpDownBaseDlg::GetHelpContext() const
{
    if (m_pData && m_pData->bClear)
        return 131224;
    if (m_pData && m_pData->bUpload)
        return m_pData->bRunModeEdit ? 131447 : 131265;
    return 131228;
}

// --- requests

LONG CUpDownBaseDlg::DoUpload(int bNoDialog, int bRunModeEdit, int nOption)
{
    PdOnline().ClearOutput();
    m_pData->bNoDialog = bNoDialog;
    m_pData->bRunModeEdit = m_pData->bEnterRunModeEdit = bRunModeEdit;
    m_pData->nUploadOption = nOption;
    m_pData->bUpload = 1;
    return Run();
}

LONG CUpDownBaseDlg::DoDownload(int bFlag)
{
    PdOnline().ClearOutput();
    m_pData->bNoDialog = m_pData->bRunModeEdit = bFlag;
    m_pData->bDownload = 1;
    if (!m_pData->bRunModeEdit)
        m_pData->nCompileResult = CompileSelected();
    return Run();
}

LONG CUpDownBaseDlg::DoClear()
{
    PdOnline().ClearOutput();
    m_pData->bClear = 1;
    return Run();
}

LONG CUpDownBaseDlg::DoMemoryCartridge()
{
    PdOnline().ClearOutput();
    m_pData->bProgramCartridge = 1;
    return Run();
}

LONG CUpDownDlg::DoUpload(int bNoDialog, int bRunModeEdit, int nOption)
{
    if (!bNoDialog)
    {
        int dirty = 0;
        if (PdOnline().IsDirty(dirty) >= 0 && dirty)
        {
            switch (AfxMessageBox(PdOnlineText(4715), MB_YESNOCANCEL | MB_ICONQUESTION, PdOnlineText(4694)))
            {
            case IDCANCEL:
                return 0;
            case IDYES:
                if (!PdOnline().SaveProject())
                    return 0;
                break;
            default:
                break;
            }
        }
    }
    return CUpDownBaseDlg::DoUpload(bNoDialog, bRunModeEdit, nOption);
}

// --- the run

void CUpDownBaseDlg::Initialize()
{
    CWaitCursor wait;
    const LONG status = PdOnline().SetUDMState(eUDM_STATE_INIT);
    Redraw();
    if (status < 0)
        return;
    PdNetworkInfo target(m_pData->m_sDest);
    target.StampProcessId();
    CString type;
    CString version;
    if (PdOnline().GetActualDevice(target, type, version) >= 0)
    {
        m_strPlcType = type;
        m_strPlcVersion = version;
    }
}

LONG CUpDownBaseDlg::Run()
{
    PdOnline().SetUpdateHandler([this] { Redraw(); });
    // The handler goes with the run, also when a step throws.
    struct HandlerReset
    {
        ~HandlerReset() { PdOnline().SetUpdateHandler(nullptr); }
    } reset;
    Initialize();
    if (!m_pData->bNoDialog)
    {
        DoModal();
    }
    else if (m_pData->bUpload)
    {
        m_pData->nRunStatus = RunWithoutDialogUpload();
    }
    else
    {
        const LONG status = RunWithoutDialogDownload();
        if (status < 0 || !m_pData->bFinished)
        {
            Initialize();
            StoreStatus(status);
            m_pData->bNoDialog = 0;
            DoModal();
        }
    }
    return m_pData->nRunStatus;
}

BOOL CUpDownBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bShown = TRUE;
    m_bClosing = FALSE;
    m_pData->hNotifyWnd = GetSafeHwnd();
    m_pData->bAutoClose = PdReadOnlineOption("AutoClose", 1);
    m_pData->bPromptRunToStop = PdReadOnlineOption("PromptOnRun", 1);
    m_pData->bPromptStopToRun = PdReadOnlineOption("PromptOnStop", 1);
    for (int id : {3975, 3976, 3980})
        if (auto* check = qobject_cast<QCheckBox*>(GetDlgItemWidget(id)))
            check->setChecked(id == 3975   ? m_pData->bAutoClose
                              : id == 3976 ? m_pData->bPromptRunToStop
                                           : m_pData->bPromptStopToRun);
    const std::pair<int, LONG> texts[] = {{IDCANCEL, 4731}, {3977, 4879},  {3971, 8044},  {3972, 8045},  {3973, 8046},
                                          {40173, 15822},   {3974, 15715}, {3975, 15701}, {3976, 15818}, {3980, 15819}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    PdSetItemTextId(*this, 40175, m_pData->bClear ? 8074 : 15720);
    PdSetItemTextId(*this, 40180, m_pData->m_nHeadingTextId);
    PdSetItemTextId(*this, 3970, m_pData->m_nButtonTextId);
    PdSetCaption(*this, m_pData->m_nCaptionTextId);
    WriteChecks();
    ShowOptions(PdReadOnlineOption("OptionsMin", 0));
    Redraw();
    return TRUE;
}

void CUpDownBaseDlg::ReadChecks()
{
    for (const UdBox& box : kUdBoxes)
        if (auto* check = qobject_cast<QCheckBox*>(GetDlgItemWidget(box.nID)))
            m_pData->*box.pSelected = check->isChecked() ? 1 : 0;
}

void CUpDownBaseDlg::WriteChecks()
{
    for (const UdBox& box : kUdBoxes)
        if (auto* check = qobject_cast<QCheckBox*>(GetDlgItemWidget(box.nID)))
            check->setChecked(m_pData->*box.pSelected != 0);
}

void CUpDownBaseDlg::BeginOperation()
{
    PdOnlineServices& online = PdOnline();
    online.ClearOutput();
    if (m_pData->bUpload)
    {
        online.SetStatusText(12222);
        online.SendToFrame(PD_ONLINE_WM_SHOW_OBJECT_TAB, 1000, 0);
        online.SendToFrame(PD_ONLINE_WM_SHOW_OBJECT_TAB, 5002, 0);
        if (m_pData->bEnterRunModeEdit && m_pData->bRunModeEdit && online.SetRunModeEdit(1) >= 0)
            m_pData->bEnterRunModeEdit = online.InRunModeEdit() ? 0 : 1;
        return;
    }
    online.SetStatusText(12221);
    online.LogInfo(CString());
    online.LogInfo(PdOnlineText(12221));
    online.ShowOutput();
}

void CUpDownBaseDlg::OnBegin()
{
    if (m_bBusy)
        return;
    m_bBusy = TRUE;
    BeginOperation();
    if (!m_pData->bNoDialog)
        ReadChecks();
    m_pData->bFinished = 0;
    m_pData->bCancelled = m_pData->bCompileFailed = m_pData->bCommFailure = FALSE;
    m_pData->m_sNotes.bAbort = 0;
    m_pData->m_bProgramBlockKept = m_pData->m_bDataBlockKept = 0;
    LONG status = ExecuteOperation();
    BOOL close = FALSE;
    if (m_pData->bNoDialog)
    {
        m_pData->nState = eUDM_STATE_CLOSED;
    }
    else
    {
        StopAnimation();
        UdPauseBriefly();
        if (ShouldClose())
        {
            m_pData->nState = eUDM_STATE_CLOSED;
            close = TRUE;
        }
    }
    StoreStatus(status);
    if (status >= 0 && m_pData->bRestartInRun && !m_pData->bCancelled)
    {
        BOOL run = TRUE;
        if (m_pData->bPromptStopToRun &&
            AfxMessageBox(PdOnlineText(15826), MB_OKCANCEL | MB_ICONQUESTION, PdOnlineText(4694)) == IDCANCEL)
        {
            m_pData->nState = eUDM_STATE_READY;
            run = FALSE;
        }
        if (run && PdOnline().SetOpMode(1) == PD_ONLINE_MODE_REFUSED)
            AfxMessageBox(PdOnlineText(301), MB_OK | MB_ICONWARNING, PdOnlineText(4694));
    }
    FinishOperation(status);
    m_bBusy = FALSE;
    if (close)
    {
        m_bClosing = TRUE;
        EndDialog(IDOK);
        return;
    }
    if (m_bShown)
    {
        Redraw();
        if (m_pData->nState == eUDM_STATE_READY)
        {
            if (QWidget* w = GetDlgItemWidget(m_pData->bCanBegin ? 3970 : IDCANCEL))
                w->setFocus();
        }
    }
}

LONG CUpDownBaseDlg::ExecuteOperation()
{
    UDMGR_DATA& s = *m_pData;
    s.nState = eUDM_STATE_COMPILE;
    s.nAction = s.bDownload && !s.bUpload && !s.bClear && !s.bProgramCartridge ? 24 : 23;
    Redraw();
    const BOOL download = s.IsDownloading();
    const BOOL upload = s.IsUploading();
    if (download || upload)
    {
        if (CompileSelected() < 0 && download)
        {
            m_pData->bCompileFailed = TRUE;
            s.nState = eUDM_STATE_READY;
        }
    }
    if (m_pData->bCompileFailed)
        return 0;
    // One password per run: a controller that refuses again after taking it (a level that
    // allows no upload at all) is told as refusing, not asked once more.
    bool passwordGiven = false;
    for (;;)
    {
        if (!upload && !s.bRunModeEdit)
        {
            unsigned short mode = 1;
            const LONG query = PdOnline().GetOpMode(mode);
            s.bPLCInRun = (query >= 0 && mode == 0) ? 0 : 1;
            if (query < 0)
            {
                s.nState = eUDM_STATE_READY;
                m_pData->nRunStatus = query;
                m_pData->bCommFailure = TRUE;
                return query;
            }
            if (s.bPLCInRun && !m_pData->bCancelled)
            {
                if (s.bPromptRunToStop &&
                    AfxMessageBox(PdOnlineText(15825), MB_OKCANCEL | MB_ICONQUESTION, PdOnlineText(4694)) == IDCANCEL)
                {
                    m_pData->bCancelled = TRUE;
                    s.nState = eUDM_STATE_READY;
                    return 0;
                }
                const LONG stop = PdOnline().SetOpMode(0);
                if (stop < 0)
                {
                    s.nState = eUDM_STATE_READY;
                    m_pData->nRunStatus = stop;
                    m_pData->bCommFailure = TRUE;
                    return stop;
                }
                s.bRestartInRun = 1;
            }
        }
        StartAnimation();
        UdPauseBriefly();
        const LONG status = PdOnline().SetUDMState(eUDM_STATE_COMPILE);
        if (m_pData->m_sNotes.bAbort)
            m_pData->bCancelled = TRUE;
        if (status != PD_ONLINE_NEEDS_PASSWORD || m_pData->bNoDialog || passwordGiven)
            return status;
        StopAnimation();
        m_pData->nRunStatus = 0;
        BOOL cancelled = FALSE;
        const LONG authorised = PdAskPasswordAndAuthorize(this, cancelled);
        if (cancelled)
        {
            m_pData->bCancelled = TRUE;
            s.m_sNotes.bAbort = 1;
            s.nState = eUDM_STATE_READY;
            return 0;
        }
        if (authorised < 0)
            return authorised;
        passwordGiven = true;
        // The refusal the password answered is not an error of the run that follows: kept, it
        // would end that run before it reached the controller.
        s.m_sConditions.hrError = 0;
    }
}

void CUpDownBaseDlg::FinishOperation(LONG status)
{
    (void)status;
    PdOnlineServices& online = PdOnline();
    online.SetStatusProgress(0);
    if (m_pData->IsDownloading())
    {
        if (!m_pData->bCancelled)
        {
            online.LogInfo(PdOnlineText(m_pData->bFinished ? 8030 : 8033));
            online.ShowOutput();
        }
    }
    else if (m_pData->IsUploading())
    {
        if (m_pData->bRunModeEdit)
        {
            if (!m_pData->bFinished)
                online.SetRunModeEdit(0);
        }
        else
        {
            online.SaveEditorWindowOrder();
            online.LoadEditorWindowOrder();
            online.ActivateObject(3003, 0);
            if (m_pData->m_bDataBlock || m_pData->m_bRecipes || m_pData->m_bDataLogs)
                online.ActivateObject(5002, 0);
            if (m_pData->m_bProgramBlock || m_pData->m_bRecipes || m_pData->m_bDataLogs)
                online.ActivateObject(1004, 0);
            online.SetStatusText(12220);
            online.RefreshTree();
            // The open editors show the uploaded project, not what they held before.
            online.SendToFrame(PD_ONLINE_WM_REFRESH_ALL, 9, 0);
            online.ShowOutput();
        }
        // A block the project already held as the controller does was not uploaded: the run
        // says so instead of closing as if it had brought it back.
        const std::vector<CString> notes = KeptBlockNotes(*m_pData);
        for (const CString& note : notes)
            online.LogInfo(note);
        if (!notes.empty())
            online.ShowOutput();
    }
    online.SetStatusText(12220);
}

BOOL CUpDownBaseDlg::ShouldClose() const
{
    const BOOL runEditUpload = m_pData->bUpload && m_pData->bRunModeEdit;
    if (runEditUpload && m_pData->bCancelled)
        return TRUE;
    return m_pData->bFinished && (m_pData->bAutoClose || runEditUpload);
}

BOOL CUpDownBaseDlg::IsCommunicationError(LONG status)
{
    const DWORD code = static_cast<DWORD>(status);
    if (code == 0xA0080023u)
        return FALSE;
    return (code & 0x20000000u) != 0 && ((code >> 16) & 0xFFFu) == 8 && (code & 0x8000u) != 0;
}

void CUpDownBaseDlg::StoreStatus(LONG status)
{
    m_pData->nRunStatus = status;
    if (IsCommunicationError(status))
        m_pData->bCommFailure = TRUE;
}

void CUpDownBaseDlg::OnCancel()
{
    if (m_bBusy)
    {
        // The manager stops at its next step; the run then comes back to OnBegin.
        if (!m_pData->bRunModeEdit)
        {
            m_pData->bCancelled = TRUE;
            m_pData->m_sNotes.bAbort = 1;
        }
        return;
    }
    m_pData->bCancelled = TRUE;
    m_bClosing = TRUE;
    m_pData->nState = eUDM_STATE_CLOSED;
    CDialog::OnCancel();
}

void CUpDownBaseDlg::OnChange()
{
    if (m_pData->nState != eUDM_STATE_READY)
        return;
    m_pData->bCancelled = FALSE;
    if (m_pData->bPLCTypeMismatch)
    {
        PdOnline().SetDeviceIDs(m_strPlcType, m_strPlcVersion);
        PdOnline().RefreshTree();
    }
    else if (m_pData->bCommFailure || m_pData->bCommSetupProblem)
    {
        RunCommunications();
        PdOnline().RefreshTree();
    }
    m_pData->bCommFailure = FALSE;
    m_pData->nRunStatus = 0;
    PdOnline().SetUDMState(eUDM_STATE_GATHER);
    Redraw();
    if (QWidget* w = GetDlgItemWidget(m_pData->bCanBegin ? 3970 : IDCANCEL))
        w->setFocus();
}

BOOL CUpDownBaseDlg::RunCommunications()
{
    return PdOnline().RunCommunications(this);
}

void CUpDownBaseDlg::OnSelection(int nID)
{
    if (m_pData->bProgramCartridge && !m_pData->m_bDetailsAvailable && (nID == 3971 || nID == 3972 || nID == 3973))
    {
        // The cartridge's blocks go together unless the manager lets them be chosen one by one.
        const bool on = qobject_cast<QCheckBox*>(GetDlgItemWidget(nID))->isChecked();
        for (int id : {3971, 3972, 3973})
            qobject_cast<QCheckBox*>(GetDlgItemWidget(id))->setChecked(on);
    }
    ReadChecks();
    PdOnline().SetUDMState(eUDM_STATE_VALIDATE);
    Redraw();
}

void CUpDownBaseDlg::OnOptions()
{
    const BOOL collapse = !m_bCollapsed;
    PdWriteOnlineOption("OptionsMin", collapse ? 1 : 0);
    ShowOptions(collapse);
}

void CUpDownBaseDlg::ShowOptions(BOOL bCollapse)
{
    m_bCollapsed = bCollapse ? TRUE : FALSE;
    if (m_pOptionsPart)
        m_pOptionsPart->setVisible(!m_bCollapsed);
    if (QWidget* w = GetWidget())
        w->adjustSize();
    UpdateControls();
}

LRESULT CUpDownBaseDlg::OnProgress(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 5)
    {
        m_pData->nBytesTotal = static_cast<LONG>(lParam);
        m_pData->nBytesTransferred = 0;
    }
    else if (wParam == 6)
    {
        m_pData->nBytesTransferred = static_cast<LONG>(lParam);
    }
    else
    {
        return 0;
    }
    const LONG total = m_pData->nBytesTotal;
    PdOnline().SetStatusProgress(
        total > 0 ? static_cast<int>(std::min<long long>(100, 100LL * m_pData->nBytesTransferred / total)) : 0);
    Redraw();
    return 0;
}

// --- what the dialog shows

LONG CUpDownBaseDlg::ActionTextId(LONG nAction)
{
    for (auto [action, text] : kUdActions)
        if (action == nAction)
            return text;
    return 0;
}

void CUpDownBaseDlg::AppendReportItem(int& nItem, CString& report, LONG nTitle, LONG nDetail, const CString& title)
{
    if (nItem == 1)
        report += "\r\n\r\n" + PdOnlineText(15871) + "\r\n\r\n";
    else if (nItem > 1)
        report += "\r\n\r\n";
    CString text = title.IsEmpty() ? PdOnlineText(nTitle) : title;
    if (nDetail != 0)
    {
        if (text.IsEmpty() || text.Right(1) != "\n")
            text += " ";
        text += PdOnlineText(nDetail);
    }
    report += text;
    ++nItem;
}

BOOL CUpDownBaseDlg::AddMainFinding(int& nItem, CString& report)
{
    const UDMGR_DATA& s = *m_pData;
    const DWORD code = static_cast<DWORD>(m_pData->nRunStatus);
    // Without the connection host nothing compiles and nothing reaches the controller: the
    // finding is why the host did not start, as the start said it.
    if (m_pData->bCommFailure || m_pData->bCompileFailed || m_pData->nRunStatus != 0)
        if (const CString host = SYS_ConnectionHostLine(); !host.IsEmpty())
        {
            AppendReportItem(nItem, report, 0, 0, host);
            return TRUE;
        }
    if (m_pData->bCommFailure)
    {
        AppendReportItem(nItem, report, 15734, 15735);
        return TRUE;
    }
    if (m_pData->nRunStatus != 0)
    {
        const BOOL runEditDownload = s.bRunModeEdit && s.IsDownloading();
        if (code == 0xA0080010u)
            AppendReportItem(nItem, report, m_pData->nRunStatus, 0);
        else if (code == 0xA0000327u)
            AppendReportItem(nItem, report, 807, 15736);
        else if (code == 0xA0000328u)
            AppendReportItem(nItem, report, 808, 15767);
        else if (code == 0xA0000329u)
            AppendReportItem(nItem, report, 809, 15767);
        else if (code == 0xA0088063u)
            AppendReportItem(nItem, report, m_pData->nRunStatus, 15735);
        else if (runEditDownload &&
                 (m_pData->nRunStatus == PD_ONLINE_RUN_EDIT_COMPILE || m_pData->nRunStatus == PD_ONLINE_COMPILE_ERRORS))
            AppendReportItem(nItem, report, 15771, 15772);
        else if (runEditDownload)
            AppendReportItem(nItem, report, m_pData->nRunStatus, 15768);
        else
            AppendReportItem(nItem, report, m_pData->nRunStatus, 0);
        return TRUE;
    }
    if (m_pData->bCompileFailed)
    {
        AppendReportItem(nItem, report, 15747, 15748);
        return TRUE;
    }
    const UDM_CONDITIONS& c = s.m_sConditions;
    for (const UdFinding& finding : kUdFindings)
    {
        if (!(c.*finding.pFlag))
            continue;
        CString title;
        if (finding.nTitle == 15745)
            title = PdFormatInt(PdOnlineText(15745), s.m_nRequiredSize);
        else if (finding.nTitle == 15737)
            title = PdFormatInt(PdOnlineText(15737), c.nCartOverflowBytes);
        AppendReportItem(nItem, report, finding.nTitle, finding.nDetail, title);
        return TRUE;
    }
    BOOL anySlot = FALSE;
    for (LONG slot : c.abRecipeUndecodable)
        anySlot = anySlot || slot != 0;
    if (anySlot)
    {
        CString title = PdOnlineText(15763) + "\n\n";
        for (int i = 0; i < UDM_CART_ITEMS; ++i)
            if (c.abRecipeUndecodable[i])
                title += PdFormatText("%s", PdOnlineText(15798)) + PdFormatInt(" %d\n", i);
        title += "\n";
        AppendReportItem(nItem, report, 15763, 15764, title);
        return TRUE;
    }
    // A run status that the manager kept as its own error.
    if (c.hrError != 0 && !c.bCommunicationFault)
    {
        AppendReportItem(nItem, report, c.hrError, 0);
        return TRUE;
    }
    if (c.bCommunicationFault)
    {
        AppendReportItem(nItem, report, 15734, 15735);
        return TRUE;
    }
    return FALSE;
}

void CUpDownBaseDlg::AddWarnings(int& nItem, CString& report)
{
    const UDMGR_DATA& s = *m_pData;
    const UDM_NOTES& n = s.m_sNotes;
    if (n.bRunModeEditNote)
        AppendReportItem(nItem, report, 12401, 0);
    if (m_pData->bCancelled)
        AppendReportItem(nItem, report, s.m_nAbortedTextId, 0);
    if (n.bSdbChangesOtherBaud)
        AppendReportItem(nItem, report, 15862, 15863);
    if (n.bClearNote)
        AppendReportItem(nItem, report, 15838, 0);
    if (n.bForcedValues)
        AppendReportItem(nItem, report, s.m_nForcedTextId, 15844);
    for (const UdWarning& w : kWarningsAfterForced)
        if (n.*w.pFlag)
            AppendReportItem(nItem, report, w.nTitle, w.nDetail);
    if (n.bTypeMismatchNote && !s.m_sConditions.bMxProjectOnLx)
    {
        CString projectType;
        CString projectVersion;
        PdOnline().GetDeviceIDs(projectType, projectVersion);
        CString title;
        title.Format(PdOnlineText(15864).GetString(), projectType.GetString(), m_strPlcType.GetString());
        AppendReportItem(nItem, report, 15864, 15865, title);
    }
    for (const UdWarning& w : kWarningsAfterMismatch)
        if (n.*w.pFlag)
            AppendReportItem(nItem, report, w.nTitle, w.nDetail);
    if (n.bModuleConfigNotSelected)
        AppendReportItem(nItem, report, s.m_nModuleConfigTextId, s.m_nModuleConfigHintTextId);
    if (n.bSeveralInternetModules)
        AppendReportItem(nItem, report, 15841, 15842);
    if (n.bModuleConfigNotTransferable)
        AppendReportItem(nItem, report, 15856, 15857);
}

CString CUpDownBaseDlg::BuildStatusText()
{
    const UDMGR_DATA& s = *m_pData;
    m_bMainFinding = FALSE;
    if (s.bFinished)
        return PdOnlineText(s.m_nDoneTextId);
    if (s.nState == eUDM_STATE_READY || s.nState == eUDM_STATE_CLOSED)
    {
        CString report;
        int item = 0;
        m_bMainFinding = AddMainFinding(item, report);
        AddWarnings(item, report);
        if (item == 0)
            return PdOnlineText(s.m_nReadyTextId);
        return report;
    }
    if (s.nState != eUDM_STATE_COMPILE && s.nState != eUDM_STATE_EXECUTE)
        return CString();
    if (m_pData->bCancelled)
        return PdOnlineText(15702);
    const LONG textId = ActionTextId(s.nAction);
    if (textId == 0)
        return CString();
    CString text = PdOnlineText(textId);
    if (text.Find("%d") >= 0)
        text = PdFormatInt(text, s.m_nItemIndex);
    if (s.nBytesTotal != 0)
    {
        long long percent = 100LL * s.nBytesTransferred / s.nBytesTotal;
        if (percent > 100)
            percent = 100;
        if (percent < 0)
            percent = 0;
        text += PdFormatInt(" - %3d%%", static_cast<int>(percent));
    }
    return text;
}

void CUpDownBaseDlg::ShowStatusText(const CString& text)
{
    if (text != m_strShownText)
    {
        m_strShownText = text;
        const QString q = ZelQString(text);
        m_pMessage->setText(q);
        m_pLarge->setText(q);
        m_pEdit->setPlainText(q);
    }
    m_strReport = text;
    if (m_pData->bFinished)
    {
        m_pLarge->show();
        m_pMessage->hide();
        m_pEdit->hide();
        return;
    }
    m_pLarge->hide();
    // The edit shows a text that needs scrolling; a shorter one shows in the static.
    const bool scrolls = m_pEdit->document()->lineCount() > 6 || text.GetLength() > 400;
    m_pMessage->setVisible(!scrolls);
    m_pEdit->setVisible(scrolls);
    if (scrolls)
        m_pEdit->verticalScrollBar()->setValue(m_pEdit->verticalScrollBar()->maximum());
}

void CUpDownBaseDlg::UpdateAnimation()
{
    const BOOL throughModule = m_pData->m_bLinkViaInternetModule || m_pData->m_bTargetIsModule;
    const char* file = m_pData->IsUploading() ? (throughModule ? "uploadmod.avi" : "upload.avi")
                                              : (throughModule ? "downloadmod.avi" : "download.avi");
    // A file is opened only when the kind changes.
    if (m_strAnimation != file)
    {
        m_strAnimation = file;
        if (m_pAnimation)
            m_pAnimation->Open(QString::fromLatin1(file));
    }
    const BOOL play = m_pData->nState == eUDM_STATE_EXECUTE;
    if (play != m_bPlaying)
        play ? StartAnimation() : StopAnimation();
}

void CUpDownBaseDlg::StartAnimation()
{
    m_bPlaying = TRUE;
    if (m_pAnimation)
        m_pAnimation->Play();
}

void CUpDownBaseDlg::StopAnimation()
{
    m_bPlaying = FALSE;
    if (m_pAnimation)
        m_pAnimation->Stop();
}

int CUpDownBaseDlg::GetAnimationFrame() const
{
    return m_pAnimation ? m_pAnimation->GetFrame() : 0;
}

void CUpDownBaseDlg::UpdateControls()
{
    if (!GetWidget() || !m_pData)
        return;
    const UDMGR_DATA& s = *m_pData;
    const BOOL blocked = m_bCollapsed || m_bBusy || s.bRunModeEdit;
    for (const UdBox& box : kUdBoxes)
    {
        PdEnableItem(*this, box.nID, !blocked && s.*box.pEnabled);
        BOOL show = !m_bCollapsed;
        if (box.nID == 3974)
            show = show && s.m_bModuleConfigPossible;
        PdShowItem(*this, box.nID, show);
        CString companion;
        auto* check = qobject_cast<QCheckBox*>(GetDlgItemWidget(box.nID));
        const CString item = BoxItemText(s, box);
        if (check && check->isChecked() && show)
        {
            // "%s : %s": the source word (without a colon of its own) and the item.
            CString source = PdOnlineText(s.m_nLabelTextId);
            source.TrimRight();
            if (source.Right(1) == ":")
                source = source.Left(source.GetLength() - 1);
            companion = source + " : " + item;
        }
        if (s.m_nLabelTextId == 0 && check && check->isChecked() && show)
            companion = item;
        PdSetItemText(*this, box.nCompanion, companion);
        PdShowItem(*this, box.nCompanion, !companion.IsEmpty());
    }
    PdShowItem(*this, 3975, !m_bCollapsed && s.m_bAutoCloseApplies);
    PdShowItem(*this, 3976, !m_bCollapsed && s.m_bPromptOnRunApplies && !s.bRunModeEdit);
    PdShowItem(*this, 3980, !m_bCollapsed && s.m_bPromptOnStopApplies && !s.bRunModeEdit);
    if (auto* options = qobject_cast<QPushButton*>(GetDlgItemWidget(3977)))
        options->setProperty("zelImage", m_bCollapsed ? 3994 : 3995);
    const BOOL canBegin = s.bCanBegin || m_pData->bCancelled;
    const BOOL runEditDownload = s.bRunModeEdit && s.IsDownloading();
    PdShowItem(*this, 3970, s.nState == eUDM_STATE_READY && canBegin && !runEditDownload);
    BOOL mismatch = s.bPLCTypeMismatch;
    const BOOL commFailure = m_pData->bCommFailure;
    if (commFailure)
        mismatch = FALSE;
    const BOOL setupProblem = s.bCommSetupProblem;
    PdShowItem(*this, 3978, s.nState == eUDM_STATE_READY && (mismatch || setupProblem || commFailure));
    PdSetItemTextId(*this, 3978, mismatch ? 15704 : 15713);
}

void CUpDownBaseDlg::Redraw()
{
    if (!m_bShown || m_bClosing || !m_pData || !GetWidget())
        return;
    // The step that ran kept the dialog's events waiting: a press on Cancel made while it ran
    // acts on the buttons as the user saw them, before this step enables or disables them. A
    // redraw that the waiting events ask for (the step's progress) is this one's.
    if (m_bInRedraw)
        return;
    PumpEvents();
    if (!m_bShown || m_bClosing || !m_pData || !GetWidget())
        return;
    const UDMGR_DATA& s = *m_pData;
    if (s.nState == eUDM_STATE_CLOSED)
        return;
    BOOL cancel = TRUE;
    const LONG action = s.nAction;
    if (s.nState == eUDM_STATE_EXECUTE &&
        (action == 12 || action == 14 || action == 15 || action == 19 || action == 20))
        cancel = FALSE;
    if (s.bRunModeEdit)
        cancel = FALSE;
    if (s.IsDownloading() && (action == 1 || action == 2) && s.nState == eUDM_STATE_EXECUTE && s.m_bProgramBlock &&
        s.m_bDataBlock)
        cancel = FALSE;
    PdEnableItem(*this, IDCANCEL, cancel);
    ShowStatusText(BuildStatusText());
    UpdateAnimation();
    PdSetItemTextId(*this, 3983, s.m_bLinkIsTcpIp ? 15794 : 15824);
    PdSetItemText(*this, 2401, CString(s.m_szAddress));
    PdSetItemText(*this, 3984, m_strPlcType);
    m_pHeaderTitle->setText(ZelQString(PdOnlineText(s.m_nTitleTextId)));
    m_pHeaderSubtitle->setText(ZelQString(PdOnlineText(s.m_nSubtitleTextId)));
    int bitmap = 675;
    if (s.nState == eUDM_STATE_READY && !s.bFinished)
        bitmap =
            m_bMainFinding ? 674 : (m_strReport.IsEmpty() || m_strReport == PdOnlineText(s.m_nReadyTextId) ? 675 : 676);
    if (bitmap != m_nBitmap)
    {
        m_nBitmap = bitmap;
        m_pBitmap->setProperty("zelBitmap", bitmap);
        // 674 a finding that stops the run, 676 warnings only, 675 all clear.
        const QStyle::StandardPixmap icon = bitmap == 674   ? QStyle::SP_MessageBoxCritical
                                            : bitmap == 676 ? QStyle::SP_MessageBoxWarning
                                                            : QStyle::SP_DialogApplyButton;
        m_pBitmap->setPixmap(m_pBitmap->style()->standardIcon(icon).pixmap(24, 24));
    }
    UpdateControls();
    PumpEvents();
}

void CUpDownBaseDlg::PumpEvents()
{
    // The manager's state calls run on this thread: the dialog's own messages (progress,
    // the Cancel button) are dispatched here so that they show and act during the run.
    if (m_bInRedraw)
        return;
    m_bInRedraw = TRUE;
    // The user's input first: the progress the step posted redraws for the new step.
    QCoreApplication::processEvents();
    ZelWindowTable::DeliverPending();
    QCoreApplication::processEvents();
    m_bInRedraw = FALSE;
}

// --- runs without the dialog

LONG CUpDownBaseDlg::RunWithoutDialogDownload()
{
    PdOnlineServices& online = PdOnline();
    m_pData->hNotifyWnd = online.GetMainWindowHandle();
    OnBegin();
    LONG status = m_pData->nRunStatus;
    if (status >= 0)
    {
        online.BeginStatusProgress(100);
        for (;;)
        {
            unsigned short progress = 0;
            unsigned short finished = 0;
            if (online.GetDownloadProgress(progress, finished) < 0 || finished)
                break;
            online.SetStatusProgress(progress);
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        online.ShowStatusPanes();
        online.CheckConnection();
        return status;
    }
    if (!m_pData->bCompileFailed)
    {
        online.LogDownloadCompileError(status);
        online.SendToFrame(PD_ONLINE_WM_REFRESH_ALL, 3, 0);
    }
    if (!m_pData->bCancelled)
    {
        online.LogInfo(PdOnlineText(8033));
        online.ShowOutput();
    }
    if (m_pData->bRunModeEdit && status != PD_ONLINE_RUN_EDIT_COMPILE && status != PD_ONLINE_COMPILE_ERRORS)
        online.SetRunModeEdit(0);
    // The connection checks that the run queued for the frame would only report the failure
    // a second time: the dialog that follows shows it.
    online.RemoveFrameMessages(PD_ONLINE_WM_CHECK_CONNECTION);
    return status;
}

LONG CUpDownBaseDlg::RunWithoutDialogUpload()
{
    m_pData->hNotifyWnd = PdOnline().GetMainWindowHandle();
    OnBegin();
    return m_pData->nRunStatus;
}

// --- compiling before a transfer

LONG CUpDownBaseDlg::CompileSelected()
{
    PdOnlineServices& online = PdOnline();
    m_pData->bRunModeEdit = online.InRunModeEdit();
    const BOOL upload = m_pData->bUpload;
    LONG status = 0;
    if (m_pData->m_bProgramBlock && (status = CompileProgramBlock()) < 0)
        return status;
    if (m_pData->m_bDataBlock && !upload && (status = CompileDataBlock()) < 0)
        return status;
    if (m_pData->m_bSystemBlock && !upload && (status = ValidateSystemBlock()) < 0)
        return status;
    return status;
}

LONG CUpDownBaseDlg::CompileProgramBlock()
{
    PdOnlineServices& online = PdOnline();
    // An upload compiles nothing, and so stamps no compile: the project's edits since its last
    // compile still count as such, and the upload replaces them instead of finding the
    // project's old code the same as the controller's.
    if (m_pData->bUpload)
    {
        online.ClearOutput();
        return 0;
    }
    int needs = 1;
    online.NeedsCompile(eBLOCKZel_BLOCKTYPE_OB, needs);
    if (!needs)
        return 0;
    int errors = 0;
    const LONG status = online.CompileProgramBlocks(errors);
    if ((status < 0 || errors) && !m_pData->bRunModeEdit)
        online.SendToFrame(PD_ONLINE_WM_REFRESH_ALL, 1, 0);
    if (status < 0)
        return status;
    if (errors)
        return PD_ONLINE_COMPILE_ERRORS;
    if (m_pData->bRunModeEdit)
    {
        int postErrors = 0;
        online.PostCompile(postErrors);
        if (postErrors)
            return PD_ONLINE_RUN_EDIT_COMPILE;
    }
    online.StampCompile(eBLOCKZel_BLOCKTYPE_OB);
    online.SendToFrame(PD_ONLINE_WM_REFRESH_ALL, 1, 0);
    return 0;
}

LONG CUpDownBaseDlg::CompileDataBlock()
{
    PdOnlineServices& online = PdOnline();
    if (m_pData->bUpload)
    {
        online.ClearOutput();
        return 0;
    }
    int needs = 1;
    online.NeedsCompile(eBLOCKZel_BLOCKTYPE_DB, needs);
    if (!m_pData->m_bDataBlock || !needs)
        return 0;
    int errors = 0;
    const LONG status = online.CompileDataBlock(errors);
    if (status < 0)
        return status;
    online.SendToFrame(PD_ONLINE_WM_REFRESH_ALL, 1, 0);
    if (errors)
        return PD_ONLINE_COMPILE_ERRORS;
    online.StampCompile(eBLOCKZel_BLOCKTYPE_DB);
    return 0;
}

LONG CUpDownBaseDlg::ValidateSystemBlock()
{
    if (!m_pData->m_bSystemBlock || m_pData->bSystemBlockValidated)
        return 0;
    int errors = 0;
    const LONG status = PdOnline().CompileSystemBlock(errors);
    m_pData->bSystemBlockValidated = status >= 0 && errors == 0 ? 1 : 0;
    if (m_pData->bSystemBlockValidated)
        PdOnline().SendToFrame(PD_ONLINE_WM_REFRESH_ALL, 1, 0);
    return status;
}
