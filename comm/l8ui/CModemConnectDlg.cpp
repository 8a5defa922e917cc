// The modem connection dialog.
#include <CommZelUi/CModemConnectDlg.h>

#include <CommZelUi/CModemDialogs.h>
#include <CommZelUi/CModemSettingsSheet.h>
#include <CommZelUi/CWiz2000Sheet.h>

#include <Linkeight/CCommZelSettings.h>
#include <Linkeight/IModemLine.h>
#include <Linkeight/CSecretStore.h>

#include <telephony/Telephony.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <tuple>

namespace
{

// Control ids of dialog 203.
constexpr int IDC_MC_LIST = 1000;
constexpr int IDC_MC_LIST_LABEL = 1001;
constexpr int IDC_MC_PHONE = 1002;
constexpr int IDC_MC_PHONE_LABEL = 1003;
constexpr int IDC_MC_TIMEOUT = 1004;
constexpr int IDC_MC_TIMEOUT_LABEL = 1005;
constexpr int IDC_MC_TIMEOUT_UNIT = 1006;
constexpr int IDC_MC_INTRO = 1007;
constexpr int IDC_MC_STATUS = 1008;
constexpr int IDC_MC_SETTINGS = 1009;
constexpr int IDC_MC_CONNECT = 1010;
constexpr int IDC_MC_BITMAP = 1011;

// The worker's news waits here until the dialog's thread takes it.
constexpr UINT WM_MODEM_INBOX = 0x50B;
constexpr int kPhoneMax = 80;
constexpr int kModemBaud = 9600;
// The wait after an accepted PIN before dialling.
constexpr UINT_PTR kPostAuthTimer = 3;

void FreeModemBlock(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_MODEM_STATUS && wParam == 1 && lParam != 0)
        CoTaskMemFree(reinterpret_cast<void*>(lParam));
}

void CopyText(char* target, size_t size, const std::string& text)
{
    std::memset(target, 0, size);
    std::memcpy(target, text.data(), std::min(text.size(), size - 1));
}

} // namespace

struct CModemConnectDlg::Inbox
{
    std::mutex lock;
    std::deque<std::tuple<UINT, WPARAM, LPARAM>> queue;
    HWND hWnd = nullptr;
    bool open = true;
};

CModemConnectDlg::CModemConnectDlg(IModemLine* pLine, ICommZel* pComm, const HLANGLIB& hLangLib, LONG lLocaleID,
                                   LONG hMainWnd, BOOL bSilent, CWnd* pParent)
    : CDialog(IDD, pParent), m_pLine(pLine), m_pComm(pComm), m_hLangLib(hLangLib), m_lLocaleID(lLocaleID),
      m_hMainWnd(hMainWnd), m_bSilent(bSilent), m_inbox(std::make_shared<Inbox>())
{
    OnMessage(WM_MODEM_INBOX, [this](WPARAM, LPARAM) { return DrainInbox(), LRESULT(0); });
    OnMessage(WM_MODEM_START, [this](WPARAM w, LPARAM l) { return OnStart(w, l); });
}

CModemConnectDlg::~CModemConnectDlg()
{
    {
        std::lock_guard<std::mutex> hold(m_inbox->lock);
        m_inbox->open = false;
        for (const auto& [m, w, l] : m_inbox->queue)
            FreeModemBlock(m, w, l);
        m_inbox->queue.clear();
    }
    // Nobody listens any more: the line posts nothing, and text blocks are freed.
    if (m_pLine != nullptr)
        m_pLine->SetNotify(nullptr);
}

