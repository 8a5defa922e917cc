// PadwrightCommandLine: option tokens and the texts they print.
#include "PadwrightCommandLine.h"

#include "PadwrightTexts.h"

#include <sys/stat.h>

namespace
{

// Reads the start arguments twice over: once for the option that decides how the program starts,
// once for the files to open. Both passes share IsOption, by which a lone "-" or a token naming a
// regular file is no option. Nothing is stored between them.
bool IsRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsOption(const std::string& token)
{
    return token.size() > 1 && token[0] == '-' && !IsRegularFile(token);
}

} // namespace

PwStartOption PwReadStartOption(const std::vector<std::string>& args, std::string* pUnknown)
{
    for (const std::string& token : args)
    {
        if (token == "--")
            break;
        // Tokens are taken in order and the first option decides: "-x --help" gives Unknown, not
        // Help.
        if (token == "--help" || token == "-h")
            return PwStartOption::Help;
        if (token == "--version")
            return PwStartOption::Version;
        if (IsOption(token))
        {
            if (pUnknown)
                *pUnknown = token;
            return PwStartOption::Unknown;
        }
    }
    return PwStartOption::Run;
}

std::vector<std::string> PwStartFiles(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    bool bFilesOnly = false;
    for (const std::string& token : args)
    {
        // Only the first "--" is a separator; a second one is taken as a file name.
        if (!bFilesOnly && token == "--")
        {
            bFilesOnly = true;
            continue;
        }
        if (token.empty() || (!bFilesOnly && IsOption(token)))
            continue;
        files.push_back(token);
    }
    return files;
}

std::string PwUsageText()
{
    return PwText(601).toStdString();
}

std::string PwVersionText()
{
    return std::string("Padwright ") + kPadwrightVersion;
}
