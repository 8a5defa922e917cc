// Fuzz target: the setup parser's command line as a setup script writes it. The result is the
// last command's (1 install, 2 deinstall, 0 none), and the installation runs once for every
// install command and for nothing else.
#include <setupparse/SetupParser.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string commandLine(reinterpret_cast<const char*>(data), size);
    int installs = 0;
    const int result = ParseSetupCommandLine(commandLine,
                                             [&installs](int, int)
                                             {
                                                 ++installs;
                                                 return 0;
                                             });
    // The same reading, done plainly: tokens between the separators, first letters counted.
    const std::string separators = " -,\t\n";
    int expected = 0;
    int expectedInstalls = 0;
    bool inToken = false;
    for (const char c : commandLine)
    {
        const bool separator = separators.find(c) != std::string::npos;
        if (!separator && !inToken)
        {
            const int first = std::tolower(static_cast<unsigned char>(c));
            if (first == 'i')
                expected = 1, ++expectedInstalls;
            else if (first == 'd')
                expected = 2;
        }
        inToken = !separator;
    }
    if (result != expected || installs != expectedInstalls)
        std::abort();
    return 0;
}
