// The main frame's sheets: the System Block sheet and the services the sheets and wizards ask of
// the program.
#include <Plindora/MainFrm.h>

#include <Plindora/PdHelpers.h>

#include <Sheets/PdSheetServices.h>
#include <Sheets/SBSheet.h>

void CMainFrame::InstallSheetServices()
{
    PdSheetServices services;
    services.reportError = [](UINT nTextId, LONG status, UINT nFlags) { PdReportError(nTextId, status, nFlags); };
    services.inRunModeEdit = [] { return PdInRunModeEdit(); };
    services.refreshMain = [this] { RefreshAll(0); };
    PdSetSheetServices(services);
}

void CMainFrame::OnSystemBlock(int nInitialBlock)
{
    SBSheet sheet(nInitialBlock, 1);
    if (sheet.DoModal() == IDOK)
        RefreshTree();
}
