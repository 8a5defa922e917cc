// The application object: start-up in its fixed order, the last-resort handler with the
// backup save, shutdown, the status reporter and the ways a project becomes current.
#include <Plindora/app/PdPlindoraApp.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdAbout.h>
#include <Plindora/library/PdAddRemoveLibs.h>
#include <Plindora/services/PdProjectPassword.h>
#include <Plindora/services/PdChartEditorServices.h>
#include <Plindora/services/PdCommDialogs.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/services/PdDesktopClipboard.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdHostIntegration.h>
#include <Online/PdMessageBox.h>
#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Plindora/app/PdInstanceChannel.h>
#include <Plindora/services/PdPanelCanvas.h>

#include <EditorFramework/PdDocument.h>
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/stl/PEStlParts.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <ProgramEditor/view/PdPEDocument.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Ifaceset/object/StatusCode.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <ui/controls/CDialog.h>
#include <ui/services/ZelClipboard.h>
#include <ui/controls/ZelFileDialog.h>
#include <ui/services/ZelHelp.h>
#include <ui/windows/ZelSingleInstance.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <win/DebugOutput.h>
#include <win/OwnFile.h>
#include <LinkeightInterfaces/CommZelRemote.h>
#include <CommZelUi/CommZelUi.h>
#include <com/ClassRegistry.h>
#include <com/ComApi.h>
#include <Eventkeep/Eventkeep.h>
#include <registry/Registry.h>
#include <registry/RegistryWriteBatch.h>
#include <serial/PortList.h>
#include <serial/SerialPort.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QMenu>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <Plindora/services/PdEditorServices.h>
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>

#define PD_SOURCE_FILE "PlindApp"

