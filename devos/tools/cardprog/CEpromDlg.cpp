// The programmer settings dialog over Qt.
#include <cardprog/CEpromDlg.h>

#include <cardprog/CCardprogApp.h>
#include <cardprog/CDialogResources.h>
#include <cardprog/CardprogLibrary.h>
#include <cardprog/UsbDeviceRepair.h>

#include <registry/Registry.h>
#include <trace/TraceClient.h>
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelHelp.h>
#include <ui/windows/ZelSingleInstance.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <strings.h>
#include <unistd.h>

// StartWatchdog hands this to posix_spawn, so the watchdog inherits this process's environment.
extern char** environ;

namespace
{
constexpr const char* kApplet = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";
constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// PostTrayControl sends this number to the watchdog's window, with a small command code as the
// payload.
constexpr UINT kWmTrayControl = 1035;
// Carries the watchdog's events to OnCPLControl. It arrives two ways: posted by OnTimer within the
// dialog, or from another process through the channel.
constexpr UINT kWmCplControl = 1036;

// A missing value and an empty one both come back as an empty string. Where the difference
// matters, callers ask Readable first.
std::string ReadText(const char* key, const char* name)
{
    std::string text;
    return DvSP_RegGetValue(key, name, &text) == 0 ? text : std::string();
}

bool Readable(const char* key, const char* name)
{
    std::string text;
    return DvSP_RegGetValue(key, name, &text) == 0;
}

// A value that cannot be read counts as 0. A caller that must tell a stored 0 from a missing value
// passes the read flag, as NotifyRemove does.
DWORD ReadDword(const char* key, const char* name, bool* read = nullptr)
{
    DWORD value = 0;
    unsigned long type = 0, size = 4;
    const bool ok = DvSP_RegGetValueTyped(key, name, type, reinterpret_cast<BYTE*>(&value), size) == 0;
    if (read != nullptr)
        *read = ok;
    return ok ? value : 0;
}

void WriteDword(const char* key, const char* name, DWORD value)
{
    DvSP_RegCreateKey(key);
    DvSP_RegSetValueTyped(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

// Takes everything before the last slash of the running program's path, so /opt/prog/cardprog
// gives /opt/prog. readlink writes no terminating zero, hence the explicit length. If the link
// cannot be read the result is empty.
std::string ProgramFolder()
{
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    const std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}

} // namespace

bool IsProgrammerVersionAccepted(WORD versionWord, BYTE minorByte)
{
    // Packs the word and the byte into one number and compares it without its top four bits. Word
    // 0x0010 with byte 0x10 gives 0x101000 and is just accepted; byte 0x0F gives 0x100F00 and is
    // refused. A word of 0x1010 loses its leading 1 and counts as 0x0010.
    const DWORD version = (static_cast<DWORD>(versionWord) << 16) + (static_cast<DWORD>(minorByte) << 8);
    return (version & 0x0FFFFFFFu) >= 0x101000u;
}

// The dialog passes itself to the model as its prompt, so the model's warnings, questions, tray
// messages and restart come back to the methods here. The set-up flags are stored in the model
// because both classes test their bits.
CEpromDlg::CEpromDlg(CWnd* pParent, unsigned setupFlags, const SmBiosReader& firmware)
    : CDialog(102, pParent), m_model(*this), m_firmware(firmware)
{
    m_model.bSetup = setupFlags;
}

CEpromDlg::~CEpromDlg()
{
    // The help handler belongs to the whole process, so the earlier one is put back, but only if
    // OnInitDialog replaced it. Otherwise m_previousBoxHelp holds nothing worth restoring.
    if (m_bBoxHelpSet)
        ZelSetMessageBoxHelp(m_previousBoxHelp);
}

void CEpromDlg::ShowWarning(unsigned textId, unsigned captionId)
{
    AfxMessageBox(CString(sLoadResString(textId).c_str()), MB_OK | MB_ICONWARNING,
                  CString(sLoadResString(captionId).c_str()));
}

bool CEpromDlg::AskYesNo(unsigned textId, unsigned captionId)
{
    // Only an explicit Yes counts; closing the box any other way is a no.
    return AfxMessageBox(CString(sLoadResString(textId).c_str()), MB_YESNO | MB_ICONQUESTION,
                         CString(sLoadResString(captionId).c_str())) == IDYES;
}

// Builds the widgets and tags each control with the number by which GetDlgItemWidget finds it
// later. The numbers in the other methods must match those given here. Parents and layouts own the
// widgets, so nothing is deleted by hand.
void CEpromDlg::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowTitle(QStringLiteral("Memory Card Parameter Assignment"));
    auto* layout = new QVBoxLayout(pDialog);
    auto* group = new QGroupBox(QStringLiteral("EPROM Driver"), pDialog);
    ZelSetCtrlId(group, 1017);
    auto* grid = new QGridLayout(group);
    const auto radio = [&](int id, const char* caption, void (CEpromDlg::*handler)())
    {
        auto* button = new QRadioButton(QString::fromUtf8(caption), group);
        ZelSetCtrlId(button, id);
        // Qt emits clicked for a user's click but not for setChecked. Code that sets a radio
        // button through Check must therefore call the matching handler itself to bring the model
        // along.
        QObject::connect(button, &QRadioButton::clicked, pDialog,
                         [this, handler] { ZelGuard([this, handler] { (this->*handler)(); }); });
        return button;
    };
    // The radio buttons share the group box as parent, which makes them exclusive in Qt: checking
    // one unchecks the others.
    grid->addWidget(radio(1002, "&No EPROM Driver", &CEpromDlg::OnNone), 0, 0, 1, 3);
    grid->addWidget(radio(1004, "EEPROM Driver for Dv 3&4", &CEpromDlg::OnDriver2), 1, 0, 1, 3);
    grid->addWidget(radio(1003, "EPROM Driver for Dv 3&1, Dv 32, Dv 33", &CEpromDlg::OnDriver1), 2, 0, 1, 3);
    auto* properties = new QPushButton(QStringLiteral("&Properties ..."), group);
    ZelSetCtrlId(properties, 1023);
    QObject::connect(properties, &QPushButton::clicked, pDialog,
                     [this] { ZelGuard([this] { OnButtonNtResources(); }); });
    grid->addWidget(properties, 2, 3);
    grid->addWidget(radio(1005, "EPROM Driver for E&xternal Prommer", &CEpromDlg::OnDriver3), 3, 0);
    auto* at = new QLabel(QStringLiteral("At &Connection"), group);
    ZelSetCtrlId(at, 1015);
    grid->addWidget(at, 3, 1, Qt::AlignRight);
    auto* ports = new QComboBox(group);
    ZelSetCtrlId(ports, 1013);
    at->setBuddy(ports);
    // The activated signal also comes from the user alone. After setCurrentIndex or SelectPort,
    // OnSelchangeLpt has to be called by hand if the model is to follow.
    QObject::connect(ports, &QComboBox::activated, pDialog, [this](int) { ZelGuard([this] { OnSelchangeLpt(); }); });
    grid->addWidget(ports, 3, 2, 1, 2);
    auto* usb = new QCheckBox(QStringLiteral("USB-Prommer automatisch erkennen"), group);
    ZelSetCtrlId(usb, 1025);
    QObject::connect(usb, &QCheckBox::clicked, pDialog, [this] { ZelGuard([this] { OnCbUsbNotify(); }); });
    grid->addWidget(usb, 4, 0, 1, 4);
    layout->addWidget(group);
    auto* flash = new QCheckBox(QStringLiteral("&Flash File Driver (Dv 31, Dv 32, Dv 33)"), pDialog);
    ZelSetCtrlId(flash, 1019);
    auto* drives = new QComboBox(pDialog);
    ZelSetCtrlId(drives, 1024);
    auto* flashRow = new QHBoxLayout;
    flashRow->addWidget(flash);
    flashRow->addWidget(drives);
    layout->addLayout(flashRow);
    auto* line = new QFrame(pDialog);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), IDCANCEL);
    QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    ZelSetCtrlId(help, 57670);
    QObject::connect(help, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnHelp(); }); });
    layout->addWidget(buttons);
}

