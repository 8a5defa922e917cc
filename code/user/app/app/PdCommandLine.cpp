// Command-line tokens, the options answered before any window and the single-instance test.
#include <Plindora/app/PdCommandLine.h>

#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdInstanceChannel.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/windows/ZelSingleInstance.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace
{

bool IsRegularFile(const CString& path)
{
    struct stat info
    {
    };
    return stat(path.GetString(), &info) == 0 && S_ISREG(info.st_mode);
}

// "+3" gives 3; "+" alone or "+x" gives -1 (not a station token).
bool IsNumber(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

} // namespace

CString PdExistingFilePath(const CString& path)
{
    if (path.IsEmpty())
        return CString();
    if (IsRegularFile(path))
        return path;
    const int slash = path.ReverseFind('/');
    const CString folder = slash >= 0 ? path.Left(slash + 1) : CString();
    const CString name = slash >= 0 ? path.Mid(slash + 1) : path;
    if (name.IsEmpty())
        return CString();
    DIR* dir = opendir(folder.IsEmpty() ? "." : folder.GetString());
    if (!dir)
        return CString();
    CString found;
    while (dirent* entry = readdir(dir))
    {
        if (strcasecmp(entry->d_name, name.GetString()) == 0 && IsRegularFile(folder + entry->d_name))
        {
            found = folder + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

PdStartOption PdReadStartOption(const std::vector<CString>& args, CString* pUnknown)
{
    for (const CString& token : args)
    {
        if (token == "--")
            break;
        if (token == "--help" || token == "-h")
            return PdStartOption::Help;
        if (token == "--version")
            return PdStartOption::Version;
        // "-" alone and a file whose name starts with "-" are no options.
        if (token.GetLength() > 1 && token[0] == '-' && PdExistingFilePath(token).IsEmpty())
        {
            if (pUnknown)
                *pUnknown = token;
            return PdStartOption::Unknown;
        }
    }
    return PdStartOption::Run;
}

CString PdUsageText()
{
    return PdLoadText(19205);
}

CString PdVersionText()
{
    return CString("Plindora ") + PD_PROGRAM_VERSION;
}

CString PdAbsolutePath(const CString& path)
{
    char resolved[PATH_MAX];
    if (path.IsEmpty() || !realpath(path.GetString(), resolved))
        return path;
    return CString(resolved);
}

PdCommandLineInfo PdParseCommandLine(const std::vector<CString>& args)
{
    PdCommandLineInfo info;
    bool accessPointGiven = false;
    bool pathsOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        CString token = args[i];
        if (pathsOnly || token == "--")
        {
            if (!pathsOnly)
            {
                pathsOnly = true;
                continue;
            }
            if (info.m_strPath.IsEmpty() && info.m_strMissingPath.IsEmpty())
            {
                info.m_strPath = PdExistingFilePath(token);
                if (info.m_strPath.IsEmpty())
                    info.m_strMissingPath = token;
            }
            continue;
        }
        if (token.IsEmpty())
            continue;
        if (token == "/p")
        {
            info.m_nPrint = 1;
            continue;
        }
        // "*" alone, or directly before a station ("*+3").
        if (token == "*" || (token.GetLength() > 1 && token[0] == '*' && token[1] == '+'))
        {
            info.m_nIntegrated = 1;
            if (!accessPointGiven)
                info.m_strAccessPoint = "QnONLINE";
            token = token.Mid(1);
            if (token.IsEmpty())
                continue;
        }
        if (token[0] == '+')
        {
            CString number = token.Mid(1);
            if (number.IsEmpty() && i + 1 < args.size() && IsNumber(args[i + 1]))
                number = args[++i];
            if (IsNumber(number))
            {
                info.m_nStation = 1;
                info.m_nStationNumber = static_cast<WORD>(std::atoi(number.GetString()));
                // The next token, when it is no switch, names the access point.
                if (i + 1 < args.size() && args[i + 1] != "/p" && args[i + 1] != "*")
                {
                    CString name = args[++i];
                    name.Trim();
                    if (!name.IsEmpty())
                    {
                        info.m_strAccessPoint = name.Left(63);
                        accessPointGiven = true;
                    }
                }
                continue;
            }
        }
        if (info.m_strPath.IsEmpty() && info.m_strMissingPath.IsEmpty())
        {
            CString path = token;
            path.TrimRight();
            info.m_strPath = PdExistingFilePath(path);
            if (info.m_strPath.IsEmpty() && !path.IsEmpty())
                info.m_strMissingPath = path;
        }
    }
    return info;
}

int PdCheckInstanceAllowed(ZelSingleInstance& instance)
{
    if (instance.Acquire())
        return 0;
    AfxMessageBox(PdLoadText(4742), MB_OK | MB_ICONERROR, PdLoadText(IDS_PD_GENERAL));
    return 1;
}

int PdCheckInstanceAllowed(ZelSingleInstance& instance, const PdInstanceChannel& channel, const PdCommandLineInfo& info,
                           int* pExitCode, int timeoutMs)
{
    *pExitCode = 0;
    if (instance.Acquire())
        return 0;
    // The running program shows a missing file itself, where the user works; this start says
    // it on its terminal and ends as refused.
    const CString named = info.m_strPath.IsEmpty() ? info.m_strMissingPath : PdAbsolutePath(info.m_strPath);
    if (!info.m_strMissingPath.IsEmpty())
    {
        CString text;
        text.Format(PdLoadText(19206).GetString(), info.m_strMissingPath.GetString());
        std::fprintf(stderr, "%s\n", text.GetString());
    }
    if (channel.HandOver(named, timeoutMs))
    {
        *pExitCode = info.m_strMissingPath.IsEmpty() ? 0 : PD_REFUSED_EXIT_CODE;
        return 1;
    }
    AfxMessageBox(PdLoadText(4742), MB_OK | MB_ICONERROR, PdLoadText(IDS_PD_GENERAL));
    *pExitCode = PD_REFUSED_EXIT_CODE;
    return 1;
}