namespace
{

constexpr const char* kVersion = PD_PROGRAM_VERSION;

// A serial port that could not be opened: which device it is, and for a port the user may not
// open the group to join (the status itself cannot carry them). Empty for any other status.
CString PortFailureDetail(LONG status)
{
    const HRESULT code = static_cast<HRESULT>(status);
    if (!CommZelIsPortOpenStatus(code))
        return CString();
    sCOMMZel_AP_DATA access{};
    if (COM_GetAccessPointData(&access) != 0 || access.m_nComPort <= 0 || access.m_nComPort == 255)
        return CString();
    const std::string path = serial::PortPath(static_cast<int>(access.m_nComPort));
    CString detail;
    if (code == eCOMMZel_ERROR_PORT_ACCESS)
    {
        std::string group = serial::DeviceGroup(path);
        if (group.empty())
            group = "dialout";
        // Joining the group helps only where the group may read and write the device.
        if (serial::DeviceGroupCanReadWrite(path) || serial::DeviceOwner(path).empty())
            detail.Format(PdLoadText(19208).GetString(), path.c_str(), group.c_str(), group.c_str());
        else
            detail.Format(PdLoadText(19211).GetString(), path.c_str(), serial::DeviceOwner(path).c_str(), path.c_str(),
                          path.c_str());
    }
    else if (code == eCOMMZel_ERROR_PORT_MISSING)
    {
        detail.Format(PdLoadText(19209).GetString(), path.c_str());
    }
    else
    {
        detail.Format(PdLoadText(19210).GetString(), path.c_str());
    }
    return CString("\n\n") + detail;
}

// The model's workers (status loop, transfers, edit in RUN) post to the program's windows
// through the window table, which drops a message whose window has gone.
class PdAppWindowPoster final : public IZelWindowPoster
{
public:
    BOOL Post(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        return ZelWindowTable::Post(hWnd, nMessage, wParam, lParam);
    }
    BOOL PostSingle(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        return ZelWindowTable::PostSingle(hWnd, nMessage, wParam, lParam);
    }
};

PdAppWindowPoster g_AppWindowPoster;

// Editor kinds: template resource id, title text id (0: the program editor's name).
struct EditorKind
{
    UINT nResource;
    UINT nTitle;
};
constexpr EditorKind kEditorKinds[5] = {{261, 0}, {104, 4702}, {263, 4709}, {264, 4705}, {267, 4708}};
// Show commands of the editor frames.
constexpr int PD_SW_HIDE = 0;
constexpr int PD_SW_SHOWMINIMIZED = 2;
constexpr int PD_SW_SHOWMAXIMIZED = 3;
constexpr int PD_SW_SHOW = 5;
// A project that asks for its password before it opens.
constexpr LONG PD_PASSWORD_NEEDED = static_cast<LONG>(0xA000013E);

LONG StatusOf(std::exception_ptr e)
{
    try
    {
        std::rethrow_exception(e);
    }
    catch (long code)
    {
        return static_cast<LONG>(code);
    }
    catch (int code)
    {
        return static_cast<LONG>(code);
    }
    catch (const CStatusException& fault)
    {
        // The model's own fault: its code names what went wrong.
        return static_cast<LONG>(fault.GetStatusCode());
    }
    catch (...)
    {
        const LONG code = static_cast<LONG>(0xE0000AF0);
        TraceStatusCode(code, __LINE__, PD_SOURCE_FILE);
        return code;
    }
}

// A folder that takes a new file (tried by making one, which also holds for root).
bool FolderTakesFiles(const CString& folder)
{
    if (folder.IsEmpty())
        return false;
    struct stat info
    {
    };
    if (stat(folder.GetString(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    CString probe;
    probe.Format("%s/.plindora-probe-%d", folder.GetString(), static_cast<int>(getpid()));
    const int fd = open(probe.GetString(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.GetString());
    return true;
}

CString UserDataFolder()
{
    CString folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        folder = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder.Format("%s/.local/share", home);
    else
        folder = "/tmp";
    folder += "/Plindora";
    CString partial;
    for (int i = 1; i <= folder.GetLength(); ++i)
        if (i == folder.GetLength() || folder[i] == '/')
            mkdir(folder.Left(i).GetString(), 0700);
    return folder;
}

// The folder of the running program, with its trailing '/'.
CString ProgramFolder()
{
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return CString();
    CString text(path);
    return text.Left(text.ReverseFind('/') + 1);
}

bool FileExists(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A file of the program's own: beside it in a build tree, else in the installed folder that
// `relative` names from the program's (bin/ to lib/zelkor/ or libexec/zelkor/); the program's
// own folder when neither holds it. The folder comes with its trailing '/'.
std::string InstalledFolderOf(const std::string& programFolder, const char* relative, const char* file)
{
    if (FileExists(programFolder + file))
        return programFolder;
    std::error_code error;
    const std::filesystem::path installed =
        std::filesystem::weakly_canonical(std::filesystem::path(programFolder) / relative, error);
    if (!error && FileExists((installed / file).string()))
        return installed.string() + "/";
    return programFolder;
}

// The servers ship with the program: beside it in a build tree, in the private library
// folder when installed, with the connection host in the private program folder. On
// a machine where they are not registered yet, registered from a folder that is gone, or
// registered from another build or installation, the program registers its own, as an
// installation would, so that the connection host and the feature server it starts are the
// ones it was built with.
void RegisterOwnServers()
{
    const CString folder = ProgramFolder();
    if (folder.IsEmpty())
        return;
    const std::string program =
        InstalledFolderOf(folder.GetString(), ZEL_BIN_TO_LIBEXECDIR, "Linkeighthost") + "Linkeighthost";
    CLSID host{};
    std::string registered;
    if (SUCCEEDED(ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &host)) &&
        SUCCEEDED(ZelGetLocalServerPath(host, &registered)) && FileExists(registered) &&
        (!FileExists(program) || SameFile(registered, program)))
        return;
    const std::string libraries = InstalledFolderOf(folder.GetString(), ZEL_BIN_TO_LIBDIR, "libLinkeight.so");
    // The libraries' class registrations and the host's local server entry (what
    // `Linkeighthost -RegServer` enters) go to the hive in one save, not one per value nor one
    // more in a process of the host's own.
    ZelRegistryBeginWriteBatch();
    for (const char* library :
         {"libLinkseven.so", "libLinkeight.so", "libFeatserver.so", "libSignserver.so", "libBlockwright.so"})
    {
        const std::string path = libraries + library;
        if (FileExists(path))
            ZelRegisterServerLibrary(path.c_str());
    }
    if (FileExists(program))
    {
        const ZelClassRegistration hostClass{CLSID_CommZelHost, COMMZELHOST_REMOTE_PROGID,
                                             COMMZELHOST_REMOTE_PROGID_INDEPENDENT, COMMZELHOST_REMOTE_DESCRIPTION,
                                             nullptr};
        ZelRegisterLocalServer(hostClass, program.c_str());
    }
    ZelRegistryEndWriteBatch();
}

// A connection host that did not come up is told in the output window with its reason (the
// folder or program and what went wrong), so that the user learns why the program cannot go
// online before an online request says so in its message.
void ReportConnectionHost(CMainFrame& frame)
{
    const CString line = SYS_ConnectionHostLine();
    if (line.IsEmpty())
        return;
    LOG_SendInfo(line.GetString());
    frame.GetOutputWindow().ShowLog();
}

// A settings file that the start found damaged was kept aside under a name of its own by the
// registry, and its hive began again as at a first start (the class registry with the servers
// registered again): each is told in the output window with the file and the name it is kept
// under, so that the user knows why settings are back to their first values and where the old
// ones are. One that could not be set aside is told with the reason.
void ReportDamagedSettings(CMainFrame& frame)
{
    const std::vector<ZelDamagedHive> hives = ZelRegistryTakeDamagedHives();
    for (const ZelDamagedHive& hive : hives)
    {
        const bool classes = std::filesystem::path(hive.file).filename() == "classes.reg";
        // Two lines, each within what a line of the output window holds.
        CString line;
        if (hive.keptAs.empty())
        {
            line.Format(PdLoadText(4795).GetString(), hive.file.c_str(), hive.reason.c_str());
            LOG_SendInfo(line.GetString());
            continue;
        }
        line.Format(PdLoadText(classes ? 4794 : 4793).GetString(), hive.file.c_str());
        LOG_SendInfo(line.GetString());
        line.Format(PdLoadText(4796).GetString(), hive.keptAs.c_str());
        LOG_SendInfo(line.GetString());
    }
    if (!hives.empty())
        frame.GetOutputWindow().ShowLog();
}

// An access point without a logical device cannot carry the connection server, and without
// it the device features (program memory, controller group) are unknown. On a machine where
// the access point of the start is not configured yet, it is set up as an installation does:
// the PC/Tarvic cable on the first serial port, at 9.6 kbit/s, with the Tarvic protocol, as
// station 0 of a network up to address 31. The logical device this program set up before (also
// under its former name) gets the values it lacks; a device the user chose is left as it is.
// The TCP/IP interface is installed beside it, so that the interface setting offers it for the
// access point; its values are written only where they are missing.
void InstallDefaultAccessPoint(const CString& accessPoint)
{
    if (accessPoint.IsEmpty() || accessPoint.Find('\\') >= 0 || accessPoint.Find('/') >= 0)
        return;
    constexpr const char* kDefaultDevice = "PC/Tarvic cable(Tarvic)";
    constexpr const char* kFormerDevice = "TARVIC";
    const std::string names = std::string("SOFTWARE\\HALVREN\\VARNE\\LogNames\\") + accessPoint.GetString();
    const std::string devices = "SOFTWARE\\HALVREN\\VARNE\\LogDevices\\";
    auto read = [](const std::string& path, const char* name, std::string* value)
    {
        HKEY k = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
            return false;
        char text[256] = {};
        DWORD type = 0;
        DWORD size = sizeof(text) - 1;
        const bool present =
            RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS;
        RegCloseKey(k);
        if (present && value != nullptr)
            *value = text;
        return present;
    };
    auto write = [](const std::string& path, const char* name, const char* value)
    {
        HKEY k = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
            ERROR_SUCCESS)
            return;
        RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
        RegCloseKey(k);
    };
    // The access point's values in one save of the machine hive.
    const ZelRegistryWriteBatch batch;
    constexpr const char* kTcpIpDevice = "TCP/IP";
    const std::pair<const char*, const char*> tcpIpDefaults[] = {{"DeviceID", "MSTCP"}, {"CP_TYPE", "H1"}};
    for (const auto& [name, value] : tcpIpDefaults)
        if (!read(devices + kTcpIpDevice, name, nullptr))
            write(devices + kTcpIpDevice, name, value);
    std::string device;
    if (!read(names, "LogDevice", &device))
    {
        device = kDefaultDevice;
        write(names, "LogDevice", kDefaultDevice);
    }
    else if (device != kDefaultDevice && device != kFormerDevice)
    {
        return;
    }
    const std::pair<const char*, const char*> defaults[] = {{"DeviceID", "*QNMA040"}, {"ComPort", "1"},
                                                            {"Baudrate", "0"},        {"CP_TYPE", "Tarvic"},
                                                            {"TS_ADR", "0"},          {"HIGHEST_ADR", "31"}};
    for (const auto& [name, value] : defaults)
        if (!read(devices + device, name, nullptr))
            write(devices + device, name, value);
}

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash > 0 ? path.Left(slash) : CString();
}

bool IsFolder(const CString& path)
{
    struct stat info
    {
    };
    return !path.IsEmpty() && stat(path.GetString(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The text that says why a file beside the project was left as it is.
UINT PdMarkerRefusalText(int error)
{
    switch (ZelOwnFileRefusal(error))
    {
    case ZelFileRefusal::Link:
        return 19241;
    case ZelFileRefusal::NotRegular:
        return 19242;
    case ZelFileRefusal::OtherOwner:
        return 19243;
    default:
        return 19244;
    }
}

} // namespace

PdMultiDocTemplate::PdMultiDocTemplate(UINT nIDResource, DocFactory doc, FrameFactory frame, ViewFactory view)
    : CDocTemplate(nIDResource, doc, frame, view), m_bHasEditor(doc && frame && view ? TRUE : FALSE)
{
}

PdPlindoraApp* PdGetApp()
{
    return dynamic_cast<PdPlindoraApp*>(AfxGetApp());
}

PdPlindoraApp::PdPlindoraApp(int& argc, char** argv, std::vector<CString> args)
    : CWinApp(argc, argv), m_args(std::move(args))
{
    // Docks and task bars match the window to its launcher by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("zelkor-plindora"));
    m_pUser = GetCurrentUserRegistryObject();
    m_pMachine = GetLocalMachineRegistryObject();
    // A fault ends the process without destructors: every setting is written at once.
    if (m_pUser)
        m_pUser->SetWriteCacheOnDelete(0);
    if (m_pMachine)
        m_pMachine->SetWriteCacheOnDelete(0);
    SetExceptionReporter([this](std::exception_ptr e) { OnFault(e); });
    // A paste into a text field with no text on the clipboard says so.
    ZelSetPasteRefusal([] { PdReportError(IDS_PD_GENERAL, static_cast<LONG>(0xA0000BC0)); });
}

PdPlindoraApp::~PdPlindoraApp()
{
    RemoveKeyTranslation();
    // The editor windows are children of the main frame: they go before it.
    CloseAllEditorDocuments();
    m_pFrame.reset();
    SetExceptionReporter(nullptr);
    ZelSetPasteRefusal(nullptr);
}

BOOL PdPlindoraApp::InitInstance()
{
    // Steps before the guarded part: settings brought up to date, the command line, the
    // single-instance test, the access point and the servers.
    if (CRDCLg_oRegCmnCUser* common = GetCmnCUser())
        common->SetWriteCacheOnDelete(0);
    bool newVersion = false;
    if (m_pMachine)
    {
        auto& version = m_pMachine->m_Product.m_Version;
        m_nLayoutValid = static_cast<WORD>(version.ReadIntValue("LayoutValid", 0));
        const CString stored = version.m_StoredVersion.GetValue();
        if (stored != kVersion)
        {
            m_nLayoutValid = 0;
            newVersion = true;
        }
    }
    m_cmdLine = PdParseCommandLine(m_args);
    m_pInstance = std::make_unique<ZelSingleInstance>("Plindora");
    m_pChannel = std::make_unique<PdInstanceChannel>("Plindora");
    if (PdCheckInstanceAllowed(*m_pInstance, *m_pChannel, m_cmdLine, &m_nExitCode))
        return FALSE;
    m_nResetOpenAtExit = 1;
    if (m_cmdLine.m_nIntegrated)
        StartIntegrated();

    PdSetAccessPoint(m_cmdLine.m_strAccessPoint);
    CString accessPoint = PdGetAccessPoint();
    if (accessPoint.IsEmpty())
        accessPoint = m_cmdLine.m_strAccessPoint;
    // The servers' registration, the version and the access point's first values in one save
    // of each hive, before the servers start: the connection host reads them at its start.
    std::optional<ZelRegistryWriteBatch> installBatch;
    installBatch.emplace();
    RegisterOwnServers();
    // Without a host the connection server runs in this process: it shows its dialogs here.
    {
        CLSID host{};
        std::string hostProgram;
        if (FAILED(ZelClsidFromProgId(COMMZELHOST_REMOTE_PROGID_INDEPENDENT, &host)) ||
            FAILED(ZelGetLocalServerPath(host, &hostProgram)))
            CommZelUiInstallInProcess();
    }
    PdInstallPanelCanvasMaker();
    // The panel password new text display configurations start with is a setting; stored
    // projects rely on its default.
    if (m_pMachine)
    {
        const int password = m_pMachine->m_Product.m_Version.m_General.ReadIntValue("DefaultPanelPassword", 9173);
        if (password >= 0 && password <= 9999)
            EX_TDQ3WizardConfiguration::SetDefaultPanelPassword(password);
    }
    if (newVersion)
        m_pMachine->m_Product.m_Version.m_StoredVersion.SetValue(kVersion);
    InstallDefaultAccessPoint(accessPoint);
    installBatch.reset();
    // What the rest of the start writes (the servers' settings, the editors' first layouts,
    // the start's own values) in one save of each hive when the start is done. The batch holds
    // no lock, so the connection host started here writes its own values meanwhile.
    const ZelRegistryWriteBatch startBatch;
    SYS_SetWindowPoster(&g_AppWindowPoster);
    SYS_CreateCOMServers(accessPoint);
    m_bServersCreated = TRUE;
    // The interface setting and the IP address browser are windows of the program.
    PdInstallCommDialogs();
    // The model's copy and paste go through the desktop clipboard from here on.
    PdInstallDesktopClipboard();

    m_editorDocs.fill(nullptr);
    m_nPreviousProject = 0;
    m_strPendingLegacyPath.Empty();
    m_nClosingEditors = 0;
    if (m_pMachine)
    {
        auto& paths = m_pMachine->m_Product.m_Version.m_General.m_Paths;
        m_strProjectDirectory = paths.m_Projects.GetValue();
        m_strExportDirectory = m_strProjectDirectory;
        m_strLibraryDirectory = paths.m_Lib.GetValue();
    }

    try
    {
        return RunStartup();
    }
    catch (...)
    {
        const LONG status = StatusOf(std::current_exception());
        if (PdIsInternalStatus(status))
            throw;
        PdReportError(IDS_PD_STARTUP, status, MB_TASKMODAL | MB_ICONWARNING);
        return TRUE;
    }
}

BOOL PdPlindoraApp::RunStartup()
{
    m_recent.Load();
    // The file dialogs start in the last folder used: the newest recent project's, while it is
    // there; else in the projects folder of the settings, the user's documents or home folder
    // (GetProjectsFolder).
    if (m_recent.GetCount() > 0)
        if (const CString last = FolderOf(m_recent.GetAt(0)); IsFolder(last))
            m_strProjectDirectory = last;
    LoadComponentApplications();
    PdSetInstructionClipboardFormat(ZelRegisterClipboardFormat("INST_CLIPBOARD_FORMAT"));
    PdSetInstructionClipboardFormatLadFbd(ZelRegisterClipboardFormat("INST_CLIPBOARD_FORMAT_LAD_FBD"));

    // The five editor kinds; their editors join the program one by one.
    PdInstallEditorServices();
    PdInstallTableEditorShell();
    for (const EditorKind& kind : kEditorKinds)
    {
        if (kind.nResource == 261)
        {
            // The program editor: one POU per tab in a frame that makes its own views, its
            // networks drawn by the ladder, FBD and statement-list controls.
            PERegisterNetworkParts();
            PERegisterStlParts();
            AddDocTemplate(std::make_unique<PdMultiDocTemplate>(
                kind.nResource, [] { return std::make_unique<PdPEDocument>(); },
                [] { return std::make_unique<PdPEFrame>(); }, [] { return std::make_unique<PdPEView>(); }));
            continue;
        }
        if (kind.nResource == 264)
        {
            AddDocTemplate(PdMakeSymbolTableTemplate());
            continue;
        }
        if (kind.nResource == 263 || kind.nResource == 267)
        {
            AddDocTemplate(kind.nResource == 263 ? PdMakeStatusChartTemplate() : PdMakeCrossReferenceTemplate());
            continue;
        }
        if (kind.nResource == 104)
        {
            AddDocTemplate(PdMakeDataBlockTemplate());
            continue;
        }
        AddDocTemplate(std::make_unique<PdMultiDocTemplate>(kind.nResource, nullptr, nullptr, nullptr));
    }

    ZelHelp::SetBook(GetHelpBookPath());
    m_pFrame = std::make_unique<CMainFrame>();
    if (m_pFrame->OnCreate() != 0)
    {
        m_nExitCode = PD_REFUSED_EXIT_CODE; // no main window: the start did not happen
        return FALSE;
    }
    PdBindChartEditorCommands(*m_pFrame);
    m_pMainWnd = m_pFrame.get();
    // The splash covers the frame's coming up, and goes once the main window shows.
    ShowSplash(m_pFrame.get(), m_cmdLine.m_nIntegrated == 0);
    InstallKeyTranslation();

    sCOMMZel_AP_DATA access{};
    std::strncpy(access.m_szName, PdGetAccessPoint().GetString(), sizeof access.m_szName - 1);
    access.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(-1);
    access.m_hMsgFrameWnd = static_cast<LONG>(reinterpret_cast<intptr_t>(m_pFrame->GetSafeHwnd()));
    COM_SetAccessPoint(&access);

    m_nPreviousProject = 0;
    if (const long status = PRJ_LoadInstructionLibs(); status < 0)
        PdReportError(IDS_PD_NEW_FAILED, status);

    // The main window: the stored placement as far as it fits the screen now, maximized on the
    // first start of a version. Without a window manager maximizing does nothing: the window
    // then takes the screen's free area itself.
    PdWindowPlacement placement;
    QWidget* window = m_pFrame->GetWidget();
    const BOOL placed = PdReadWindowPlacement(0, placement) == 0;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->availableGeometry() : QRect();
    const bool maximize = !placed || m_nLayoutValid == 0 || placement.maximized;
    // The window goes down to the screen's free area even where its bars and docks would ask
    // for more (a small screen at a large scale); its frame is known once it is shown.
    const auto fitMinimum = [window, desk](QSize frame)
    {
        if (QLayout* layout = window->layout())
            layout->activate();
        const QSize wanted = window->minimumSize().expandedTo(window->minimumSizeHint());
        const QSize room = (desk.size() - frame).expandedTo(QSize(0, 0));
        if (desk.isValid() && (wanted.width() > room.width() || wanted.height() > room.height()))
            window->setMinimumSize(wanted.boundedTo(room));
    };
    fitMinimum(QSize(0, 0));
    if (maximize)
        window->setGeometry(desk.isValid() ? desk : window->geometry());
    else
    {
        // Fitted at the size the window will take: no smaller than its minimum.
        const QSize size = QSize(placement.width, placement.height).expandedTo(window->minimumSize());
        window->setGeometry(PdFitIntoArea(QRect(QPoint(placement.x, placement.y), size), desk));
    }
    if (maximize)
    {
        window->showMaximized();
    }
    else
    {
        window->show();
        // The window as it came out (no smaller than its contents allow, within its frame)
        // is fitted again.
        const QRect frame = window->frameGeometry();
        const QRect fitted = PdFitIntoArea(frame, desk);
        if (desk.isValid() && fitted != frame)
        {
            window->resize(window->size() - (frame.size() - fitted.size()));
            window->move(fitted.topLeft());
        }
    }
    fitMinimum(window->frameGeometry().size() - window->size());
    window->raise();
    window->activateWindow();
    if (PdSplashWnd* splash = PdSplashWnd::Current())
        splash->HideSplashScreen();

    // Later starts hand their files to this program from here on.
    m_pChannel->Listen([this](const CString& path) { OnAnotherStart(path); });
    if (!m_cmdLine.m_strPath.IsEmpty())
    {
        m_nPreviousProject = m_nLayoutValid;
        OpenStartFile(m_cmdLine.m_strPath, m_cmdLine.m_nPrint, TRUE);
    }
    else if (m_cmdLine.m_nStation)
    {
        m_pFrame->File().CreateProjectFromStation(m_cmdLine.m_nStationNumber);
    }
    else
    {
        m_pFrame->File().InitNewProject();
        {
            // The editors' first layouts (column widths, placements) in one save.
            const ZelRegistryWriteBatch batch;
            ReopenEditorWindows();
        }
        PRJ_SetDirty(0);
        // A file named that does not exist: said once the new project is there.
        if (!m_cmdLine.m_strMissingPath.IsEmpty())
            ReportMissingFile(m_cmdLine.m_strMissingPath);
    }
    // A host tool that can work with this program, on its own (not integrated) start.
    if (PdIsHostToolVersionAtLeast() && PdReadHostInt("Integrated", 0) == 0)
        ShowHostToolNotice();
    if (m_pMachine)
    {
        // The start's own values, and the machine's settings as the start leaves them, so
        // that an exit that changed nothing since has nothing to save.
        const ZelRegistryWriteBatch batch;
        m_pMachine->m_Product.m_Version.WriteIntValue("StartupStep", 0);
        m_pMachine->m_Product.m_Version.WriteIntValue("LayoutValid", 1);
        m_pMachine->WriteCache(1);
        if (CRDCLg_oRegCmnLMach* common = GetCmnLMach())
            common->WriteCache(1);
    }
    ReportDamagedSettings(*m_pFrame);
    ReportConnectionHost(*m_pFrame);
    return TRUE;
}

void PdPlindoraApp::OpenStartFile(const CString& path, int print, BOOL bOwnStart)
{
    if (IsUserLibraryPath(path))
    {
        // An instruction library joins the user's libraries when the user agrees; the
        // program's own start then goes on with a new project.
        CString question = PdLoadText(14037) + PdShownPath(path);
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) == IDYES)
        {
            UserLibRegArray libraries;
            PdReadUserLibraries(libraries);
            if (const LONG status = PdAddUserLibrary(path, libraries); status != 0)
            {
                PdReportError(IDS_PD_GENERAL, status);
            }
            else
            {
                PdWriteUserLibraries(libraries);
                if (const long reloaded = PRJ_ReloadInstructionLibs(); reloaded < 0)
                    PdReportError(IDS_PD_NEW_FAILED, static_cast<LONG>(reloaded));
            }
            if (bOwnStart)
                OnFileNew();
        }
    }
    else if (OpenProject(path) && print)
    {
        m_pFrame->RouteCommand(ID_PD_FILE_PRINT);
    }
}

void PdPlindoraApp::ShowHostToolNotice()
{
    if (m_pUser == nullptr)
        return;
    constexpr const char* kValue = "VERRICK Installed Notification";
    const int show = m_pUser->m_Product.ReadIntValue(kValue, 1);
    if (show == 0)
        return;
    PdMessageBox notice(m_pFrame.get(), static_cast<LONG>(PD_HOST_TOOL_INSTALLED), 4694, show);
    notice.DoModal();
    m_pUser->m_Product.WriteIntValue(kValue, notice.GetDoNotShow() ? 0 : 1);
}

void PdPlindoraApp::ReportMissingFile(const CString& path)
{
    CString text;
    text.Format(PdLoadText(19206).GetString(), PdShownPath(path).GetString());
    std::fprintf(stderr, "%s\n", ZelQString(text).toLocal8Bit().constData());
    AfxMessageBox(text, MB_OK | MB_ICONWARNING, PdLoadText(IDS_PD_OPEN_FAILED));
}

void PdPlindoraApp::OnAnotherStart(const CString& path)
{
    if (!m_pFrame)
        return;
    if (QWidget* window = m_pFrame->GetWidget())
    {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
    if (path.IsEmpty())
        return;
    // The file opens from the message loop, once no dialog of the program is open: the
    // user's dialog is never closed under them.
    QTimer::singleShot(0, m_pFrame->GetWidget(),
                       [this, path]
                       {
                           ZelGuard(
                               [this, &path]
                               {
                                   if (QApplication::activeModalWidget())
                                   {
                                       QTimer::singleShot(300, m_pFrame->GetWidget(),
                                                          [this, path] { OnAnotherStart(path); });
                                       return;
                                   }
                                   const CString existing = PdExistingFilePath(path);
                                   if (existing.IsEmpty())
                                   {
                                       ReportMissingFile(path);
                                       return;
                                   }
                                   PdSetPrintSelectionStale(1);
                                   if (!LeaveRunModeEdit())
                                       return;
                                   unsigned short project = 0;
                                   m_nPreviousProject = PRJ_GetCurrentProject(&project) == 0 ? 1 : 0;
                                   // What the opening writes (the recent list, the editors'
                                   // windows and layouts) goes to each hive in one save.
                                   const ZelRegistryWriteBatch batch;
                                   OpenStartFile(existing, 0, FALSE);
                               });
                       });
}

int PdPlindoraApp::ExitInstance()
{
    if (m_bServersCreated)
    {
        PdRemoveCommDialogs();
        COM_CloseAllDevices(0);
        SYS_ReleaseCOMServers();
        m_bServersCreated = FALSE;
    }
    // The workers have ended with the servers: nothing posts any more.
    SYS_SetWindowPoster(nullptr);
    CommZelUiUninstallInProcess();
    m_components.clear();
    // The host file in one rewrite: "Open" given back and, started by the host tool, its keys
    // of the project emptied.
    if (m_cmdLine.m_nIntegrated)
    {
        PdClearHostIntegrationKeys(m_nResetOpenAtExit == 1);
        PdSetMnemonic(m_nStartMnemonic);
    }
    else if (m_nResetOpenAtExit == 1)
    {
        PdWriteHostKey("Open", "0");
    }
    if (m_pFrame && m_pFrame->GetWidget())
        m_pFrame->SendMessage(WM_PD_COMMIT_EDITS);
    m_pMainWnd = nullptr;
    RemoveKeyTranslation();
    {
        // The windows' placements and layouts and the machine's settings in one save of each
        // hive, once the servers and their host are let go (the host writes the machine hive
        // too).
        const ZelRegistryWriteBatch batch;
        // The editor windows are children of the main frame: they go before it.
        CloseAllEditorDocuments();
        m_pFrame.reset();
        if (m_pMachine)
            m_pMachine->WriteCache(1);
        if (CRDCLg_oRegCmnLMach* common = GetCmnLMach())
            common->WriteCache(1);
    }
    if (m_bSettingsHeld)
    {
        m_bSettingsHeld = FALSE;
        ZelRegistryEndWriteBatch();
    }
    m_pChannel.reset();
    m_pInstance.reset();
    PdRemoveDesktopClipboard();
    return m_nExitCode;
}

void PdPlindoraApp::HoldSettingsUntilExit()
{
    if (m_bSettingsHeld)
        return;
    m_bSettingsHeld = TRUE;
    ZelRegistryBeginWriteBatch();
}

void PdPlindoraApp::OnFault(std::exception_ptr e)
{
    const LONG status = StatusOf(e);
    // The reporter itself must not fault again: a second fault ends at once.
    static bool s_bInFault = false;
    if (!s_bInFault)
    {
        s_bInFault = true;
        try
        {
            PdReportError(IDS_PD_STARTUP, status, MB_TASKMODAL | MB_ICONWARNING);
            CString name;
            if (PRJ_GetName(name) >= 0 && !name.IsEmpty())
            {
                const CString backup = GetBackupPath(name);
                PRJ_SaveAs(backup.GetString());
            }
            COM_CloseAllDevices(0);
            SYS_ReleaseCOMServers();
        }
        catch (...)
        {
            OutputDebugStringA("The backup save after a fault failed itself\n");
        }
    }
    std::fflush(nullptr);
    _exit(PD_FAULT_EXIT_CODE);
}

CString PdPlindoraApp::GetBackupPath(const CString& projectName) const
{
    CString folder = m_strProjectPath.IsEmpty() ? m_strProjectDirectory : FolderOf(m_strProjectPath);
    if (!FolderTakesFiles(folder))
        folder = UserDataFolder();
    CString path;
    // The project's name is text in the code page; the file takes it in the file system's form.
    const CString fileName = ZelPathCString(ZelQString(projectName));
    const CString extension = PdLoadText(4718);
    path.Format("%s/%s_back.%s", folder.GetString(), fileName.GetString(), extension.GetString());
    // A link, a FIFO or another user's file at that name is left as it is: the save would write
    // through it. The backup takes the next name that is free or a file of the user's.
    for (int n = 2; n < 100 && ZelCheckOwnFileOrAbsent(path.GetString()) != 0; ++n)
        path.Format("%s/%s_back-%d.%s", folder.GetString(), fileName.GetString(), n, extension.GetString());
    return path;
}

CString PdPlindoraApp::GetProjectsFolder() const
{
    if (IsFolder(m_strProjectDirectory))
        return m_strProjectDirectory;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && IsFolder(ZelPathCString(documents)))
        return ZelPathCString(documents);
    return ZelPathCString(QDir::homePath());
}

CString PdPlindoraApp::GetSaveAsFolder() const
{
    const CString folder = FolderOf(m_strProjectPath);
    return IsFolder(folder) ? folder : GetProjectsFolder();
}

CString PdPlindoraApp::ReportText(LONG status, UINT& nFlags)
{
    CString text;
    const DWORD code = static_cast<DWORD>(status);
    if (code & 0x20000000u)
    {
        nFlags &= ~0xF0u;
        if ((code & 0xC0000000u) == 0xC0000000u)
        {
            nFlags |= MB_ICONERROR;
            text = (code & 0x0FFF0000u) ? CString("***Component Error") : PdStatusText(status) + PdLoadText(4744);
        }
        else if ((code & 0xC0000000u) == 0x80000000u)
        {
            nFlags |= MB_ICONWARNING;
            if ((code & 0x0FFF0000u) == 0)
            {
                std::vector<UINT> parts;
                switch (code)
                {
                case 0xA0000324u:
                    parts = {804, 805, 806};
                    break;
                case 0xA00003FAu:
                    parts = {12190, 12191, 12192, 12193};
                    break;
                case 0xA0000898u:
                    parts = {12194, 12195};
                    break;
                case 0xA0000947u:
                    parts = {2375, 2376, 2377};
                    break;
                case 0xA000096Fu:
                    parts = {2415, 2416};
                    break;
                default:
                    text = PdStatusText(status);
                    break;
                }
                for (UINT id : parts)
                    text += PdLoadText(id);
            }
        }
    }
    if (text.IsEmpty())
        text = PdStatusText(status);
    text += PortFailureDetail(status);
    const UINT buttons = nFlags & 0x0F;
    if ((nFlags & 0xF0) == 0 && (buttons == 0 || buttons == 1 || buttons == 3 || buttons == 4))
        nFlags |= MB_ICONWARNING;
    return text;
}

void PdPlindoraApp::ReportStatus(UINT nCaptionId, LONG status, UINT nFlags, const CString* pText)
{
    CString text = ReportText(status, nFlags);
    if (pText)
        text = *pText;
    AfxMessageBox(text, nFlags, PdLoadText(nCaptionId));
}

void PdPlindoraApp::ReportOpenFailure(const CString& path, LONG status)
{
    // The file the message is about, then why it could not be opened.
    UINT nFlags = PD_REPORT_FLAGS;
    const CString reason = ReportText(status, nFlags);
    const CString text = PdShownPath(path) + "\n\n" + reason;
    AfxMessageBox(text, nFlags, PdLoadText(IDS_PD_OPEN_FAILED));
}

int PdPlindoraApp::QuerySaveCurrent()
{
    unsigned short project = 0;
    if (PRJ_GetCurrentProject(&project) != 0)
        return 1;
    int dirty = 0;
    if (PRJ_IsDirty(&dirty) < 0 || !dirty)
        return 1;
    switch (AfxMessageBox(PdLoadText(4715), MB_YESNOCANCEL | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)))
    {
    case IDCANCEL:
        return 0;
    case IDYES:
        return m_pFrame && m_pFrame->File().SaveProject() ? 1 : 0;
    default:
        return 1;
    }
}

void PdPlindoraApp::CloseCurrentForNewOrOpen(BOOL bNew, UINT nCaptionId, BOOL& bContinue)
{
    bContinue = TRUE;
    unsigned short project = 0;
    const long status = PRJ_GetCurrentProject(&project);
    if (status == PD_NO_PROJECT)
        return;
    if (status < 0)
    {
        PdReportError(nCaptionId, static_cast<LONG>(status));
        bContinue = FALSE;
        return;
    }
    if (bNew)
        m_pFrame->SendMessage(WM_COMMAND, ID_PD_OUTPUT_CLEAR);
    // Chart and program status watch the project that is closing: they stop with it.
    if (PdIsChartStatusOn())
        if (const LONG rc = CHT_StatusOff(nullptr); rc != 0)
            PdReportError(IDS_PD_CHART_STATUS, rc);
    if (PdIsProgramStatusOn())
        if (const LONG rc = POU_StatusOff(); rc != 0)
            PdReportError(IDS_PD_PROGRAM_STATUS, rc);
    m_pFrame->View().SaveEditorWindowOrder();
    CloseAllEditorDocuments();
    m_pFrame->GetOutputWindow().Clear();
    int authorized = 0;
    if (PRJ_IsAuthorized(&authorized) >= 0 && authorized)
        COM_DeAuthorize();
    m_strPendingLegacyPath.Empty();
    if (const long closed = PRJ_Close(project); closed < 0)
    {
        PdReportError(nCaptionId, closed);
        bContinue = FALSE;
        return;
    }
    SetProjectPath(CString());
    m_pFrame->UpdateTitle();
    if (bNew)
        PdClearHostIntegrationKeys();
}

void PdPlindoraApp::OnFileNew()
{
    if (!m_pFrame)
        return;
    PdSetPrintSelectionStale(1);
    if (!LeaveRunModeEdit())
        return;
    m_pFrame->SendMessage(WM_PD_COMMIT_EDITS);
    // A save that fails stops the New: nothing typed is lost.
    if (!QuerySaveCurrent())
        return;
    // What closing the project and opening the new one write (the editors' windows and
    // layouts, the recent list) goes to each hive in one save.
    const ZelRegistryWriteBatch batch;
    BOOL bContinue = TRUE;
    CloseCurrentForNewOrOpen(TRUE, IDS_PD_NEW_FAILED, bContinue);
    if (!bContinue)
        return;
    m_pFrame->File().SetPaperSizeFromPrinter(1);
    m_nPreviousProject = 0;
    m_pFrame->File().InitNewProject();
    ReopenEditorWindows();
    // Laying out the editor windows (a table height the editor stores) is no change of the
    // user's: the new project stays unchanged.
    PRJ_SetDirty(0);
}

void PdPlindoraApp::OnFileOpen()
{
    if (!m_pFrame)
        return;
    PdSetPrintSelectionStale(1);
    if (!LeaveRunModeEdit())
        return;
    if (!m_pFrame->SendMessage(WM_PD_COMMIT_EDITS))
        return;
    unsigned short project = 0;
    const WORD previous = PRJ_GetCurrentProject(&project) == 0 ? 1 : 0;
    // Started by the host tool: the host's own dialog chooses the project.
    if (m_cmdLine.m_nIntegrated)
    {
        const CString chosen = RunHostDialogForOpen();
        if (chosen.IsEmpty())
            return;
        m_nPreviousProject = previous;
        OpenProject(chosen);
        return;
    }
    ZelFileRequest request;
    request.bOpen = TRUE;
    request.title = PdLoadText(4747);
    request.filter = PdLoadText(4720);
    request.defaultExt = PdLoadText(4718);
    request.initialFolder = GetProjectsFolder();
    if (ZelRunFileDialog(request, m_pFrame->GetWidget()) != IDOK || request.path.IsEmpty())
        return;
    m_strProjectDirectory = FolderOf(request.path);
    m_nPreviousProject = previous;
    OpenProject(request.path);
}

BOOL PdPlindoraApp::OnOpenRecentFile(UINT nID)
{
    const int index = static_cast<int>(nID - ID_PD_FILE_MRU_FIRST);
    CString path = m_recent.GetAt(index);
    if (path.IsEmpty())
        return TRUE;
    const int dot = path.ReverseFind('.');
    CString ext = dot >= 0 ? path.Mid(dot) : CString();
    ext.MakeUpper();
    if (ext != ".PDP" && ext != ".PRJ" && ext != ".VPU")
        path = (dot >= 0 ? path.Left(dot) : path) + ".pdp";
    PdSetPrintSelectionStale(1);
    if (!m_pFrame || !LeaveRunModeEdit())
        return TRUE;
    unsigned short project = 0;
    m_nPreviousProject = PRJ_GetCurrentProject(&project) == 0 ? 1 : 0;
    OpenProject(path);
    return TRUE;
}

int PdPlindoraApp::OpenProject(const CString& path)
{
    if (!m_pFrame || !m_pFrame->SendMessage(WM_PD_COMMIT_EDITS))
        return 1;
    // What the opening writes (the closed project's editor windows, the opened one's, the
    // recent list) goes to each hive in one save.
    const ZelRegistryWriteBatch batch;
    CString password;
    if (m_strPendingLegacyPath == path)
        m_strPendingLegacyPath.Empty();
    for (;;)
    {
        long status = 0;
        {
            CWaitCursor wait;
            status = PRJ_ValidateProjectFile(path, password);
        }
        if (status == 0 || status == PD_NO_PROJECT)
            break;
        if (status != PD_PASSWORD_NEEDED)
        {
            ReportOpenFailure(path, static_cast<LONG>(status));
            return 0;
        }
        // A protected project: the password is asked once; the model checks it when it opens
        // the project.
        PdProjectPassword dialog(0, 0, m_pFrame.get());
        const int result = dialog.DoModal();
        if (result == IDCANCEL)
        {
            dialog.Wipe();
            return 0;
        }
        if (result == IDOK)
        {
            password = dialog.GetPassword();
            dialog.Wipe();
            break;
        }
    }
    // Whatever happens from here, the typed password does not outlive the open.
    struct Wiper
    {
        CString& text;
        ~Wiper() { PdWipeString(text); }
    } wiper{password};
    // The user's changes are made safe first; the current project then stays open until the
    // new one is read whole into a slot of its own, so a file that fails anywhere in its body
    // leaves the user's project open and unchanged.
    if (!QuerySaveCurrent())
        return 0;
    // Another program has the file open: saves in both would overwrite each other's work.
    if (const CString holder = m_fileGuard.HolderOf(path); !holder.IsEmpty())
    {
        CString text;
        text.Format(PdLoadText(19212).GetString(), PdShownPath(path).GetString(), holder.GetString());
        if (AfxMessageBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, PdLoadText(IDS_PD_OPEN_FAILED)) != IDYES)
            return 0;
    }
    // A link, a FIFO or another user's file where the lock file belongs is left as it is: the
    // project opens only when the user agrees to open it without one.
    else if (const int problem = m_fileGuard.MarkerProblem(path); problem != 0)
    {
        CString text;
        text.Format(PdLoadText(19240).GetString(), PdShownPath(PdProjectFileGuard::MarkerPath(path)).GetString(),
                    PdLoadText(PdMarkerRefusalText(problem)).GetString());
        if (AfxMessageBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, PdLoadText(IDS_PD_OPEN_FAILED)) != IDYES)
            return 0;
    }
    unsigned short previous = 0;
    const bool hadProject = PRJ_GetCurrentProject(&previous) == 0;
    unsigned short handle = 0;
    {
        CWaitCursor wait;
        if (const long status = PRJ_Open(path, password, PdGetAccessPoint(), &handle); status < 0)
        {
            ReportOpenFailure(path, status);
            if (!hadProject)
                m_pFrame->EnterStartLayout();
            return 0;
        }
    }
    if (hadProject)
    {
        // The old project closes as the current one (its windows, its authorization), then the
        // new one takes its place.
        BOOL bContinue = TRUE;
        if (const long status = PRJ_SetCurrentProject(previous); status < 0)
        {
            PRJ_Close(handle);
            PRJ_SetCurrentProject(previous);
            PdReportError(IDS_PD_OPEN_FAILED, status);
            return 0;
        }
        CloseCurrentForNewOrOpen(FALSE, IDS_PD_OPEN_FAILED, bContinue);
        if (const long status = PRJ_SetCurrentProject(handle); status < 0)
        {
            PdReportError(IDS_PD_OPEN_FAILED, status);
            return 0;
        }
        if (!bContinue)
        {
            // The old project could not be closed: the new one goes again and the old one
            // stays with its windows.
            PRJ_Close(handle);
            PRJ_SetCurrentProject(previous);
            ReopenEditorWindows();
            return 0;
        }
        // A library cannot be loaded while its own project is the current one: the new
        // project was read while the old one still was, so the libraries are loaded again now.
        if (const long status = PRJ_ReloadInstructionLibs(); status < 0)
            PdReportError(IDS_PD_GENERAL, status);
    }
    SetProjectPath(path);
    m_strPendingLegacyPath.Empty();
    CString tail = path.Right(3);
    tail.MakeLower();
    if (tail != "pdp")
        m_strPendingLegacyPath = path;
    PdWriteHostKey("CurName", path.GetString());
    PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;
    if (const long status = PRJ_GetEditor(&editor); status < 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return 0;
    }
    m_pFrame->File().SetPaperSizeFromPrinter(0);
    m_recent.Add(path);
    ReopenEditorWindows(static_cast<int>(editor));
    m_pFrame->UpdateTitle();
    m_pFrame->SendMessage(WM_PD_REFRESH_ALL, 9);
    if (const long status = PRJ_SetDirty(0); status < 0)
        PdReportError(IDS_PD_GENERAL, status);
    return 1;
}