void CModemConnectDlg::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    auto label = [&](int id)
    {
        auto* l = new QLabel(pDialog);
        ZelSetCtrlId(l, id);
        return l;
    };
    QLabel* bitmap = label(IDC_MC_BITMAP);
    bitmap->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    QLabel* intro = label(IDC_MC_INTRO);
    intro->setWordWrap(true);
    intro->setMinimumWidth(380);
    grid->addWidget(bitmap, 0, 0, Qt::AlignTop);
    grid->addWidget(intro, 0, 1, 1, 3);
    m_pList = new QComboBox(pDialog);
    ZelSetCtrlId(m_pList, IDC_MC_LIST);
    m_pPhone = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pPhone, IDC_MC_PHONE);
    auto* timeout = new QLineEdit(pDialog);
    ZelSetCtrlId(timeout, IDC_MC_TIMEOUT);
    timeout->setMaximumWidth(80);
    grid->addWidget(label(IDC_MC_LIST_LABEL), 1, 0, 1, 2);
    grid->addWidget(m_pList, 1, 2, 1, 2);
    grid->addWidget(label(IDC_MC_PHONE_LABEL), 2, 0, 1, 2);
    grid->addWidget(m_pPhone, 2, 2, 1, 2);
    grid->addWidget(label(IDC_MC_TIMEOUT_LABEL), 3, 0, 1, 2);
    grid->addWidget(timeout, 3, 2);
    grid->addWidget(label(IDC_MC_TIMEOUT_UNIT), 3, 3);
    m_pStatus = new QPlainTextEdit(pDialog);
    ZelSetCtrlId(m_pStatus, IDC_MC_STATUS);
    m_pStatus->setReadOnly(true);
    m_pStatus->setMinimumHeight(110);
    grid->addWidget(m_pStatus, 4, 0, 1, 4);
    auto* row = new QHBoxLayout;
    auto button = [&](int id)
    {
        auto* b = new QPushButton(pDialog);
        ZelSetCtrlId(b, id);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* settings = button(IDC_MC_SETTINGS);
    QPushButton* connect = button(IDC_MC_CONNECT);
    connect->setDefault(true);
    QPushButton* cancel = button(IDCANCEL);
    row->addWidget(settings);
    row->addStretch(1);
    row->addWidget(connect);
    row->addWidget(cancel);
    grid->addLayout(row, 5, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    m_timeoutEdit.SubclassWindow(timeout);

    auto guard = [](auto fn) { return [fn] { ZelGuard(fn); }; };
    QObject::connect(connect, &QPushButton::clicked, pDialog, guard([this] { OnConnectButton(); }));
    QObject::connect(settings, &QPushButton::clicked, pDialog, guard([this] { OnSettingsButton(); }));
    QObject::connect(m_pList, &QComboBox::activated, pDialog, guard([this] { OnSelChange(); }));
    QObject::connect(m_pPhone, &QLineEdit::textEdited, pDialog, guard([this] { OnPhoneChange(); }));
    QObject::connect(timeout, &QLineEdit::textEdited, pDialog, guard([this] { OnTimeoutChange(); }));
}

// ---- common steps ---------------------------------------------------------------------------

void CModemConnectDlg::StatusLine(const CString& text)
{
    m_pStatus->moveCursor(QTextCursor::End);
    m_pStatus->insertPlainText(ZelQString(text) + "\n");
    m_pStatus->ensureCursorVisible();
}

CString CModemConnectDlg::GetStatusText() const
{
    return ZelCString(m_pStatus->toPlainText());
}

void CModemConnectDlg::Message(UINT nID)
{
    if (!m_bSilent)
        CommZelMessage(CLangString(m_hLangLib, nID));
}

void CModemConnectDlg::EnableItem(int nID, BOOL bEnable)
{
    if (QWidget* w = GetDlgItemWidget(nID))
        w->setEnabled(bEnable);
}

void CModemConnectDlg::SetButtonText(UINT nID)
{
    CommZelSetItemText(*this, IDC_MC_CONNECT, m_hLangLib, nID);
}

void CModemConnectDlg::EnableControls(BOOL bEnable, BOOL bKeepListLabel)
{
    static const int kAll[] = {
        IDC_MC_LIST,          IDC_MC_LIST_LABEL,   IDC_MC_PHONE,    IDC_MC_PHONE_LABEL, IDC_MC_TIMEOUT,
        IDC_MC_TIMEOUT_LABEL, IDC_MC_TIMEOUT_UNIT, IDC_MC_SETTINGS, IDC_MC_CONNECT,     IDCANCEL};
    if (m_bSilent)
    {
        for (int id : kAll)
            EnableItem(id, FALSE);
        return;
    }
    m_record.LoadCurrent();
    m_nConnectionType = m_record.m_connectionType;
    if (m_nConnectionType == 3)
    {
        for (int id : {IDC_MC_PHONE, IDC_MC_PHONE_LABEL, IDC_MC_TIMEOUT, IDC_MC_TIMEOUT_LABEL, IDC_MC_TIMEOUT_UNIT})
            EnableItem(id, FALSE);
        if (!bKeepListLabel)
            for (int id : {IDC_MC_LIST_LABEL, IDC_MC_SETTINGS})
                EnableItem(id, bEnable);
        for (int id : {IDC_MC_CONNECT, IDC_MC_LIST, IDCANCEL})
            EnableItem(id, bEnable);
    }
    else
    {
        if (!bKeepListLabel)
            for (int id :
                 {IDC_MC_LIST_LABEL, IDC_MC_PHONE_LABEL, IDC_MC_TIMEOUT_LABEL, IDC_MC_TIMEOUT_UNIT, IDC_MC_SETTINGS})
                EnableItem(id, bEnable);
        for (int id : {IDC_MC_CONNECT, IDCANCEL, IDC_MC_LIST, IDC_MC_PHONE, IDC_MC_TIMEOUT})
            EnableItem(id, bEnable);
    }
    if (m_bConnected)
        EnableItem(IDCANCEL, TRUE);
}

void CModemConnectDlg::Reset()
{
    EnableControls(TRUE);
    m_pLine->ShutdownTelephony();
    m_pLine->PrepareTelephony();
    m_pComm->ClearDeviceIdentitiesCache();
}

void CModemConnectDlg::StartTimer(UINT nElapse)
{
    SetTimer(1, nElapse);
    m_nTimerId = 1;
}

void CModemConnectDlg::RestartTimer()
{
    StartTimer(static_cast<UINT>(m_timeoutEdit.GetValue()) * 1000);
}

void CModemConnectDlg::StopTimer()
{
    if (m_nTimerId >= 0)
        KillTimer(static_cast<UINT_PTR>(m_nTimerId));
    m_nTimerId = -1;
}

bool CModemConnectDlg::IsRadioAccessPoint()
{
    sCOMMZel_AP_DATA ap{};
    if (FAILED(m_pComm->GetAccessPointData(&ap)))
        return false;
    return ap.m_eDeviceType == eCOMMZel_DEVICE_TYPE_RADIO_MODEM ||
           ap.m_eDeviceType == eCOMMZel_DEVICE_TYPE_BRIGHT_RADIO;
}

// ---- opening --------------------------------------------------------------------------------

BOOL CModemConnectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    {
        std::lock_guard<std::mutex> hold(m_inbox->lock);
        m_inbox->hWnd = GetSafeHwnd();
    }
    // The worker's messages reach this dialog through its inbox, on this thread.
    m_pLine->SetNotify(
        [inbox = m_inbox](UINT m, WPARAM w, LPARAM l)
        {
            std::lock_guard<std::mutex> hold(inbox->lock);
            if (!inbox->open)
            {
                FreeModemBlock(m, w, l);
                return;
            }
            inbox->queue.emplace_back(m, w, l);
            ZelWindowTable::Post(inbox->hWnd, WM_MODEM_INBOX, 0, 0);
        });
    // A hang-up of the far end once this dialog has gone reaches the client's main window.
    if (m_hMainWnd != 0)
        m_pLine->SetMainWindow([hMain = reinterpret_cast<HWND>(static_cast<intptr_t>(m_hMainWnd))](
                                   UINT m, WPARAM w, LPARAM l) { ZelWindowTable::Post(hMain, m, w, l); });
    LONG connected = 0;
    m_bConnected = SUCCEEDED(m_pLine->IsModemConnected(&connected)) && connected != 0;
    if (!m_bConnected)
    {
        m_pLine->ShutdownTelephony();
        m_pComm->ClearDeviceIdentitiesCache();
        const HRESULT hr = m_pLine->PrepareTelephony();
        if (FAILED(hr))
        {
            Message(static_cast<UINT>(hr));
            return FALSE;
        }
    }
    m_record.LoadCurrent();
    g_hLangLib = m_hLangLib;
    m_nConnectTimeout = static_cast<int>(commzelsettings::DefaultConnTimeout());

    CommZelSetCaption(*this, m_hLangLib, 456);
    const std::pair<int, UINT> texts[] = {{IDC_MC_LIST_LABEL, 457},
                                          {IDC_MC_PHONE_LABEL, 458},
                                          {IDC_MC_TIMEOUT_LABEL, 459},
                                          {IDC_MC_TIMEOUT_UNIT, 461},
                                          {IDC_MC_INTRO, 462},
                                          {IDC_MC_SETTINGS, 463},
                                          {IDCANCEL, 257}};
    for (const auto& [id, text] : texts)
        CommZelSetItemText(*this, id, m_hLangLib, text);
    SetButtonText(m_bConnected ? 465 : 464);
    m_timeoutEdit.SetRange(0, 3600);
    UpdateState();
    if (QWidget* w = GetWidget())
    {
        w->raise();
        if (m_bSilent)
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
        else
            w->activateWindow();
    }
    if (m_bSilent)
    {
        SetTimer(2, 500);
        m_nTimerId = 2;
    }
    return TRUE;
}

