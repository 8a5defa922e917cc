// The command line of the main program: print after open ("/p"), integrated start ("*"), a
// station to connect to ("+<number>" with an optional access-point name after it), or the
// path of a project or instruction library. The line is read as argument tokens, so a path
// that contains "/p", "*" or "+" is a path. "--help" and "--version" are answered before any
// window; after "--" every token is a path.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <vector>

class ZelSingleInstance;

struct PdCommandLineInfo
{
    WORD m_nIntegrated = 0;
    WORD m_nStation = 0; // a station was named
    WORD m_nStationNumber = 2;
    CString m_strAccessPoint = "Plindora";
    int m_nPrint = 0;
    CString m_strPath;        // an existing file, in the letter case stored on disk; else empty
    CString m_strMissingPath; // the file named when it does not exist; else empty
};

// The exit code of a refused start (a second instance that no running one took, a missing
// file handed to the running one, an unknown option).
inline constexpr int PD_REFUSED_EXIT_CODE = 1;
inline constexpr int PD_USAGE_EXIT_CODE = 2;

// The program's version as its About box and settings show it.
inline constexpr char PD_PROGRAM_VERSION[] = "4.0.6.35";

// What a start asks before any window: its usage, its version, or an option it does not know
// (a token that starts with "-", names no existing file and comes before "--").
enum class PdStartOption
{
    Run,
    Help,
    Version,
    Unknown,
};
// The first of --help (-h), --version or an unknown option; *pUnknown names the unknown one.
PdStartOption PdReadStartOption(const std::vector<CString>& args, CString* pUnknown);
// The usage that --help prints (text 19205) and the line that --version prints.
CString PdUsageText();
CString PdVersionText();
// The absolute form of an existing file's path (a later start hands it to the running
// program, whose working folder is another); the path as given when it cannot be resolved.
CString PdAbsolutePath(const CString& path);

// Reads the arguments after the program name; always succeeds.
PdCommandLineInfo PdParseCommandLine(const std::vector<CString>& args);
// The path of an existing file named by `path`: as given when it exists, else the folder as
// given joined with the file name whose letter case differs only; empty when there is none.
CString PdExistingFilePath(const CString& path);
// 1 when this start must be refused (another instance holds the lock; text 4742 was shown),
// 0 when it may go on.
int PdCheckInstanceAllowed(ZelSingleInstance& instance);
// The same for a start with its command line: while another instance holds the lock, the
// file named (found or missing) is handed to it over `channel` and it comes to the front.
// Answers 0 when this start may go on; else 1 with *pExitCode 0 when the running program took
// the start, PD_REFUSED_EXIT_CODE when the file named is missing (said on standard error; the
// running program shows it) or when no running program answered (text 4742 is shown).
class PdInstanceChannel;
int PdCheckInstanceAllowed(ZelSingleInstance& instance, const PdInstanceChannel& channel, const PdCommandLineInfo& info,
                           int* pExitCode, int timeoutMs = 5000);