void CEpromDlg::OnHelp()
{
    WinHelp(0x20066, 1); // HELP_CONTEXT
}

// Also called from a lambda without captures in OnInitDialog, so it has to stay static and cannot
// use the dialog's state.
BOOL CEpromDlg::WinHelp(DWORD data, UINT command)
{
    const std::filesystem::path help = std::filesystem::path(Resbroker_GetDataDir()) / "help";
    std::string name = TheCardprogApp().m_sHelpFile;
    // Turns the name of a compiled help file into the name of its folder, whatever the case of the
    // ending: CARDPROG.CHM becomes CARDPROG.
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".CHM") == 0)
        name.resize(name.size() - 4);
    std::error_code error;
    std::filesystem::path book = help / name;
    // A name with a slash could lead out of the help folder, so it is not used. That name, an
    // empty one and one without a folder fall back to the standard book. The error code keeps
    // is_directory from throwing.
    if (name.empty() || name.find('/') != std::string::npos || !std::filesystem::is_directory(book, error))
        book = help / "CardprogB";
    ZelHelp::SetBook(CString(book.string().c_str()));
    if (command == 2) // HELP_QUIT
        return ZelHelp::ShowContents();
    return ZelHelp::ShowContextOrContents(data);
}

void CEpromDlg::Check(int id, bool checked)
{
    // The cast gives null for an unknown number or a widget that is no button, and the call then
    // does nothing.
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id)))
        button->setChecked(checked);
}