void CModemConnectDlg::UpdateState()
{
    m_bFilling = true;
    m_pList->clear();
    m_strCurrentKey = CConnectionRecord::CurrentConnection();
    bool any = false;
    for (const std::string& key : CConnectionRecord::Keys())
    {
        const std::string name = CConnectionRecord::NameOf(key);
        if (name.empty())
            continue;
        m_pList->addItem(ZelQString(name.c_str()));
        any = true;
        if (key != m_strCurrentKey)
            continue;
        m_pList->setCurrentIndex(m_pList->count() - 1);
        CConnectionRecord record;
        record.Load(key);
        m_timeoutEdit.SetValue(m_nConnectTimeout);
        m_strPhoneNumber = (m_bConnected ? record.m_dialedNumber : record.m_phoneNumber).c_str();
        m_strDialable = record.m_dialable;
        m_nLineId = record.m_lineId;
        m_strLineName = record.m_lineName;
    }
    m_pPhone->setText(ZelQString(m_strPhoneNumber));
    m_bFilling = false;

    m_lines.clear();
    const bool radio = IsRadioAccessPoint() || m_nLineId == -2;
    if (!radio)
        for (const TelephonyLine& line : Telephony().Lines())
            if (IsDataModemLine(line))
                m_lines.push_back({line.name, line.deviceIndex, 1});

    m_hrState = S_OK;
    if (!any)
    {
        if (!m_bSilent)
        {
            EnableControls(FALSE, TRUE);
            EnableItem(IDCANCEL, TRUE);
        }
        m_hrState = eCOMMZel_ERROR_NOT_CONNECTED;
    }
    else
    {
        EnableControls(!m_bConnected && !m_bSilent);
        bool modemOk = radio || !m_lines.empty();
        if (!modemOk)
        {
            m_pStatus->setPlainText(ZelQString(CLangString(m_hLangLib, 297)));
        }
        bool lineOk = true;
        if (!radio && (m_nConnectionType == 1 || m_nConnectionType == 4 || m_nConnectionType == 0))
        {
            bool named = false;
            for (const ModemLineEntry& line : m_lines)
                named = named || line.deviceIndex == m_nLineId;
            if (!named)
            {
                lineOk = false;
                for (const ModemLineEntry& line : m_lines)
                    if (line.name == m_strLineName)
                    {
                        m_nLineId = line.deviceIndex;
                        CConnectionRecord::SetEntryValue(m_strCurrentKey, "LineID", static_cast<DWORD>(m_nLineId));
                        lineOk = true;
                        break;
                    }
                if (!lineOk)
                    StatusLine(CString(m_strLineName.c_str()) + " " + CLangString(m_hLangLib, 408));
            }
        }
        if (!modemOk || (!lineOk && !m_bConnected))
        {
            EnableItem(IDC_MC_CONNECT, FALSE);
            m_hrState = eCOMMZel_ERROR_NOT_CONNECTED;
        }
        else if (m_bConnected)
        {
            EnableItem(IDC_MC_CONNECT, !m_bSilent);
            if (m_bSilent)
                EnableItem(IDCANCEL, FALSE);
        }
    }
    if (m_bSilent)
        EnableControls(FALSE);
}

