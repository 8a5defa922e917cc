// The memory card programmer settings dialog: the EPROM driver choice, the port of an
// external programmer, and OK, which applies the choice through the configuration model.
#pragma once

#include <cardprog/CEpromModel.h>
#include <cardprog/TrayChannel.h>

#include <ui/controls/CDialog.h>
#include <ui/windows/CWinApp.h>

#include <string>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The programmer's firmware version from its version record: accepted from 1.10 on.
bool IsProgrammerVersionAccepted(WORD versionWord, BYTE minorByte);

// The USB programmer's device controls.
inline constexpr DWORD IOCTL_MCARDUSB_GET_VERSION = 0x88022418;
inline constexpr DWORD IOCTL_MCARDUSB_GET_INFO = 0x8802241C;
inline constexpr DWORD IOCTL_MCARDUSB_GET_STRING = 0x88022424;
// One device control of the opened programmer: the answer's bytes, or nothing when it failed.
using McardUsbControl = std::function<std::optional<std::vector<BYTE>>(DWORD code, const std::vector<BYTE>& input)>;

enum class ProgrammerFirmware
{
    Allowed,          // also when the programmer does not answer
    NotTheProgrammer, // its string does not begin with "PROMMER"
    TooOld,
};
// The attached programmer's firmware: its information record (9 bytes), the wide string its
// byte 6 names, and its version record (18 bytes).
ProgrammerFirmware CheckProgrammerFirmware(const McardUsbControl& control);

class CEpromDlg final : public CDialog, private ICardprogPrompt
{
public:
    CEpromDlg(CWnd* pParent, unsigned setupFlags, const SmBiosReader& firmware);
    ~CEpromDlg() override;

    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    void OnOK() override;

    void OnNone();
    void OnDriver1();
    void OnDriver2();
    void OnDriver3();
    void OnSelchangeLpt();
    void OnButtonNtResources();
    void OnFlash();
    // Help (57670): the dialog's page of the applet's help book.
    void OnHelp();
    // The applet's help: data 0x20066 (this dialog) shows its page, anything else the
    // contents, as does command HELP_QUIT (2). The book is the folder named as the help file
    // without ".CHM" in the help folder of the shipped data, else the English book.
    static BOOL WinHelp(DWORD data, UINT command);
    // Puts the free drive letters into the drive list, once.
    void FillDriveList();
    bool m_bDrivesListed = false;
    // The port entries: "LPTn:" for each parallel port, and "USB" when the USB programmer
    // is set up. Answers 1.
    int GetLPTList(std::vector<std::string>* list) const;
    // Whether the dialog may switch to the USB programmer.
    int IsSwitchtoUSBPosible();

    // The USB programmer and its watchdog.
    void OnCbUsbNotify();
    LRESULT OnCPLControl(WPARAM command, LPARAM apply);
    int NotifyAdd();
    int NotifyRemove();
    void SeletctUSB();
    void DeseletctUSB();
    void OnTimer(UINT_PTR nIDEvent) override;
    // Whether the tray watchdog runs (its single-instance lock is held).
    static bool IsWatchdogRunning();
    // The messages of the watchdog and of a second opening that reached the dialog's window.
    void OnChannelMessage(const TrayMessage& message);

    CEpromModel& Model() { return m_model; }
    bool m_bRestartRequested = false;
    unsigned long m_hHwnd_Exe = 0;

private:
    bool AskYesNo(unsigned textId, unsigned captionId) override;
    // Restarts the computer, or tells the user why it was not restarted.
    void RestartComputer() override;
    void PostTrayControl(unsigned long window, unsigned command) override;
    // The watchdog's window when one of this user runs and listens, else 0.
    static unsigned long WatchdogWindow();
    // Listens for the other programs' messages while the dialog is open.
    void OpenChannel();
    void ShowWarning(unsigned textId, unsigned captionId) override;
    void EnableLpt(bool enable);
    void SelectPort(const std::string& text, bool prefix);
    void StartWatchdog();
    bool m_bReadOnly = false;
    void Check(int id, bool checked);
    void Enable(int id, bool enable);
    void Hide(int id);
    std::string LptText() const;

    CEpromModel m_model;
    const SmBiosReader& m_firmware;
    TrayEndpoint m_channel;
    std::unique_ptr<QObject> m_channelNotifier;
    // The message boxes' help before the dialog set its own, given back when it ends.
    ZelMessageBoxHelp m_previousBoxHelp;
    bool m_bBoxHelpSet = false;
};

// Brings the dialog of the published window forward (a second opening sends it).
inline constexpr UINT WM_CPL_ACTIVATE = 0x0006;
