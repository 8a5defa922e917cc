// Tracepanel: sets the trace levels and outputs of the device layer's drivers and tools.
#include <tracepanel/CTracePanelDlg.h>

#include <texts/Resbroker.h>
#include <trace/TraceClient.h>
#include <ui/CWinApp.h>

#include <QDir>

int main(int argc, char** argv)
{
    CWinApp app(argc, argv);
    Resbroker_SetLanguage("en");
    trc_set_trace_id("QnDOSTCP");
    RegistryTraceService service;
    CTracePanelDlg dialog(service, QDir::currentPath().toLocal8Bit().toStdString());
    dialog.DoModal();
    return 0;
}