// ---- buttons ----------------------------------------------------------------------------------

void CModemConnectDlg::OnConnectButton()
{
    m_record.LoadCurrent();
    sCOMMZel_AP_DATA ap{};
    m_pComm->GetAccessPointData(&ap);
    if (m_bConnected)
    {
        m_pLine->ReleaseAllAuthorizations();
        if (ap.m_eDeviceType == eCOMMZel_DEVICE_TYPE_RADIO_MODEM ||
            ap.m_eDeviceType == eCOMMZel_DEVICE_TYPE_BRIGHT_RADIO)
        {
            m_pLine->DisconnectLayer7();
            m_pComm->ClearDeviceIdentitiesCache();
            StatusLine(CLangString(m_hLangLib, 337));
            SetButtonText(464);
            EnableControls(TRUE);
            m_pLine->ShutdownTelephony();
            m_pLine->PrepareTelephony();
            m_bConnected = FALSE;
        }
        else
        {
            m_bAwaitCallback = FALSE;
            m_pLine->SetAwaitingCallback(false);
            // The controller answers with WM_MODEM_CLOSED.
            m_pLine->EndCall();
            EnableControls(FALSE);
            EnableItem(IDCANCEL, FALSE);
        }
        if (m_bSilent)
            EndDialog(IDOK);
        return;
    }
    m_strPhoneNumber = ZelCString(m_pPhone->text());
    if (m_record.m_lineId == -2)
    {
        sCOMMZel_AP_DATA radio{};
        std::memcpy(radio.m_szName, ap.m_szName, sizeof radio.m_szName);
        std::memcpy(radio.m_szDeviceName, ap.m_szDeviceName, sizeof radio.m_szDeviceName);
        radio.m_eDeviceType = eCOMMZel_DEVICE_TYPE_RADIO_MODEM;
        radio.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
        radio.m_nComPort = static_cast<LONG>(m_record.m_radioComPort);
        m_pComm->SetAccessPoint(&radio);
        sCOMMZel_MODEM_CONNECTION connection{};
        connection.m_l10bitTimeout = static_cast<LONG>(m_record.m_10bitTimeout);
        connection.m_l11bitTimeout = static_cast<LONG>(m_record.m_11bitTimeout);
        connection.m_hCommDev = -1;
        connection.m_sRadioConnection.m_eBaud = static_cast<eCOMMZel_RADIO_BAUDRATES>(m_record.m_radioBaudRate);
        connection.m_sRadioConnection.m_eParity = static_cast<eCOMMZel_RADIO_PARITIES>(m_record.m_radioParity);
        connection.m_sRadioConnection.m_bUseDCD = m_record.m_radioUseDcd != 0;
        connection.m_sRadioConnection.m_bUseRTSCTS = m_record.m_radioUseRtsCts != 0;
        connection.m_sRadioConnection.m_nComPort = static_cast<LONG>(m_record.m_radioComPort);
        StatusLine(CLangString(m_hLangLib, 335));
        if (SUCCEEDED(m_pLine->ConnectRadio(connection)))
        {
            StopTimer();
            EndDialog(m_bSilent ? IDOK : IDCANCEL);
        }
        else if (m_bSilent)
            EndDialog(IDCANCEL);
        else
            EnableControls(TRUE);
        return;
    }
    sCOMMZel_AP_DATA byName{};
    std::memcpy(byName.m_szName, ap.m_szName, sizeof byName.m_szName);
    byName.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
    m_pComm->SetAccessPoint(&byName);
    if (m_record.m_connectionType == 4)
    {
        StartTimer((m_record.m_cellTimeout + m_record.m_cellPostAuthTimeout) * 1000);
        EnableControls(FALSE);
        StatusLine(CLangString(m_hLangLib, 422));
        m_pLine->StartCellAuthorization();
        return;
    }
    Dial();
}