void PdPlindoraApp::SetProjectPath(const CString& path)
{
    m_strProjectPath = path;
    m_fileGuard.Track(path);
}

CDocument* PdPlindoraApp::GetEditorDocument(int nKind) const
{
    if (nKind < 0 || nKind >= 5)
        return nullptr;
    return m_editorDocs[nKind];
}

void PdPlindoraApp::CreateEditorDocument(PdMultiDocTemplate* pTemplate, int nPlacementKind, int nSlot,
                                         const CString& title, UINT nIconId)
{
    if (!pTemplate || !pTemplate->HasEditor() || nSlot < 0 || nSlot >= 5 || !m_pFrame)
        return;
    PdWindowPlacement placement;
    if (const LONG status = PdReadWindowPlacement(nPlacementKind, placement); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    m_editorDocs[nSlot] = pTemplate->OpenDocumentFile(nullptr, m_pFrame.get());
    CDocument* doc = m_editorDocs[nSlot];
    if (!doc)
        return;
    doc->SetTitle(title);
    auto* pdDoc = dynamic_cast<PdDocument*>(doc);
    PdChildFrame* frame = pdDoc ? pdDoc->GetFrame() : nullptr;
    if (!frame)
        frame = PdChildFrame::FindByEditorKind(nSlot + 1);
    if (!frame)
        return;
    // The window carries the editor's title, and comes back where it was, hidden or shown as
    // it was left.
    if (QWidget* w = frame->GetWidget())
        w->setWindowTitle(ZelQString(title));
    frame->ApplyStoredPlacement();
    // The window fits the free area as it is now: one never placed by the user fills it, a
    // stored one keeps its place as far as it fits (the main window may be smaller than when
    // it was stored).
    if (m_pFrame->GetMdiArea())
    {
        // The bars shown for the project's layout take their room first.
        if (QLayout* layout = m_pFrame->GetMainWindow() ? m_pFrame->GetMainWindow()->layout() : nullptr)
            layout->activate();
        const QRect free = m_pFrame->GetMdiArea()->viewport()->rect().adjusted(2, 2, -2, -2);
        for (QWidget* w = frame->GetWidget(); w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            {
                if (!free.isValid())
                    break;
                if (placement.width == -1 || placement.height == -1)
                    sub->setGeometry(free);
                else if (!sub->isMaximized() && !sub->isMinimized())
                    sub->setGeometry(PdFitIntoArea(sub->geometry(), free));
                break;
            }
    }
    frame->m_bShown = placement.visible ? 1 : 0;
    if (placement.visible)
        frame->ShowChildWindow(placement.minimized   ? PD_SW_SHOWMINIMIZED
                               : placement.maximized ? PD_SW_SHOWMAXIMIZED
                                                     : PD_SW_SHOW);
    else
        frame->ShowChildWindow(PD_SW_HIDE);
    m_pFrame->UpdateCommandUI();
}

LONG PdPlindoraApp::LoadEditorPlacement(int nKind, PdWindowPlacement& placement) const
{
    return PdReadWindowPlacement(nKind, placement);
}

LONG PdPlindoraApp::SaveEditorPlacement(int nKind, const PdWindowPlacement& placement) const
{
    return PdWriteWindowPlacement(nKind, placement);
}

BOOL PdPlindoraApp::LeaveRunModeEdit()
{
    if (!PdInRunModeEdit())
        return TRUE;
    if (m_pFrame)
        m_pFrame->Plc().OnProgramEditInRun();
    return PdInRunModeEdit() ? FALSE : TRUE;
}

void PdPlindoraApp::OpenEditorWindow(int nKind)
{
    if (nKind < 0 || nKind >= 5)
        return;
    static const UINT icons[5] = {213, 216, 215, 214, 262};
    const CString title = kEditorKinds[nKind].nTitle ? PdLoadText(kEditorKinds[nKind].nTitle) : PdGetEditorName();
    CreateEditorDocument(GetEditorTemplate(nKind), nKind + 1, nKind, title, icons[nKind]);
}

void PdPlindoraApp::OnAppAbout()
{
    RunAboutDialog(m_pFrame.get());
}

BOOL PdPlindoraApp::SaveAllModified()
{
    unsigned short project = 0;
    if (!m_pFrame || PRJ_GetCurrentProject(&project) != 0)
        return TRUE;
    return m_pFrame->File().CloseProject() == 1;
}

BOOL PdPlindoraApp::IsUserLibraryPath(const CString& path)
{
    const int dot = path.ReverseFind('.');
    if (dot < 0)
        return FALSE;
    CString ext = path.Mid(dot);
    ext.MakeLower();
    return ext == ".pdl";
}

LONG PdPlindoraApp::SaveTabStripWidth(int nKind, int nWidth)
{
    return SetTabWidth(nKind, nWidth);
}

LONG PdPlindoraApp::SetTabWidth(int nKind, int nWidth)
{
    if (CRegDeclKey* key = PdGetWindowPlacementKey(nKind))
        key->WriteIntValue("TabWidth", nWidth & 0xFFFF);
    return 0;
}

void PdPlindoraApp::ReopenEditorWindows(int nEditorCode)
{
    if (!m_pFrame)
        return;
    m_pFrame->EnterProjectLayout();
    const std::array<BYTE, 5> order = PdLoadEditorWindowOrder();
    if (nEditorCode >= 0)
        PdSetEditor(nEditorCode);
    for (BYTE code : order)
        if (code >= 1 && code <= 5)
            OpenEditorWindow(code - 1);
}

void PdPlindoraApp::CloseEditorDocument(int nKind)
{
    if (nKind < 0 || nKind >= 5)
        return;
    CDocument* doc = m_editorDocs[nKind];
    m_editorDocs[nKind] = nullptr;
    if (!doc)
        return;
    // The window's place and state are kept for the next time the editor opens.
    auto* pdDoc = dynamic_cast<PdDocument*>(doc);
    if (PdChildFrame* frame =
            pdDoc && pdDoc->GetFrame() ? pdDoc->GetFrame() : PdChildFrame::FindByEditorKind(nKind + 1))
        frame->StorePlacement();
    doc->SetModifiedFlag(FALSE);
    if (CDocTemplate* pTemplate = doc->GetDocTemplate())
        pTemplate->CloseDocument(doc);
}

void PdPlindoraApp::CloseAllEditorDocuments()
{
    m_nClosingEditors = 1;
    for (int kind : {0, 1, 3, 2, 4})
        CloseEditorDocument(kind);
    m_nClosingEditors = 0;
}

void PdPlindoraApp::OnUpdateRecentFileMenu(QMenu* pMenu, QAction* pBefore)
{
    if (!pMenu || !m_pFrame)
        return;
    const int count = m_recent.GetCount();
    for (int n = 0; n < std::max(count, 1); ++n)
    {
        QString text;
        if (count == 0)
        {
            text = QStringLiteral(" ");
        }
        else
        {
            // The list holds the file system's names, not text in the code page.
            const QString name = ZelPathQString(m_recent.GetAt(n));
            const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
            QString shown = name;
            // Long paths show their file name and as much of the folder as is short.
            if (name.size() > 60 && slash >= 0)
                shown = QStringLiteral(".../") + name.mid(slash + 1);
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            text = QStringLiteral("&%1 %2").arg(QString::number((n + 1) % 10), shown);
        }
        auto* action = new QAction(text, pMenu);
        pMenu->insertAction(pBefore, action);
        const UINT nID = ID_PD_FILE_MRU_FIRST + static_cast<UINT>(n);
        action->setProperty("zelCmd", nID);
        CMainFrame* frame = m_pFrame.get();
        QObject::connect(action, &QAction::triggered, action, [frame, nID] { frame->RouteCommand(nID); });
        action->setStatusTip(ZelQString(m_pFrame->GetCommandPrompt(nID)));
        action->setEnabled(count > 0);
        // Without recent files the blank entry keeps the list's place but is not shown: the
        // separators around it then fold into one.
        action->setVisible(count > 0);
    }
}
