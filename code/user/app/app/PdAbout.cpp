// The splash window and the About dialog.
#include <Plindora/app/PdAbout.h>

#include <Plindora/app/PdCommandLine.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/frame/PdWindowCommands.h>

#include <Execgate/ExecSys.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <registry/Registry.h>
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelIcons.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <ctime>
#include <vector>

namespace
{

// Shows a splash window during start-up and runs the modal About dialog. One splash at most is
// current, held in g_pSplash; a timer, or a key or mouse press caught by an application-wide
// filter, leads to HideSplashScreen, which clears the pointer and queues the deletion of the
// object. The dialog's controls are made in CreateControls under numeric ids, and OnInitDialog
// finds them by those ids and fills them, with the list rows coming from ComponentLines.
constexpr const char* kVersion = PD_PROGRAM_VERSION;
// Set once the window has been created and cleared as the first step of hiding, so a null value
// means a new splash may be shown.
PdSplashWnd* g_pSplash = nullptr;

QPixmap SplashPicture()
{
    QPixmap picture(420, 220);
    picture.fill(QColor(24, 52, 96));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    ZelDrawnIcon("program").paint(&p, QRect(24, 60, 96, 96));
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(140, 60, 270, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Plindora"));
    QFont line = p.font();
    line.setPointSize(10);
    line.setBold(false);
    p.setFont(line);
    // Text 4779 is only tested here: when it loads empty, the version line stays blank.
    // OnInitDialog uses the same text as the caption's format.
    p.drawText(QRect(140, 110, 270, 24), Qt::AlignLeft | Qt::AlignVCenter,
               ZelQString(PdLoadText(4779).IsEmpty() ? CString() : CString("V") + kVersion));
    p.drawText(QRect(140, 134, 270, 24), Qt::AlignLeft | Qt::AlignVCenter, ZelQString(PdLoadText(4789)));
    return picture;
}

} // namespace

// Closes the splash on the first key or mouse press anywhere in the program, and eats it.
class PdSplashWnd::InputWatch final : public QObject
{
public:
    // A filter on the application object sees events before their target does, whichever window
    // they are meant for.
    explicit InputWatch(PdSplashWnd* pSplash) : m_pSplash(pSplash) { qApp->installEventFilter(this); }
    ~InputWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // Posted, not called directly: HideSplashScreen resets m_pWatch, which would destroy
            // this filter while its own eventFilter is still running.
            m_pSplash->PostMessage(WM_USER + 1, 0, 0);
            return true;
        default:
            return false;
        }
    }

private:
    // Not owned. The splash owns this watch through m_pWatch, so the pointer stays valid for the
    // watch's whole life.
    PdSplashWnd* m_pSplash;
};

PdSplashWnd* PdSplashWnd::Current()
{
    return g_pSplash;
}

void PdSplashWnd::ShowSplashScreen(CWnd* pOwner, BOOL bEnabled)
{
    // Pixmaps and widgets need a QApplication, so without one there is no splash; a second call
    // while one is showing does nothing.
    if (!bEnabled || g_pSplash || !QApplication::instance())
        return;
    auto* splash = new PdSplashWnd;
    if (!splash->Create(static_cast<QWidget*>(nullptr), CRect(), 0))
    {
        delete splash;
        return;
    }
    g_pSplash = splash;
    QWidget* w = splash->GetWidget();
    // Changing the flags hides a widget in Qt, so this has to come before show().
    w->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* label = new QLabel(w);
    const QPixmap picture = SplashPicture();
    label->setPixmap(picture);
    w->resize(picture.size());
    // Over the owner once it is placed; before that (the frame coming up) in the screen's middle.
    QWidget* owner = pOwner ? pOwner->GetWidget() : nullptr;
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    // A visible owner gives its own rectangle, otherwise the free area of the chosen screen is
    // used, and with no screen the window is not moved. For an area of 1920 x 1040 at 0,0 the
    // centre is 959,519, and taking off half of 420 x 220 puts the corner at 749,409.
    const QRect area = owner && owner->isVisible() ? owner->geometry() : screen ? screen->availableGeometry() : QRect();
    if (area.isValid())
        w->move(area.center() - QPoint(picture.width() / 2, picture.height() / 2));
    splash->OnMessage(WM_USER + 1,
                      [splash](WPARAM, LPARAM) -> LRESULT
                      {
                          splash->HideSplashScreen();
                          return 0;
                      });
    w->show();
    // Drawn at once: the start-up that follows keeps the event loop busy.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    splash->m_pWatch = std::make_unique<InputWatch>(splash);
    // The timer fires only when events are processed, so a long start-up can keep the splash up
    // for more than 1100 ms.
    splash->SetTimer(1, 1100);
}

void PdSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    HideSplashScreen();
}

void PdSplashWnd::HideSplashScreen()
{
    // The timer and a press can both ask for the close. The first call clears g_pSplash and the
    // later ones return here, so the deletion is queued only once.
    if (g_pSplash != this)
        return;
    g_pSplash = nullptr;
    // Removes the event filter now, so that input reaches the program again without waiting for
    // the deletion.
    m_pWatch.reset();
    KillTimer(1);
    if (QWidget* w = GetWidget())
        w->hide();
    if (CWnd* main = AfxGetMainWnd(); main && main->GetWidget())
        main->GetWidget()->update();
    // The window goes once the event that closed it is done.
    QWidget* w = GetWidget();
    if (w)
        QObject::connect(w, &QObject::destroyed, [] {});
    auto* self = this;
    // The caller is OnTimer or the message handler of this same object, and a direct delete would
    // return into freed memory.
    QMetaObject::invokeMethod(
        qApp, [self] { delete self; }, Qt::QueuedConnection);
}

void CAboutDlg::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    // Gives the control its id and its place, top to bottom in call order. It returns a plain
    // QWidget, hence the cast for the bold label and the wordWrap property set by name.
    auto add = [&](int nID, QWidget* w)
    {
        ZelSetCtrlId(w, nID);
        layout->addWidget(w);
        return w;
    };
    auto* icon = new QLabel(pDialog);
    icon->setPixmap(ZelDrawnIcon("program").pixmap(48, 48));
    layout->addWidget(icon);
    add(1093, new QLabel(pDialog));
    add(1092, new QLabel(pDialog));
    auto* bold = static_cast<QLabel*>(add(2576, new QLabel(pDialog)));
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    add(1082, new QLabel(pDialog))->setProperty("wordWrap", true);
    add(2575, new QListWidget(pDialog));
    add(1090, new QLabel(pDialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, pDialog);
    ZelSetCtrlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
}