std::string CModemConnectDlg::DialableNumber()
{
    CPhoneNumber number;
    const std::string typed = ZelCString(m_pPhone->text()).GetString();
    if (m_record.m_useDialingRules == 1)
    {
        const int country = std::atoi(m_record.m_countryCode.c_str());
        number.m_strCountry = country != 0 ? std::to_string(country) : std::string();
        number.m_strArea = m_record.m_areaCode;
        number.m_strNumber = typed;
    }
    else
    {
        number.m_strNumber = typed;
        number.m_bParsed = true;
    }
    const std::string translatable = number.Translatable();
    std::string shown, dialable;
    if (m_nLineId == -1 || translatable.empty() || !Telephony().Translate(m_nLineId, translatable, &shown, &dialable))
        return typed;
    return dialable;
}

void CModemConnectDlg::Dial()
{
    m_record.LoadCurrent();
    m_pLine->PrepareTelephony();
    sCOMMZel_MODEM_CONNECTION connection{};
    connection.m_l10bitTimeout = static_cast<LONG>(m_record.m_10bitTimeout);
    connection.m_l11bitTimeout = static_cast<LONG>(m_record.m_11bitTimeout);
    connection.m_lLineID = m_record.m_lineId;
    connection.m_nCallback = 0;
    connection.m_lLocationID = m_record.m_locationId;
    connection.m_eSpecialType = eCOMMZel_DEVICE_TYPE_MODEM;
    connection.m_hCommDev = -1;
    EnableControls(FALSE);
    m_strDialable = DialableNumber();
    CopyText(connection.m_szDialable, 81, m_strDialable);
    const std::string typed = ZelCString(m_pPhone->text()).GetString();
    CopyText(connection.m_szPhoneNumber, sizeof connection.m_szPhoneNumber, typed);
    m_record.m_dialedNumber = typed;
    m_record.Save();
    commzelsettings::SaveTree();
    RestartTimer();
    if (FAILED(m_pLine->PlaceCall(connection, kModemBaud, m_record.m_is11bit != 0)))
    {
        if (m_bSilent)
            EndDialog(IDCANCEL);
        else
            EnableControls(TRUE);
    }
}

