// The command line of the main program: print after open ("/p"), integrated start ("*"), a
// station to connect to ("+<number>" with an optional access-point name after it), or the
// path of a project or instruction library. The line is read as argument tokens, so a path
// that contains "/p", "*" or "+" is a path.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <vector>

class ZelSingleInstance;

struct PdCommandLineInfo
{
    WORD m_nIntegrated = 0;
    WORD m_nStation = 0;        // a station was named
    WORD m_nStationNumber = 2;
    CString m_strAccessPoint = "Plindora";
    int m_nPrint = 0;
    CString m_strPath;          // an existing file, in the letter case stored on disk; else empty
};

// Reads the arguments after the program name; always succeeds.
PdCommandLineInfo PdParseCommandLine(const std::vector<CString>& args);
// The path of an existing file named by `path`: as given when it exists, else the folder as
// given joined with the file name whose letter case differs only; empty when there is none.
CString PdExistingFilePath(const CString& path);
// 1 when this start must be refused (another instance holds the lock; text 4742 was shown),
// 0 when it may go on.
int PdCheckInstanceAllowed(ZelSingleInstance& instance);
