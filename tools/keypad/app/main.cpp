// Padwright: the keypad editor program. Answers --help and --version and refuses an unknown
// option or a start without a display before any window is made, then runs the editor. Qt's
// standard options (-style, -platform, -display, ...) go to Qt, which reads them from the
// arguments the application object is given; the editor reads its own from the rest.
#include "CPanelApp.h"
#include "PadwrightCommandLine.h"
#include "PadwrightInstance.h"
#include "PadwrightTexts.h"

#include <ui/windows/ZelDisplay.h>

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    const ZelQtCommandLine commandLine = ZelSplitQtOptions(argc, argv);
    const std::vector<std::string>& args = commandLine.own;
    std::string unknown;
    switch (PwReadStartOption(args, &unknown))
    {
    case PwStartOption::Help:
        std::printf("%s\n", PwUsageText().c_str());
        return 0;
    case PwStartOption::Version:
        std::printf("%s\n", PwVersionText().c_str());
        return 0;
    case PwStartOption::Unknown:
        std::fprintf(stderr, "%s\n",
                     PwText(602).arg(QString::fromLocal8Bit(unknown.c_str())).toLocal8Bit().constData());
        return kPwUsageExitCode;
    case PwStartOption::Run:
        break;
    }
    if (!ZelHasGraphicalDisplay(commandLine))
    {
        std::fprintf(stderr, "%s\n", PwText(603).toLocal8Bit().constData());
        return kPwUsageExitCode;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Padwright"));
    // Docks and task bars match the window to its launcher by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("zelkor-padwright"));
    // A keypad file named on the command line is opened at once.
    QStringList files;
    for (const std::string& file : PwStartFiles(args))
        files.push_back(QString::fromLocal8Bit(file.c_str()));
    CPanelApp app;
    // One editor per user: a second start hands its file to the running one, which comes to the
    // front and opens it; the second start then ends.
    PadwrightInstance instance;
    const bool bOnly = instance.Acquire([&app](const QString& file) { app.OnAnotherStart(file); });
    if (!bOnly)
    {
        const QString file = files.isEmpty() ? QString() : QFileInfo(files.front()).absoluteFilePath();
        return instance.ActivateRunning(file) ? 0 : 1;
    }
    if (!app.InitInstance(files))
        return 1;
    const int nResult = QApplication::exec();
    app.ExitInstance();
    return nResult;
}