void CModemConnectDlg::OnSettingsButton()
{
    m_pLine->ShutdownTelephony();
    m_pLine->PrepareTelephony();
    CModemSettingsSheet sheet(CLangString(m_hLangLib, 486), this);
    sheet.DoModal();
    m_record.LoadCurrent();
    m_nLineId = m_record.m_lineId;
    UpdateState();
}

void CModemConnectDlg::OnSelChange()
{
    if (m_bFilling)
        return;
    const std::string name = ZelCString(m_pList->currentText()).GetString();
    if (!name.empty())
    {
        const std::string key = CConnectionRecord::KeyOfName(name);
        if (!key.empty())
            CConnectionRecord::SetCurrentConnection(key, false);
        m_record.LoadCurrent();
    }
    UpdateState();
}

void CModemConnectDlg::OnPhoneChange()
{
    CString text = ZelCString(m_pPhone->text());
    if (text.GetLength() >= kPhoneMax)
    {
        CString limit;
        limit.Format("%d", kPhoneMax);
        if (!m_bSilent)
            CommZelMessage(CLangString::Format(m_hLangLib, 414, limit));
        m_strPhoneNumber = text.Left(kPhoneMax);
        m_pPhone->setText(ZelQString(m_strPhoneNumber));
        return;
    }
    m_strPhoneNumber = text;
    m_strDialable = DialableNumber();
}

void CModemConnectDlg::OnTimeoutChange()
{
    m_nConnectTimeout = m_timeoutEdit.GetValue();
    commzelsettings::SetDefaultConnTimeout(static_cast<DWORD>(m_nConnectTimeout));
    commzelsettings::SaveTree();
}

void CModemConnectDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (static_cast<int>(nIDEvent) != m_nTimerId)
        return;
    if (nIDEvent == 2)
    {
        PostMessage(WM_MODEM_START, 3, 0);
        return;
    }
    if (nIDEvent == kPostAuthTimer)
    {
        StopTimer();
        Dial();
        return;
    }
    StopTimer();
    StatusLine(CLangString(m_hLangLib, 333));
    m_pLine->Disconnect();
    EnableControls(TRUE);
    m_pLine->ShutdownTelephony();
    m_pLine->PrepareTelephony();
    StatusLine(CLangString(m_hLangLib, 409));
}

LRESULT CModemConnectDlg::OnStart(WPARAM wParam, LPARAM)
{
    if (wParam != 3)
        return 0;
    StopTimer();
    if (FAILED(m_hrState))
        EndDialog(IDCANCEL);
    else
        OnConnectButton();
    return 0;
}

// ---- the worker's news --------------------------------------------------------------------------

void CModemConnectDlg::DrainInbox()
{
    for (;;)
    {
        std::tuple<UINT, WPARAM, LPARAM> message;
        {
            std::lock_guard<std::mutex> hold(m_inbox->lock);
            if (m_inbox->queue.empty())
                return;
            message = m_inbox->queue.front();
            m_inbox->queue.pop_front();
        }
        const auto [m, w, l] = message;
        Dispatch(m, w, l);
    }
}

