// Padwright: the keypad editor program.
#include "CMainFrame.h"
#include "CPanelApp.h"
#include "PadwrightInstance.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Padwright"));
    // A keypad file named on the command line is opened at once.
    QStringList files;
    for (const QString& argument : QApplication::arguments().mid(1))
        if (!argument.startsWith(QLatin1Char('-')))
            files.push_back(argument);
    CPanelApp app;
    // One editor per user: a second start brings the running one to the front and ends.
    PadwrightInstance instance;
    const bool bOnly = instance.Acquire(
        [&app]
        {
            if (CMainFrame* pFrame = app.Frame())
            {
                pFrame->showNormal();
                pFrame->raise();
                pFrame->activateWindow();
            }
        });
    if (!bOnly)
    {
        instance.ActivateRunning();
        return 1;
    }
    if (!app.InitInstance(files))
        return 1;
    const int nResult = QApplication::exec();
    app.ExitInstance();
    return nResult;
}
