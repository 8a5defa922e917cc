// The memory card applet in a process of its own, with a scripted user, for the channel test
// with the running watchdog. "AppletUser <watchdog window>" opens the settings dialog as the
// watchdog opens it (StartCpl with its window) and waits there: for the switch to the USB
// programmer that the watchdog's arrival news brings (told to the test through the value "Seen"
// of SOFTWARE\ZelTest\AppletUser), then for the way back after its removal news (the removal
// question answered Yes); then the user switches the USB detection off and on
// and closes. A second opening as the control panel does (no window) switches the detection off,
// which ends the running watchdog. Exit status 0 when every step came as expected.
#include <cardprog/CEpromDlg.h>
#include <cardprog/CEpromModel.h>
#include <cardprog/CardprogApplet.h>
#include <cardprog/CardprogLibrary.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>

#include <QAbstractButton>
#include <QtTest/QTest>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Lets the dialog's event loop run until the condition holds; false after 20 s without it.
template <typename Condition> bool Await(Condition condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i)
        QTest::qWait(20);
    return condition();
}

QAbstractButton* UsbBox(CDialog& dialog)
{
    return qobject_cast<QAbstractButton*>(dialog.GetDlgItemWidget(1025));
}

void Click(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
}

// Whether the watchdog's window stands in the registry, as it does while the watchdog watches.
bool WatchdogPublished()
{
    std::string window;
    return DvSP_RegGetValue("SOFTWARE\\HALVREN\\VARNE\\DvMCP", "USBHWND", &window) == 0 && !window.empty();
}

// Where the user tells the test what it has seen.
constexpr const char* kUserKey = "SOFTWARE\\ZelTest\\AppletUser";

int g_failure = 0;

void Fail(int code, const char* what)
{
    if (g_failure == 0)
        g_failure = code;
    std::fprintf(stderr, "AppletUser: %s\n", what);
}

// Opened by the watchdog: its news switch the setting to USB and back; then detection off, on.
int FirstOpening(CDialog& dialog)
{
    auto* settings = dynamic_cast<CEpromDlg*>(&dialog);
    if (settings == nullptr)
    {
        Fail(20, "not the settings dialog");
        return IDCANCEL;
    }
    QAbstractButton* usb = UsbBox(dialog);
    if (usb == nullptr || !usb->isChecked())
    {
        Fail(21, "the USB detection is not on with the watchdog running");
        return IDCANCEL;
    }
    if (!Await([&] { return settings->Model().epSettings == EXTERNAL_USB; }))
    {
        Fail(22, "the arrival did not switch to the USB programmer");
        return IDCANCEL;
    }
    // The test sends the removal once the user has seen the switch.
    DvSP_RegCreateKey(kUserKey);
    DvSP_RegSetValue(kUserKey, "Seen", "USB");
    if (!Await([&] { return settings->Model().epSettings == NONE; }))
    {
        Fail(23, "the removal did not switch back");
        return IDCANCEL;
    }
    // The watchdog stops watching (its window leaves the registry) and starts again.
    Click(usb);
    if (!Await([] { return !WatchdogPublished(); }))
        Fail(24, "the watchdog did not stop watching");
    Click(usb);
    if (!usb->isChecked() || !Await([] { return WatchdogPublished(); }))
        Fail(25, "the watchdog did not watch again");
    return IDCANCEL;
}

// Opened as the control panel opens it: the detection off ends the watchdog that runs.
int SecondOpening(CDialog& dialog)
{
    QAbstractButton* usb = UsbBox(dialog);
    if (usb == nullptr || !usb->isChecked())
    {
        Fail(30, "the USB detection is not on in the second opening");
        return IDCANCEL;
    }
    Click(usb);
    return IDCANCEL;
}

} // namespace

int main(int argc, char** argv)
{
    CWinApp app(argc, argv);
    if (argc < 2)
        return 2;
    const unsigned long watchdog = std::strtoul(argv[1], nullptr, 0);
    int openings = 0;
    std::vector<std::string> questions;
    ZelSetModalRunner({[&](QWidget* widget)
                       {
                           auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(widget));
                           if (dialog == nullptr)
                           {
                               Fail(10, "an unknown dialog");
                               return IDCANCEL;
                           }
                           return ++openings == 1 ? FirstOpening(*dialog) : SecondOpening(*dialog);
                       },
                       [&](const CString& text, const CString&, UINT)
                       {
                           questions.push_back(text.GetString());
                           return IDYES;
                       }});
    StartCpl(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(watchdog)), 0);
    StartCpl(nullptr, 0);
    // The only question of the two openings: the removal's, whether to switch back.
    if (questions.size() != 1)
        Fail(40, "not exactly one question was asked");
    for (const std::string& question : questions)
        std::fprintf(stderr, "AppletUser: asked \"%s\"\n", question.c_str());
    if (openings != 2)
        Fail(41, "the dialog did not open twice");
    return g_failure;
}