LRESULT CModemConnectDlg::Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg)
    {
    case WM_MODEM_STATUS:
        return OnModemStatus(wParam, lParam);
    case WM_MODEM_CONNECTED:
        return OnModemConnected(wParam, lParam);
    case WM_MODEM_CLOSED:
        return OnModemClosed(wParam, lParam);
    case WM_MODEM_PASSWORD:
        return OnModemPassword(wParam, lParam);
    case WM_MODEM_CALLBACK:
        return OnModemCallback(wParam, lParam);
    case WM_MODEM_PIN:
        return OnModemPin(wParam, lParam);
    default:
        FreeModemBlock(nMsg, wParam, lParam);
        return 0;
    }
}

LRESULT CModemConnectDlg::OnModemStatus(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 1)
    {
        char text[257] = {};
        if (lParam != 0)
        {
            std::memcpy(text, reinterpret_cast<const char*>(lParam), 256);
            CoTaskMemFree(reinterpret_cast<void*>(lParam));
        }
        StatusLine(text);
    }
    else if (wParam == 2)
        StatusLine(CLangString(m_hLangLib, static_cast<UINT>(lParam)));
    else
    {
        CString line;
        line.Format("wParam = %d; lParam = %d", static_cast<int>(wParam), static_cast<int>(lParam));
        StatusLine(line);
    }
    return 0;
}

LRESULT CModemConnectDlg::OnModemConnected(WPARAM wParam, LPARAM)
{
    if (wParam != 3)
        return 0;
    StopTimer();
    const HRESULT hr = m_pLine->Connect();
    if (FAILED(hr))
    {
        WCHAR* error = nullptr;
        if (SUCCEEDED(m_pComm->GetErrorString(m_lLocaleID, hr, &error)) && error != nullptr)
        {
            StatusLine(ZelFromUtf16(std::u16string_view(error)).c_str());
            CoTaskMemFree(error);
        }
        m_pLine->EndCall();
        m_bConnected = FALSE;
        SetButtonText(464);
        if (m_bSilent)
            EndDialog(IDCANCEL);
        else
            EnableControls(TRUE);
        return 0;
    }
    m_bAwaitCallback = FALSE;
    m_pLine->SetAwaitingCallback(false);
    m_bConnected = TRUE;
    // Cancel ends the dialog and keeps the connection.
    EndDialog(m_bSilent ? IDOK : IDCANCEL);
    return 0;
}

LRESULT CModemConnectDlg::OnModemClosed(WPARAM wParam, LPARAM)
{
    if (!m_bAwaitCallback)
        StopTimer();
    m_bConnected = FALSE;
    if (wParam == 3)
    {
        if (!m_bAwaitCallback)
        {
            SetButtonText(464);
            Reset();
        }
    }
    else
        Reset();
    if (m_bSilent)
        EndDialog(IDOK);
    return 0;
}

LRESULT CModemConnectDlg::OnModemPassword(WPARAM wParam, LPARAM)
{
    StopTimer();
    if (wParam == 4 || wParam == 5)
        return OnModemConnected(3, 0);
    if (wParam != 3)
    {
        m_pLine->EndCall();
        if (m_bSilent)
            EndDialog(IDCANCEL);
        return 0;
    }
    std::string password;
    if (m_bSilent)
    {
        m_record.LoadCurrent();
        password = m_record.m_password;
        if (password.empty())
        {
            EndDialog(IDCANCEL);
            return 0;
        }
    }
    else
    {
        CModemPasswordDlg dialog(this);
        if (dialog.DoModal() != IDOK)
        {
            StatusLine(CLangString(m_hLangLib, 427));
            m_pLine->EndCall();
            return 0;
        }
        password = dialog.GetEntry();
    }
    RestartTimer();
    m_pLine->SendPassword(password);
    secretstore::Wipe(password);
    return 0;
}

