// The connection server's windows as the program shows them.
#include <Plindora/services/PdCommDialogs.h>

#include <CommZelUi/CDvPCInterfaceDlg.h>
#include <LinkeightInterfaces/ICommZel.h>
#include <Execgate/ExecCom.h>

#include <ui/windows/CWinApp.h>

#include <string>

namespace
{

class PdProgramCommDialogs final : public IPdCommDialogs
{
public:
    // The connection server's own browser, where the server runs.
    HRESULT ShowIPAddressBrowser(ICommZel* pServer, sCOMMZel_NETWORK_INFO& chosen, LONG langId, DWORD helpContext,
                                 BOOL bShowSAPs) override
    {
        if (pServer == nullptr)
            return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
        return pServer->ShowIPAddressBrowser(&chosen, langId, static_cast<LONG>(helpContext), bShowSAPs);
    }

    // The interface setting of the program's access point. The program shows it (a connection
    // server in a host of its own may have no desktop).
    HRESULT RunDvPCInterface(LONG langId, const std::string& accessPoint) override
    {
        CDvPCInterfaceDlg dialog(CommZelLanguageOfLocale(langId), accessPoint, AfxGetMainWnd());
        return dialog.DoModal() == IDOK ? S_OK : S_FALSE;
    }
};

PdProgramCommDialogs g_programCommDialogs;

} // namespace

void PdInstallCommDialogs()
{
    COM_SetCommDialogs(&g_programCommDialogs);
}

void PdRemoveCommDialogs()
{
    COM_SetCommDialogs(nullptr);
}