// Builds the rows in order: the version, the two profile files with their times, then the
// installed options. A source that can't be read drops its rows, except the version, which falls
// back to question marks.
std::vector<CString> CAboutDlg::ComponentLines() const
{
    std::vector<CString> lines;
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    CString version = "?.?.?.?";
    if (machine)
        machine->m_Product.m_Version.m_Components.ReadStringValue("Version", version, "?.?.?.?");
    CString line;
    line.Format(PdLoadText(4792).GetString(), version.GetString());
    lines.push_back(line);
    unsigned char sig[256] = {};
    unsigned char dev[256] = {};
    // The size passed is one less than the zeroed buffer, which keeps a final zero byte. Both
    // paths must be found and not empty, or neither file is listed.
    if (SYS_GetSigProfilePath(sig, sizeof sig - 1) >= 0 && SYS_GetDevProfilePath(dev, sizeof dev - 1) >= 0 && sig[0] &&
        dev[0])
    {
        CRDCLg_oRegCmnCUser* common = GetCmnCUser();
        // Order 1 puts the day first, 2 the year, and any other value the month. Without the
        // settings object the month comes first with a 12-hour clock.
        const int order = common ? common->ReadIntValue("DateOrder", 0) : 0;
        const int hours24 = common ? common->ReadIntValue("Clock24", 0) : 0;
        for (const unsigned char* path : {sig, dev})
        {
            const CString full(reinterpret_cast<const char*>(path));
            struct stat info
            {
            };
            // A file that can't be examined is skipped, and the other is still listed.
            if (stat(full.GetString(), &info) != 0)
                continue;
            std::tm local{};
            localtime_r(&info.st_mtime, &local);
            const int hour = local.tm_hour;
            // On the 12-hour clock 15 becomes 3 with PM, while 12 stays 12 with PM.
            const int shownHour = hours24 ? hour : (hour == 0 ? 0 : hour > 12 ? hour - 12 : hour);
            const char* suffix = hours24 ? "" : (hour < 12 ? "AM" : "PM");
            CString when;
            switch (order)
            {
            case 1:
                when.Format("%02d.%02d.%d %02d:%02d %s", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                            shownHour, local.tm_min, suffix);
                break;
            case 2:
                when.Format("%04d.%02d.%02d %02d:%02d %s", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            shownHour, local.tm_min, suffix);
                break;
            default:
                when.Format("%02d/%02d/%d %02d:%02d %s", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                            shownHour, local.tm_min, suffix);
                break;
            }
            // The 24-hour form has an empty suffix, which leaves a space at the end.
            when.TrimRight();
            // Keeps only the file name. Without a slash ReverseFind gives -1, so Mid(0) keeps the
            // whole string.
            lines.push_back(full.Mid(full.ReverseFind('/') + 1) + "   " + when);
        }
    }
    if (!machine)
        return lines;
    // The installed options: read straight from the registry, which an installer may have
    // changed since the program started.
    auto& components = machine->m_Product.m_Version.m_Components;
    const CString componentsPath = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Components";
    if (components.ReadIntValue(componentsPath, "EN", 0) > 0)
    {
        CString description;
        components.ReadStringValue(componentsPath, "Description", description, "");
        lines.push_back(description);
    }
    // The option keys are numbered from 1: a Count of 2 looks at App1 and App2, and a missing
    // Count at none.
    const int count = components.ReadIntValue(componentsPath, "Count", 0);
    for (int i = 1; i <= count; ++i)
    {
        CString keyPath;
        keyPath.Format("%s\\App%d", componentsPath.GetString(), i);
        HKEY key = nullptr;
        // The key is opened only to see that it exists. A gap in the numbering is passed over,
        // whereas a name that can't be fetched below ends the list.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        RegCloseKey(key);
        std::vector<char> name(4000, '\0');
        if (Resbroker_GetComponentApplicationString(i, RESBROKER_COMPONENT_NAME_ID, name.data(),
                                                    static_cast<int>(name.size())) != 0)
            break;
        CString componentVersion;
        components.ReadStringValue(keyPath, "Version", componentVersion, "");
        lines.push_back(CString(name.data()) + " V" + componentVersion);
    }
    return lines;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    QDialog* dialog = GetDialog();
    CString caption;
    caption.Format(PdLoadText(4779).GetString(), PdLoadText(4694).GetString());
    dialog->setWindowTitle(ZelQString(caption));
    // The ids asked for must be those CreateControls gave, since the labels are used directly.
    auto label = [this](int nID) { return qobject_cast<QLabel*>(GetDlgItemWidget(nID)); };
    // The two links: the maker's home page and its support page, by the addresses the
    // settings hold, in the user's language.
    auto link = [&label](int nID, const CString& text, const char* name, const char* fallback)
    {
        QLabel* item = label(nID);
        item->setTextFormat(Qt::RichText);
        item->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // With this off, a click only emits linkActivated, and the handler below opens the page.
        // The href therefore carries just the setting's name, not an address.
        item->setOpenExternalLinks(false);
        item->setText(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(name), ZelQString(text).toHtmlEscaped()));
        // Name and fallback are captured by value, because the click comes long after this helper
        // has returned.
        QObject::connect(item, &QLabel::linkActivated, item,
                         [name, fallback](const QString&) { PdWindowCommands::OpenWebLink(name, fallback); });
    };
    link(1093, PdLoadText(4694), "About Help", PdWindowCommands::kHomePage);
    label(1092)->setText(QStringLiteral("V%1").arg(QString::fromLatin1(kVersion)));
    label(2576)->setText(ZelQString(PdLoadText(4791)));
    label(1082)->setText(ZelQString(PdLoadText(4789) + PdLoadText(4790)));
    link(1090, PdLoadText(4786), "About Korrin", PdWindowCommands::kSupportPage);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(2575)))
        for (const CString& line : ComponentLines())
            list->addItem(ZelQString(line));
    return TRUE;
}

void RunAboutDialog(CWnd* pParent)
{
    CAboutDlg dialog(pParent);
    dialog.DoModal();
}
