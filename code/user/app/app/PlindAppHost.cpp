// The application object's ties to the world around it: the integrated start with the host
// engineering tool and its dialog program, the component applications, and help.
#include <Plindora/app/PdPlindoraApp.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdHostIntegration.h>

#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <registry/Registry.h>
#include <texts/Resbroker.h>
#include <ui/services/ZelHelp.h>
#include <ui/services/ZelPrint.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cstdlib>

namespace
{

// Ties the application to the registry, the host tool's keys and external programs. At an
// integrated start the host's language and mnemonic replace the stored ones, and the texts are
// reloaded if either differed. The host's dialog program gets its mode and returns its choice
// through host keys, not through arguments or output. Component applications are listed from
// subkeys of the path below, and the same path plus a key name later yields the program to launch.
// The help path depends on the current language, so it follows a change made at the start.
constexpr const char* kComponentsPath = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Components";

} // namespace

// Does nothing unless the command line asked for integration. Without the user's registry object
// it stops after the "Open" key is written.
void PdPlindoraApp::StartIntegrated()
{
    if (!m_cmdLine.m_nIntegrated)
        return;
    PdWriteHostKey("Open", "1");
    CRDCLg_oRegCmnCUser* common = GetCmnCUser();
    if (!common)
        return;
    auto& languageId = common->m_Common.m_Languages.m_CurrentLangId;
    auto& mnemonic = common->m_Common.m_Settings.m_CurrentMnemonic;
    // The values in force before the host's are applied are kept in members; the comparisons below
    // need them too.
    m_nStartMnemonic = mnemonic.GetValue();
    m_nStartLanguageIndex = REG_LangIDToIndex(static_cast<DWORD>(languageId.GetValue()));
    const int hostLanguage = PdGetHostToolLanguageIndex();
    const int hostMnemonic = PdGetHostToolMnemonic();
    bool changed = false;
    if (hostMnemonic != m_nStartMnemonic)
    {
        mnemonic.SetValue(hostMnemonic);
        changed = true;
    }
    // An index of -1 leaves the language as it is. With stored index 0 and host index 1, the
    // language id for index 1 is written.
    if (hostLanguage != -1 && hostLanguage != m_nStartLanguageIndex)
    {
        languageId.SetValue(static_cast<int>(REG_GetLangId(hostLanguage)));
        common->m_Common.m_Languages.WriteCache(1);
        changed = true;
    }
    if (changed)
    {
        common->m_Common.m_Settings.WriteCache(1);
        // The texts come again in the language and mnemonic set now current.
        Resbroker_LoadStringLib();
    }
}

// Returns the chosen project name, or an empty string when there is no folder, program, start or
// choice. Events are processed during the wait, so other handlers can run before this returns.
CString PdPlindoraApp::RunHostDialog(const char* runMode)
{
    const CString folder = PdGetHostToolDirectory();
    if (folder.IsEmpty())
        return CString();
    const QString program = QString::fromLocal8Bit(folder.GetString()) + QStringLiteral("/Plindoradlg.exe");
    if (!QFileInfo(program).isFile())
        return CString();
    // Must precede the start, as the program gets its mode from this key alone.
    PdWriteHostKey("RunMode", runMode);
    // The program alone, without arguments and without a shell.
    QProcess process;
    process.setProgram(program);
    process.setArguments({});
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(5000))
        return CString();
    // The window keeps painting while the host's dialog is up.
    while (!process.waitForFinished(200))
        QCoreApplication::processEvents();
    const CString chosen = PdReadHostKey("PrjName");
    if (chosen.IsEmpty())
        return CString();
    PdWriteHostKey("CurName", "");
    return chosen;
}

void PdPlindoraApp::LoadComponentApplications()
{
    // Cleared first, so a repeated call adds no duplicates and a missing key leaves an empty list.
    m_components.clear();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kComponentsPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index)
    {
        char name[256] = {};
        // Reset on each pass, because the enumeration overwrites it with the length of the name
        // found.
        DWORD chars = sizeof name;
        if (RegEnumKeyExA(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        RESBROKER_COMPONENT_INFO info{};
        if (Resbroker_GetComponentApplicationResources(name, &info, 1) != 0)
            continue;
        m_components.push_back({CString(name), CString(info.szDisplayName)});
    }
    RegCloseKey(key);
}

BOOL PdPlindoraApp::StartComponentApplication(const CString& name)
{
    CString keyName = name;
    if (keyName == "Trellis Designer")
        keyName = "App1";
    // An empty name would open the components key itself, and a backslash would reach a deeper
    // key.
    if (keyName.IsEmpty() || keyName.Find('\\') >= 0)
        return FALSE;
    const CString path = CString(kComponentsPath) + "\\" + keyName;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    auto read = [key](const char* value)
    {
        char buffer[4096] = {};
        // One byte stays zero, so a value stored without a terminator still ends inside the
        // buffer. Longer values and types other than REG_SZ read as empty.
        DWORD size = sizeof buffer - 1;
        DWORD type = 0;
        if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return QString();
        return QString::fromLocal8Bit(buffer);
    };
    QString folder = read("Path");
    const QString exe = read("ExeName");
    const QString params = read("ExeParams");
    RegCloseKey(key);
    if (exe.isEmpty())
        return FALSE;
    // "/opt/app" and "run" give "/opt/app/run"; an empty folder gets no slash, which would make
    // the name absolute.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The parameters become an argument list; nothing goes through a shell.
    return QProcess::startDetached(folder + exe, QProcess::splitCommand(params)) ? TRUE : FALSE;
}

CString PdPlindoraApp::GetHelpBookPath() const
{
    CString folder;
    if (m_pMachine)
        folder = m_pMachine->m_Product.m_Version.m_General.m_Paths.m_Help.GetValue();
    CString letter = "B";
    if (CRDCLg_oRegCmnCUser* common = GetCmnCUser())
        letter = REG_LangIDToLangChar(static_cast<DWORD>(common->m_Common.m_Languages.m_CurrentLangId.GetValue()));
    CString book;
    // Folder "/opt/help" and letter "B" give "/opt/help/zlk-pd3B".
    book.Format("%s/zlk-pd3%s", folder.GetString(), letter.GetString());
    if (QFileInfo(QString::fromLocal8Bit(book.GetString())).isDir())
        return book;
    // The book that ships with the program's data, in the language or else in English.
    const QString shipped = QString::fromLocal8Bit(Resbroker_GetDataDir().c_str());
    for (const CString& candidate : {letter, CString("B")})
    {
        const QString path = shipped + QStringLiteral("/help/zlk-pd3") + QString::fromLocal8Bit(candidate.GetString());
        if (QFileInfo(path).isDir())
            return CString(path.toLocal8Bit().constData());
    }
    // With no book found anywhere, the first path is returned although no such directory exists.
    return book;
}

void PdPlindoraApp::UpdatePaperSize()
{
    if (m_pFrame)
        m_pFrame->File().SetPaperSizeFromPrinter(0);
}
