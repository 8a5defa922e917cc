// Tracepanel: sets the trace levels and outputs of the device layer's drivers and tools.
#include <tracepanel/CTracePanelDlg.h>

#include <texts/Resbroker.h>
#include <trace/TraceClient.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/ZelDisplay.h>

#include <QDir>

#include <cstdio>
#include <string>

// The application: runs the main dialog modally and ends when it closes.
class CTracePanelApp final
{
public:
    BOOL InitInstance()
    {
        trc_set_trace_id("QnDOSTCP");
        RegistryTraceService service;
        CTracePanelDlg dialog(service, QDir::currentPath().toLocal8Bit().toStdString());
        dialog.DoModal();
        return FALSE;
    }
};

// --help and --version are answered on the terminal before any window, as every program of the
// system does; the panel takes no other option of its own. Qt's standard options (-style,
// -platform, -display, ...) go to Qt, which reads them from the arguments the application object
// is given.
int main(int argc, char** argv)
{
    for (const std::string& arg : ZelSplitQtOptions(argc, argv).own)
    {
        if (arg == "--help" || arg == "-h")
        {
            std::fputs("usage: Tracepanel [--help | --version]\n"
                       "Sets the trace levels and outputs of the device layer's drivers and tools.\n",
                       stdout);
            return 0;
        }
        if (arg == "--version")
        {
            std::printf("Tracepanel %s\n", ZEL_PRODUCT_VERSION);
            return 0;
        }
        std::fprintf(stderr, "Tracepanel: unknown option %s (Tracepanel --help lists the options)\n", arg.c_str());
        return 2;
    }
    CWinApp app(argc, argv);
    Resbroker_SetLanguage("en");
    CTracePanelApp panel;
    panel.InitInstance();
    return 0;
}