LRESULT CModemConnectDlg::OnModemCallback(WPARAM wParam, LPARAM)
{
    StopTimer();
    if (wParam == 3)
    {
        std::string number;
        if (m_bSilent)
        {
            m_record.LoadCurrent();
            number = m_record.m_callbackNumber;
            if (number.empty())
            {
                EndDialog(IDCANCEL);
                return 0;
            }
        }
        else
        {
            CModemCallbackDlg dialog(this);
            if (dialog.DoModal() != IDOK)
            {
                StatusLine(CLangString(m_hLangLib, 428));
                m_pLine->EndCall();
                return 0;
            }
            number = dialog.GetEntry();
        }
        RestartTimer();
        m_pLine->SendCallbackNumber(number);
        return 0;
    }
    if (wParam == 4 || wParam == 5)
    {
        RestartTimer();
        m_bAwaitCallback = TRUE;
        m_pLine->SetAwaitingCallback(true);
        // Ending the call opens the line for the module's call.
        const HRESULT hr = m_pLine->EndCall();
        if (FAILED(hr))
        {
            m_bAwaitCallback = FALSE;
            m_pLine->SetAwaitingCallback(false);
            if (m_bSilent)
            {
                EndDialog(IDCANCEL);
                return 0;
            }
            WCHAR* error = nullptr;
            if (SUCCEEDED(m_pComm->GetErrorString(m_lLocaleID, hr, &error)) && error != nullptr)
            {
                StatusLine(ZelFromUtf16(std::u16string_view(error)).c_str());
                CoTaskMemFree(error);
            }
            OnModemClosed(3, 0);
        }
        return 0;
    }
    m_bAwaitCallback = FALSE;
    m_pLine->SetAwaitingCallback(false);
    m_pLine->EndCall();
    if (m_bSilent)
        EndDialog(IDCANCEL);
    return 0;
}

LRESULT CModemConnectDlg::OnModemPin(WPARAM wParam, LPARAM lParam)
{
    StopTimer();
    if (wParam == 3)
    {
        m_record.LoadCurrent();
        StartTimer(m_record.m_cellTimeout * 1000);
        m_pLine->SendPin(m_record.m_pinCommand, m_record.m_pin, m_record.m_cellTimeout * 1000);
        return 0;
    }
    if (wParam == 5)
    {
        m_record.LoadCurrent();
        if (lParam == 8 && m_record.m_cellPostAuthTimeout != 0)
        {
            // The wait after the PIN runs as a timer: the dialog stays responsive meanwhile.
            StatusLine(CLangString(m_hLangLib, 424));
            SetTimer(kPostAuthTimer, m_record.m_cellPostAuthTimeout * 1000);
            m_nTimerId = kPostAuthTimer;
            return 0;
        }
        Dial();
        return 0;
    }
    m_pLine->EndCall();
    if (m_bSilent)
        EndDialog(IDCANCEL);
    return 0;
}

// ---- closing ----------------------------------------------------------------------------------

void CModemConnectDlg::OnClose()
{
    if (m_bSilent)
        return;
    if (CommZelMessage(CLangString(m_hLangLib, 417), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    StopTimer();
    m_pLine->Disconnect();
    EnableControls(TRUE);
    m_pLine->ShutdownTelephony();
    OnCancel();
}

void CModemConnectDlg::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar != VK_ESCAPE)
    {
        Default();
        return;
    }
    if (QWidget* cancel = GetDlgItemWidget(IDCANCEL); cancel != nullptr && cancel->isEnabled())
        OnCancel();
}

void CModemConnectDlg::OnOK()
{
    // Enter presses the Connect button, the dialog's default.
    OnConnectButton();
}

void CModemConnectDlg::OnCancel()
{
    StopTimer();
    LONG connected = 0;
    if (!(SUCCEEDED(m_pLine->IsModemConnected(&connected)) && connected != 0))
    {
        m_pLine->ShutdownTelephony();
        sCOMMZel_AP_DATA ap{};
        m_pComm->GetAccessPointData(&ap);
        sCOMMZel_AP_DATA back{};
        std::memcpy(back.m_szName, ap.m_szName, sizeof back.m_szName);
        back.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
        CConnectionRecord record;
        record.LoadCurrent();
        if (record.m_lineId == -2)
        {
            std::memcpy(back.m_szDeviceName, ap.m_szDeviceName, sizeof back.m_szDeviceName);
            back.m_eDeviceType = eCOMMZel_DEVICE_TYPE_RADIO_MODEM;
            back.m_nComPort = static_cast<LONG>(record.m_radioComPort);
        }
        m_pComm->SetAccessPoint(&back);
    }
    EndDialog(IDCANCEL);
}