void CEpromDlg::Enable(int id, bool enable)
{
    if (QWidget* w = GetDlgItemWidget(id))
        w->setEnabled(enable);
}

void CEpromDlg::Hide(int id)
{
    // A hidden control keeps its state and can still be found by number, so later code may go on
    // asking whether it is checked.
    if (QWidget* w = GetDlgItemWidget(id))
        w->setVisible(false);
}

void CEpromDlg::EnableLpt(bool enable)
{
    Enable(1013, enable);
    Enable(1015, enable);
}

// Fills the list with the parallel ports in number order, then the installed port if the system
// does not show it, then USB. Call it after GetEPROMSettings, since it reads epSettings and iLpt.
// The return value is always 1; callers look at the list.
int CEpromDlg::GetLPTList(std::vector<std::string>* list) const
{
    list->clear();
    // The parallel ports the kernel knows, as the system names them; the newer platform
    // lists none.
    std::error_code error;
    std::vector<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(
             DvSP_IsNewerPlatform() ? std::string() : CardprogSysfsRoot() + "/class/parport", error))
    {
        const std::string name = entry.path().filename().string();
        // The kernel counts ports from 0 and the list from 1, so parport0 becomes LPT1:. An entry
        // with nothing after the prefix is skipped.
        if (name.rfind("parport", 0) == 0 && name.size() > 7)
            numbers.push_back(std::atoi(name.c_str() + 7) + 1);
    }
    // Directory order is not defined. Sorting numbers rather than names puts LPT2: before LPT10:.
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers)
        list->push_back("LPT" + std::to_string(n) + ":");
    // Keeps a port that is configured but not present now selectable. Without it the dialog would
    // fall back to another entry and change the setting unasked.
    if (m_model.epSettings == EXTERNAL_CNT && m_model.iLpt != 0)
    {
        const std::string installed = "LPT" + std::to_string(m_model.iLpt) + ":";
        if (std::find(list->begin(), list->end(), installed) == list->end())
            list->push_back(installed);
    }
    if (UsbDriverExists() && UsbDefLogDevExists())
        list->push_back("USB");
    return 1;
}

std::string CEpromDlg::LptText() const
{
    // Has the same form as the entries of GetLPTList, so that a port number of 2 gives LPT2: and
    // can be found in the combo box by its text.
    return "LPT" + std::to_string(m_model.iLpt % 10) + ":";
}

