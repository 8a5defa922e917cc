// The connection server's windows as the program shows them.
#include <Plindora/PdCommDialogs.h>

#include <CommZelUi/CDvPCInterfaceDlg.h>
#include <CommZel/ICommZel.h>
#include <Datawarden/online/PdDialogMgr.h>
#include <Sysbase/project/PdComServers.h>

#include <ui/CWinApp.h>

#include <cstring>
#include <string>

namespace {

class PdProgramCommDialogs final : public IPdCommDialogs
{
public:
    // The connection server's own browser, where the server runs.
    HRESULT ShowIPAddressBrowser(sCOMMZel_NETWORK_INFO& chosen, LONG langId, DWORD helpContext,
                                 BOOL bShowSAPs) override
    {
        if (g_pIComm == nullptr)
            return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
        return g_pIComm->ShowIPAddressBrowser(&chosen, langId, static_cast<LONG>(helpContext), bShowSAPs);
    }

    // The interface setting of the program's access point. The program shows it (a connection
    // server in a host of its own may have no desktop); after OK the devices close and the
    // access point is set again, so that the next connection opens with the new settings.
    HRESULT RunDvPCInterface(LONG langId) override
    {
        sCOMMZel_AP_DATA access{};
        LONG status = g_DialogMgr.GetAccessPointData(access);
        if (status < 0)
            return status;
        const std::string name(access.m_szName, strnlen(access.m_szName, sizeof access.m_szName));
        if (name.empty())
            return eCOMMZel_ERROR_AP_NOT_PREVIOUSLY_SET;
        int connected = 0;
        if (g_DialogMgr.IsModemConnected(connected) >= 0 && connected)
            return eCOMMZel_ERROR_MODEM_DISCONNECT_FIRST;
        CDvPCInterfaceDlg dialog(CommZelLanguageOfLocale(langId), name, AfxGetMainWnd());
        if (dialog.DoModal() != IDOK)
            return S_OK;
        g_DialogMgr.CloseAllDevices(TRUE);
        status = g_DialogMgr.SetAccessPointByName(CString(name.c_str()));
        g_DialogMgr.ClearDeviceIdentitiesCache();
        return status;
    }
};

PdProgramCommDialogs g_programCommDialogs;

}  // namespace

void PdInstallCommDialogs() { PdDialogMgr::SetCommDialogs(&g_programCommDialogs); }

void PdRemoveCommDialogs() { PdDialogMgr::SetCommDialogs(nullptr); }
