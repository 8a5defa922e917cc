// The sheets' services: the program's own where it installed them, else the executive's.
#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecPrj.h>
#include <Ifaceset/object/EXString.h>
#include <ui/windows/CWinApp.h>

namespace
{

// Gives the sheets one place to report errors and ask for the run mode edit state. Each call looks
// in the single shared set of services, which starts empty, and uses the installed function or
// else the default built on the executive.
PdSheetServices& Installed()
{
    static PdSheetServices services;
    return services;
}

void DefaultReport(UINT nTextId, LONG status, UINT nFlags)
{
    AfxMessageBox(CString(EXString(static_cast<int>(status))), nFlags, PdSheetText(nTextId));
}

int DefaultRunModeEdit()
{
    int on = 0;
    const long status = PRJ_InRunModeEdit(&on);
    // This one code is tolerated like success and the value read is returned; other failures count
    // as off.
    if (status != 0 && static_cast<DWORD>(status) != 0xA00007DEu)
        return 0;
    return on;
}

} // namespace

CString PdSheetText(UINT nId)
{
    return CString(EXString(static_cast<int>(nId)));
}

const PdSheetServices& PdGetSheetServices()
{
    return Installed();
}

void PdSetSheetServices(const PdSheetServices& services)
{
    Installed() = services;
}

void PdSheetReportError(UINT nTextId, LONG status, UINT nFlags)
{
    const DWORD code = static_cast<DWORD>(status);
    // These four codes are dropped before either reporter sees them.
    if (code == 0xA00007D2u || code == 0xA00007D3u || code == 0xA00007DCu || code == 0xA00007DDu)
        return;
    if (const auto& report = Installed().reportError)
        report(nTextId, status, nFlags);
    else
        DefaultReport(nTextId, status, nFlags);
}

int PdSheetInRunModeEdit()
{
    if (const auto& ask = Installed().inRunModeEdit)
        return ask();
    return DefaultRunModeEdit();
}