BOOL CEpromDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VARNE");
    // The dialog's window for the watchdog and for a second opening: this process, listening.
    OpenChannel();
    DvSP_RegSetValue("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance", std::to_string(TrayOwnWindow()));
    // The message boxes of the applet open this dialog's help topic on F1.
    if (!m_bBoxHelpSet)
    {
        // The previous handler is kept for the destructor. The flag guards against a second call,
        // which would save this dialog's own handler as the previous one.
        m_previousBoxHelp = ZelSetMessageBoxHelp({0x20065, [](DWORD context) { WinHelp(context, 1); }});
        m_bBoxHelpSet = true;
    }
    // The order of these four calls matters. GetEPROMSettings uses the flash kind found by
    // GetFlashSettings, and the automatic installation needs both the hardware kind and the
    // current setting.
    m_model.GetHardware(m_firmware);
    m_model.GetFlashSettings();
    m_model.GetEPROMSettings();
    m_model.FirstAutomaticInstallation();
    std::vector<std::string> ports;
    GetLPTList(&ports);
    const bool any = !ports.empty();
    // The flash-file system of the Jx cards names drive letters, which this system has not:
    // its check box and drive list stay hidden, as on the newer platform.
    Hide(1019);
    Hide(1024);
    // Switches off the internal drivers that the hardware cannot use. For HW_NT, where the device
    // is unknown, no branch applies and both stay enabled.
    if (m_model.m_HwKind == HW_PC)
    {
        Enable(1003, false);
        Enable(1004, false);
    }
    else if (m_model.m_HwKind == HW_INTPROMMER)
        Enable(1004, false);
    else if (m_model.m_HwKind == HW_EEPROM)
        Enable(1003, false);
    Hide(1023);
    int radio = 1002;
    switch (m_model.epSettings)
    {
    case INT31FF:
        radio = 1003;
        break;
    case INT34:
        radio = 1004;
        break;
    case EXTERNAL_CNT:
    case EXTERNAL_USB:
        // An external programmer needs a port to choose. With an empty list the setting drops to
        // NONE while epOld keeps the installed one, so a later OK sees a change and removes the
        // old registration.
        if (any)
        {
            radio = 1005;
            EnableLpt(true);
        }
        else
        {
            Enable(1005, false);
            m_model.epSettings = NONE;
        }
        break;
    default:
        EnableLpt(false);
        break;
    }
    Check(radio, true);
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(1013));
    if (any)
    {
        for (const std::string& port : ports)
            combo->addItem(QString::fromLatin1(port.c_str()));
        // The wanted entry is USB for the USB programmer, otherwise the stored port, otherwise the
        // first in the list.
        const std::string wanted = m_model.epSettings == EXTERNAL_USB ? "USB"
                                   : m_model.iLpt != 0                ? LptText()
                                                                      : ports.front();
        // findText gives -1 when the wanted text is not listed; the max turns that into the first
        // entry.
        combo->setCurrentIndex(std::max(0, combo->findText(QString::fromLatin1(wanted.c_str()))));
        // Setting the index sends no activated signal, so the model is brought into line here. If
        // the entry is USB this also runs the check in IsSwitchtoUSBPosible.
        OnSelchangeLpt();
    }
    else
        Enable(1005, false);
    // The port controls are usable only while the external programmer is selected, even though the
    // combo box has been filled for all cases.
    if (radio != 1005)
        EnableLpt(false);
    Hide(1004);
    // Rights: who may not change the services sees the settings only.
    HKEY services = nullptr;
    // Opens the services key for writing just to learn whether that is allowed. Result 5 is the
    // access-denied code; any other failure does not make the dialog read-only.
    m_bReadOnly = DvSP_RegOpen("System\\CurrentControlSet\\Services", &services, KEY_WRITE) == 5;
    if (services != nullptr)
        RegCloseKey(services);
    if (m_bReadOnly)
    {
        // With the settings locked there is nothing to cancel, so only OK and Help remain. The USB
        // check box is not in this list because the code below still sets it; it is disabled near
        // the end.
        for (int id : {1002, 1003, 1004, 1005, 1019, 1024, 1015, 1013})
            Enable(id, false);
        Hide(IDCANCEL);
        AfxMessageBox(CString(sLoadResString(32782).c_str()), MB_OK | MB_ICONWARNING,
                      CString(sLoadResString(32).c_str()));
    }
    // The USB detection steers the tray watchdog, which needs the USB programmer set up.
    if (UsbDriverExists() && UsbDefLogDevExists() && IsWatchdogRunning())
    {
        Check(1025, true);
        const std::string event = ReadText(kApplet, "USBCTL");
        if (!event.empty() && !m_bReadOnly && std::atoi(event.c_str()) != 0)
        {
            // An event of the watchdog: handled unseen, then applied.
            GetWidget()->showMinimized();
            // The event is not handled here but 50 ms later in OnTimer, which takes the window off
            // the screen and posts the event back to the dialog.
            SetTimer(6, 50);
        }
    }
    else if (UsbDriverExists() && UsbDefLogDevExists() && Readable(kRunKey, "Ifsetwin") && m_model.bSetup != 0)
    {
        Check(1025, true);
        OnCbUsbNotify();
    }
    else
    {
        Check(1025, false);
        Hide(1025);
    }
    // A set-up without a user on a plain PC takes the USB programmer when it is set up.
    if ((m_model.bSetup & 3u) == 3u && m_model.epSettings == NONE && m_model.m_HwKind == HW_PC)
    {
        if (UsbDriverExists() && UsbDefLogDevExists())
            SeletctUSB();
        OnOK();
    }
    // Comes after the branches above, so that the read-only state has the last word on this box.
    Enable(1025, !m_bReadOnly);
    OnMessage(kWmCplControl, [this](WPARAM command, LPARAM apply) { return OnCPLControl(command, apply); });
    // With the second bit of the set-up flags the dialog applies an existing setting itself and
    // does not wait for a click.
    if ((m_model.bSetup & 2u) != 0 && m_model.epSettings != NONE)
        OnOK();
    return TRUE;
}

void CEpromDlg::OpenChannel()
{
    // Without a listener the dialog still works for the user; only messages from other processes
    // do not arrive.
    if (!m_channel.Listen())
    {
        QN_TRACE(TRC_FE, "MCP", "OnInitDialog: ", "the dialog's window cannot listen");
        return;
    }
    // Ties the channel's descriptor to Qt's event loop, so messages are handled on the dialog's
    // thread between other events. One activation may deliver several messages, hence the loop.
    auto notifier = std::make_unique<QSocketNotifier>(m_channel.Fd(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 for (const TrayMessage& message : m_channel.Receive())
                                     OnChannelMessage(message);
                             });
                     });
    // The member keeps the notifier alive after this method returns; its destruction would end the
    // notifications.
    m_channelNotifier = std::move(notifier);
}

