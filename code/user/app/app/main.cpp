// The main program Plindora: answers --help and --version, refuses an unknown option and a start
// without a display, then runs the application. Qt's standard options (-style, -platform,
// -display, ...) go to Qt, which reads them from the arguments the application object is given;
// the program reads its own options and files from the rest.
#include <Plindora/app/PdCommandLine.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <ui/windows/ZelDisplay.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    const ZelQtCommandLine commandLine = ZelSplitQtOptions(argc, argv);
    std::vector<CString> args;
    for (const std::string& arg : commandLine.own)
        args.emplace_back(arg.c_str());
    CString unknown;
    switch (PdReadStartOption(args, &unknown))
    {
    case PdStartOption::Help:
        std::printf("%s\n", PdUsageText().GetString());
        return 0;
    case PdStartOption::Version:
        std::printf("%s\n", PdVersionText().GetString());
        return 0;
    case PdStartOption::Unknown:
    {
        CString text;
        text.Format(PdLoadText(19207).GetString(), unknown.GetString());
        std::fprintf(stderr, "%s\n", text.GetString());
        return PD_USAGE_EXIT_CODE;
    }
    case PdStartOption::Run:
        break;
    }
    if (!ZelHasGraphicalDisplay(commandLine))
    {
        std::fprintf(stderr, "%s\n", PdLoadText(19204).GetString());
        return 2;
    }
    PdPlindoraApp app(argc, argv, std::move(args));
    return app.Run();
}
