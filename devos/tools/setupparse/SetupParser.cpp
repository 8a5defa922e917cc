// The setup parser's commands.
#include <setupparse/SetupParser.h>

#include <trace/TraceClient.h>

#include <cctype>

int ParseSetupCommandLine(const std::string& commandLine, const std::function<int(int, int)>& installDriverFamily)
{
    int result = 0;
    const std::string separators = " -,\t\n";
    size_t consumed = 0;
    while (consumed < commandLine.size())
    {
        QN_TRACE(TRC_FM, "SSP", "WinMain: ", "iLenCmdProc=%zu iLenCmdLine=%zu ", consumed, commandLine.size());
        const size_t start = commandLine.find_first_not_of(separators, consumed);
        if (start == std::string::npos)
            break;
        const size_t end = commandLine.find_first_of(separators, start);
        consumed = end == std::string::npos ? commandLine.size() : end;
        const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(commandLine[start])));
        if (first == 'i')
        {
            QN_TRACE(TRC_FM, "SSP", "WinMain: ", "install QnSDD WDM Driver");
            const int installed = installDriverFamily ? installDriverFamily(0, 0) : -1;
            QN_TRACE(TRC_FE, "SSP", "WinMain: ", "UcorInstallQnSDDWdmDriver=%d", installed);
            result = 1;
        }
        else if (first == 'd')
        {
            // No removal step stands behind the command; it reports itself by its exit code.
            QN_TRACE(TRC_FM, "SSP", "WinMain: ", "deinstall QnSDD WDM Driver");
            result = 2;
        }
    }
    return result;
}