// Passes a control message to the same handler that serves posted ones. An activate message, sent
// on a second opening, restores a minimized window and brings it to the front.
void CEpromDlg::OnChannelMessage(const TrayMessage& message)
{
    QN_TRACE(TRC_FM, "MCP", "OnChannelMessage: ", "message 0x%x code %lu", message.message,
             static_cast<unsigned long>(message.code));
    if (message.message == kWmCplControl)
        OnCPLControl(message.code, message.param);
    else if (message.message == WM_CPL_ACTIVATE && GetWidget() != nullptr)
    {
        QWidget* window = GetWidget();
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

void CEpromDlg::RestartComputer()
{
    // Set before the attempt, so it records the request even if the restart fails.
    m_bRestartRequested = true;
    std::string why;
    if (CardprogRestartComputer(&why))
        return;
    std::string text = sLoadResString(32785);
    // Puts the reason for the failure in place of the %s in the text. A text without the mark is
    // shown unchanged.
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, why);
    AfxMessageBox(CString(text.c_str()), MB_OK | MB_ICONWARNING, CString(sLoadResString(64).c_str()));
}

void CEpromDlg::PostTrayControl(unsigned long window, unsigned command)
{
    // A watchdog that does not answer is traced and nothing more; the dialog's own work goes on.
    if (!TrayPostMessage(window, kWmTrayControl, command, 0))
        QN_TRACE(TRC_FE, "MCP", "PostTrayControl: ", "the watchdog %lu does not listen", window);
}

// Returns 0 when no usable window is known. The stored number can outlive its process, so it is
// checked before use. Base 0 lets it be written in decimal or with 0x.
unsigned long CEpromDlg::WatchdogWindow()
{
    const std::string handle = ReadText(kApplet, "USBHWND");
    if (handle.empty())
        return 0;
    const unsigned long window = std::strtoul(handle.c_str(), nullptr, 0);
    return TrayWindowAlive(window) ? window : 0;
}

bool CEpromDlg::IsWatchdogRunning()
{
    // The watchdog holds this name while it runs. If the probe cannot acquire it, another process
    // has it.
    ZelSingleInstance probe("_Qn_EPR_USB_EXE_MUTEX_");
    return !probe.Acquire();
}

// Selects the first entry that equals the text or, with prefix set, begins with it. So LPT with
// prefix finds the lowest parallel port listed. Case does not matter.
void CEpromDlg::SelectPort(const std::string& text, bool prefix)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(1013));
    const QString wanted = QString::fromLatin1(text.c_str());
    int index = -1;
    for (int i = 0; i < combo->count() && index < 0; ++i)
    {
        if (prefix ? combo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)
                   : combo->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            index = i;
    }
    // Without a match the index is -1 and nothing is selected. OnSelchangeLpt then returns early
    // and leaves the model alone.
    combo->setCurrentIndex(index);
}

void CEpromDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 6)
    {
        // Off the screen but still running: hiding a dialog would end its modal run before the
        // watchdog's event is handled.
        GetWidget()->setAttribute(Qt::WA_DontShowOnScreen, true);
        // The timer is meant to fire once; left running it would post the same event again every
        // 50 ms.
        KillTimer(6);
    }
    const std::string event = ReadText(kApplet, "USBCTL");
    // Posting lets the timer handler return before OnCPLControl runs. The last argument 1 asks for
    // the result to be applied with OnOK.
    if (event == "1")
        PostMessage(kWmCplControl, 1, 1);
    else if (event == "2")
        PostMessage(kWmCplControl, 2, 1);
}

int CEpromDlg::NotifyAdd()
{
    // A recorded 4 means that the switch to USB was agreed to earlier, so no question is asked. A
    // missing value reads as 0 and leads to the question.
    if (ReadDword(kApplet, "SetbefUSB") == 4)
        return IDYES;
    return AfxMessageBox(CString(sLoadResString(32775).c_str()), MB_YESNO | MB_ICONQUESTION,
                         CString(sLoadResString(32774).c_str()));
}

int CEpromDlg::NotifyRemove()
{
    bool read = false;
    const DWORD before = ReadDword(kApplet, "SetbefUSB", &read);
    // Asks only if nothing is recorded or the record is 4. Otherwise it returns 2, which is not
    // IDYES, so the caller leaves the setting as it is.
    if (!read || before == 4)
        return AfxMessageBox(CString(sLoadResString(32776).c_str()), MB_YESNO | MB_ICONQUESTION,
                             CString(sLoadResString(32774).c_str()));
    return 2;
}

void CEpromDlg::SeletctUSB()
{
    Check(1002, false);
    Check(1003, false);
    Check(1005, true);
    // The order matters. With an LPT port showing, OnDriver3 first sets EXTERNAL_CNT; then USB is
    // selected, and OnSelchangeLpt turns EXTERNAL_CNT into EXTERNAL_USB. Without the first step
    // the port change would leave epSettings untouched.
    OnDriver3();
    SelectPort("USB", true);
    OnSelchangeLpt();
}

