// Tracepanel: sets the trace levels and outputs of the device layer's drivers and tools.
#include <tracepanel/CTracePanelDlg.h>

#include <texts/Resbroker.h>
#include <trace/TraceClient.h>
#include <ui/CWinApp.h>

#include <QDir>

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

int main(int argc, char** argv)
{
    CWinApp app(argc, argv);
    Resbroker_SetLanguage("en");
    CTracePanelApp panel;
    panel.InitInstance();
    return 0;
}
