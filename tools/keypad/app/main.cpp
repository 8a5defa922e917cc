// Padwright: the keypad editor program.
#include "CPanelApp.h"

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
    if (!app.InitInstance(files))
        return 1;
    const int nResult = QApplication::exec();
    app.ExitInstance();
    return nResult;
}