// Called while epSettings is EXTERNAL_USB, so OnDriver3 returns at once and it is OnSelchangeLpt
// that changes the setting to EXTERNAL_CNT. The caller's OnNone then takes it to NONE.
void CEpromDlg::DeseletctUSB()
{
    Check(1002, true);
    Check(1003, false);
    Check(1005, false);
    OnDriver3();
    SelectPort("LPT", true);
    OnSelchangeLpt();
}

LRESULT CEpromDlg::OnCPLControl(WPARAM command, LPARAM apply)
{
    // The event is removed before anything else, even in read-only mode, so that a later opening
    // does not handle it again.
    DvSP_RegDelValue(kApplet, "USBCTL");
    if (m_bReadOnly)
        return 0;
    // With apply set to 1 the settings are installed and the dialog ends. Otherwise only the
    // watchdog is told of the current setting.
    const auto applyNow = [this, apply]
    {
        if (apply == 1)
            OnOK();
        else
            m_model.NotifyUpdateTrayIcon();
    };
    if (command == 1)
    {
        // When the switch is refused, a USB setting cannot stay either and falls back to no
        // driver.
        if (!IsSwitchtoUSBPosible())
        {
            if (m_model.epSettings == EXTERNAL_USB)
            {
                DeseletctUSB();
                OnNone();
            }
            applyNow();
            return 0;
        }
        if (NotifyAdd() == IDYES)
        {
            auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(1013));
            DvSP_RegSetValue(kApplet, "LPTbefUSB", combo->count() > 0 ? combo->itemText(0).toStdString() : "");
            // This 4 is what NotifyAdd and NotifyRemove look for: the next add goes through
            // without a question, and the next removal asks.
            WriteDword(kApplet, "SetbefUSB", 4);
            SeletctUSB();
        }
        applyNow();
        return 0;
    }
    if (command == 2)
    {
        // Nothing to take back if USB is not in use. The current setting is recorded, and unless
        // it is 4 the next add asks the user again.
        if (m_model.epSettings != EXTERNAL_USB)
        {
            applyNow();
            WriteDword(kApplet, "SetbefUSB", static_cast<DWORD>(m_model.epSettings));
            return 1;
        }
        if (NotifyRemove() == IDYES)
        {
            DWORD back = ReadDword(kApplet, "SetbefUSB");
            Check(1002, false);
            Check(1003, false);
            Check(1005, false);
            // After an add has recorded 4, back is 4 and greater than 3, so no driver is selected
            // and 0 is stored below. A missing record reads as 0 and ends the same way.
            if (back == 0 || back > 3)
            {
                Check(1002, true);
                OnNone();
                back = 0;
            }
            else if (back == 3)
            {
                Check(1005, true);
                OnDriver3();
                const std::string port = ReadText(kApplet, "LPTbefUSB");
                if (!port.empty())
                {
                    SelectPort(port, false);
                    OnSelchangeLpt();
                }
            }
            else
            {
                Check(1003, true);
                OnDriver1();
            }
            WriteDword(kApplet, "SetbefUSB", back);
            m_model.epSettings = static_cast<int>(back);
        }
        applyNow();
    }
    return 0;
}

void CEpromDlg::StartWatchdog()
{
    std::vector<std::string> arguments = {ProgramFolder() + "/traywatch", "-ti1"};
    if (Readable(kApplet, "CallingApp"))
        arguments.push_back("-App=" + ReadText(kApplet, "CallingApp"));
    if (Readable(kApplet, "LangExt"))
        arguments.push_back("-LangExt=" + ReadText(kApplet, "LangExt"));
    // posix_spawn wants pointers to writable strings and a null at the end. The pointers refer
    // into the arguments vector, which must not change from here until the call.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ::posix_spawn(&pid, arguments[0].c_str(), nullptr, nullptr, argv.data(), environ);
}

