// The server object as its windows reach it (Linkeight/CommZelServer.h).
#include <Linkeight/CommZelServer.h>

#include "CCommZel.h"

void CommZelInstallUserInterface(const CommZelUserInterface* pInterface)
{
    if (pInterface == nullptr)
    {
        CCommZel::SetModemDialogs(nullptr, nullptr);
        CCommZel::SetIPAddressBrowser(nullptr);
        return;
    }
    CCommZel::SetModemDialogs(pInterface->sheet, pInterface->dialog);
    CCommZel::IPAddressBrowserRunner runner;
    if (pInterface->browser)
        runner = [browser = pInterface->browser](LONG locale, LONG helpContext, bool showSAPs,
                                                 CCommZel::IPAddressChoice* choice)
        { return browser(locale, helpContext, showSAPs, &choice->ipAddress, &choice->localTsap, &choice->remoteTsap); };
    CCommZel::SetIPAddressBrowser(runner);
}

HRESULT CommZelCreateServer(ICommZel** ppComm)
{
    return ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(ppComm));
}

ICommZel* CommZelInterfaceOf(CCommZel* server)
{
    return static_cast<ICommZel*>(server);
}

IModemLine& CommZelModemLineOf(CCommZel* server)
{
    return server->ModemLine();
}
