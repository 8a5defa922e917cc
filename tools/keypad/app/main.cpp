// Padwright: the keypad editor program.
#include "CPanelApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Padwright"));
    CPanelApp app;
    if (!app.InitInstance())
        return 1;
    const int nResult = QApplication::exec();
    app.ExitInstance();
    return nResult;
}