void CEpromDlg::OnCbUsbNotify()
{
    auto* box = qobject_cast<QAbstractButton*>(GetDlgItemWidget(1025));
    if (!box->isChecked())
    {
        // The watchdog that opened the dialog stops watching and goes when the dialog
        // returns; one that runs on its own ends now.
        if (m_hHwnd_Exe != 0)
            PostTrayControl(m_hHwnd_Exe, 2);
        else if (IsWatchdogRunning())
        {
            if (const unsigned long watchdog = WatchdogWindow(); watchdog != 0)
                PostTrayControl(watchdog, 3);
        }
        // Without the Run entry the watchdog is not started again by itself.
        DvSP_RegDelValue(kRunKey, "Ifsetwin");
        return;
    }
    auto* flash = qobject_cast<QAbstractButton*>(GetDlgItemWidget(1019));
    // The flash-file driver and USB detection exclude each other. Clearing the box here sends no
    // clicked signal, so this handler is not entered a second time.
    if (flash != nullptr && flash->isChecked())
    {
        AfxMessageBox(CString(sLoadResString(32777).c_str()), MB_OK | MB_ICONQUESTION,
                      CString(sLoadResString(32774).c_str()));
        DvSP_RegDelValue(kRunKey, "Ifsetwin");
        Check(1025, false);
        return;
    }
    unsigned long watchdog = 0;
    // The watchdog that opened the dialog comes first, then one found through its stored window. A
    // new one is started if neither is there, or if one runs but its window is no longer alive.
    if (m_hHwnd_Exe != 0)
        PostTrayControl(m_hHwnd_Exe, 1);
    else if (IsWatchdogRunning() && (watchdog = WatchdogWindow()) != 0)
        PostTrayControl(watchdog, 1);
    else
        StartWatchdog();
    // The same program and options as in StartWatchdog, but as one line of text and with -ti0
    // instead of -ti1. A change to the options has to be made in both places.
    std::string line = ProgramFolder() + "/traywatch -ti0";
    if (Readable(kApplet, "CallingApp"))
        line += " -App=" + ReadText(kApplet, "CallingApp");
    if (Readable(kApplet, "LangExt"))
        line += " -LangExt=" + ReadText(kApplet, "LangExt");
    DvSP_RegCreateKey(kRunKey);
    DvSP_RegSetValue(kRunKey, "Ifsetwin", line);
    if (!IsSwitchtoUSBPosible())
        SelectPort(LptText(), false);
}

void CEpromDlg::OnButtonNtResources()
{
    // Only the two internal drivers have resources to show; for the other settings the button does
    // nothing.
    if (m_model.epSettings != INT31FF && m_model.epSettings != INT34)
        return;
    CDialogResources resources(sLoadResString(m_model.epSettings == INT31FF ? 50 : 51), "mcard", this);
    resources.DoModal();
}

void CEpromDlg::FillDriveList()
{
    if (m_bDrivesListed)
        return;
    m_bDrivesListed = true;
    // This system mounts no drives by letter: every letter is free.
    auto* drives = qobject_cast<QComboBox*>(GetDlgItemWidget(1024));
    const std::vector<std::string> letters = FreeDriveLetters(0);
    for (const std::string& letter : letters)
        drives->addItem(QString::fromLatin1(letter.c_str()));
    drives->setCurrentIndex(PreselectedDrive(letters));
}

void CEpromDlg::OnFlash()
{
    auto* flash = qobject_cast<QAbstractButton*>(GetDlgItemWidget(1019));
    auto* usb = qobject_cast<QAbstractButton*>(GetDlgItemWidget(1025));
    if (usb->isChecked())
    {
        AfxMessageBox(CString(sLoadResString(32781).c_str()), MB_OK | MB_ICONQUESTION,
                      CString(sLoadResString(32774).c_str()));
        flash->setChecked(false);
        return;
    }
    if (m_model.epSettings == EXTERNAL_USB)
    {
        AfxMessageBox(CString(sLoadResString(32778).c_str()), MB_OK | MB_ICONQUESTION,
                      CString(sLoadResString(32774).c_str()));
        flash->setChecked(false);
        return;
    }
    m_model.m_FlashFile = flash->isChecked() ? 1 : 0;
    Enable(1024, m_model.m_FlashFile != 0);
    if (m_model.m_FlashFile != 0)
    {
        FillDriveList();
        auto* drives = qobject_cast<QComboBox*>(GetDlgItemWidget(1024));
        const QString old = QString::fromLatin1(m_model.m_sDriveOld.c_str());
        if (!old.isEmpty() && drives->findText(old) < 0)
            drives->addItem(old);
        if (!old.isEmpty())
            drives->setCurrentIndex(drives->findText(old));
    }
}

void CEpromDlg::OnNone()
{
    if (m_model.epSettings == NONE)
        return;
    m_model.epSettings = NONE;
    EnableLpt(false);
    Enable(1023, false);
}

void CEpromDlg::OnDriver1()
{
    if (m_model.epSettings == INT31FF)
        return;
    m_model.epSettings = INT31FF;
    EnableLpt(false);
}

void CEpromDlg::OnDriver2()
{
    if (m_model.epSettings != INT34)
    {
        m_model.epSettings = INT34;
        EnableLpt(false);
    }
    // The properties button is usable only if this driver was already the installed one when the
    // dialog read the settings, not when it has just been chosen.
    Enable(1023, m_model.epOld == INT34);
}

void CEpromDlg::OnDriver3()
{
    // Keeps the choice between the two external kinds as it is. From any other setting, the text
    // in the combo box decides between them.
    if (m_model.epSettings == EXTERNAL_CNT || m_model.epSettings == EXTERNAL_USB)
        return;
    const QString text = qobject_cast<QComboBox*>(GetDlgItemWidget(1013))->currentText();
    if (text.compare(QStringLiteral("USB"), Qt::CaseInsensitive) != 0)
        m_model.epSettings = EXTERNAL_CNT;
    else if (IsSwitchtoUSBPosible())
        m_model.epSettings = EXTERNAL_USB;
    else
    {
        if (m_model.epSettings == INT31FF)
            OnDriver1();
        else
            OnNone();
        return;
    }
    EnableLpt(true);
    Enable(1023, false);
}

void CEpromDlg::OnSelchangeLpt()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(1013));
    if (combo->currentIndex() < 0)
        return;
    const QString text = combo->currentText();
    if (text.compare(QStringLiteral("USB"), Qt::CaseInsensitive) != 0)
    {
        if (m_model.epSettings == EXTERNAL_USB)
            m_model.epSettings = EXTERNAL_CNT;
        // Skips the three letters and reads the number up to the colon, so LPT2: gives 2.
        m_model.iLpt = std::atoi(text.mid(3).toLatin1().constData());
        return;
    }
    if (IsSwitchtoUSBPosible())
    {
        // -1 stands for USB in place of a port number, as in iLptOld when the USB programmer is
        // found installed. The setting changes only if an external programmer was already
        // selected.
        m_model.iLpt = -1;
        if (m_model.epSettings == EXTERNAL_CNT)
            m_model.epSettings = EXTERNAL_USB;
        return;
    }
    // The switch was refused, so the combo box goes back to the port still held in iLpt. This
    // sends no signal and does not call the method again.
    combo->setCurrentIndex(combo->findText(QString::fromLatin1(LptText().c_str())));
}

// Refuses only on clear evidence. An unanswered query or a short answer to the info or version
// query counts as Allowed; a wrong name or an old version does not.
ProgrammerFirmware CheckProgrammerFirmware(const McardUsbControl& control)
{
    const std::optional<std::vector<BYTE>> info = control(IOCTL_MCARDUSB_GET_INFO, {});
    if (!info || info->size() < 9)
        return ProgrammerFirmware::Allowed;
    // Byte 6 of the info answer is the number of the string to ask for.
    const std::optional<std::vector<BYTE>> text = control(IOCTL_MCARDUSB_GET_STRING, {(*info)[6]});
    if (!text)
        return ProgrammerFirmware::Allowed;
    static const char kProgrammer[] = "PROMMER";
    for (size_t i = 0; i < 7; ++i)
    {
        // Wide characters, low byte first.
        if (text->size() < 2 * i + 2 || (*text)[2 * i] != static_cast<BYTE>(kProgrammer[i]) || (*text)[2 * i + 1] != 0)
            return ProgrammerFirmware::NotTheProgrammer;
    }
    const std::optional<std::vector<BYTE>> version = control(IOCTL_MCARDUSB_GET_VERSION, {});
    if (!version || version->size() < 18)
        return ProgrammerFirmware::Allowed;
    // The word is stored low byte first. Bytes 12 and 13 of 0x10 and 0x00 give 0x0010; with 0x10
    // in byte 5 the version is just accepted.
    const WORD word = static_cast<WORD>((*version)[12] | (*version)[13] << 8);
    return IsProgrammerVersionAccepted(word, (*version)[5]) ? ProgrammerFirmware::Allowed : ProgrammerFirmware::TooOld;
}

// Returns 1 if the switch may go ahead. On a refusal it has already told the user why, so callers
// only restore their controls.
int CEpromDlg::IsSwitchtoUSBPosible()
{
    auto* flash = qobject_cast<QAbstractButton*>(GetDlgItemWidget(1019));
    if (flash != nullptr && flash->isChecked())
    {
        AfxMessageBox(CString(sLoadResString(32777).c_str()), MB_OK | MB_ICONQUESTION,
                      CString(sLoadResString(32774).c_str()));
        return 0;
    }
    // When the programmer is not attached (its device cannot be opened) the switch is allowed.
    const int fd = ::open("/dev/mcardusb", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return 1;
    // The programmer's driver lies outside this system and has no Linux build that answers
    // its controls: an unanswered control allows the switch.
    const ProgrammerFirmware firmware = CheckProgrammerFirmware(
        [](DWORD, const std::vector<BYTE>&) -> std::optional<std::vector<BYTE>> { return std::nullopt; });
    ::close(fd);
    if (firmware == ProgrammerFirmware::Allowed)
        return 1;
    AfxMessageBox(CString(sLoadResString(32780).c_str()), MB_OK | MB_ICONWARNING, CString(sLoadResString(32).c_str()));
    return 0;
}

void CEpromDlg::OnOK()
{
    // Makes the model treat the flash-file driver as not wanted, so that one still installed is
    // removed when the changes are applied.
    m_model.m_bFlashEnabled = false;
    // The model goes first, because it may still ask about a restart or show a warning while the
    // dialog is open.
    m_model.OnOK();
    CDialog::OnOK();
}
