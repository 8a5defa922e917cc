// What the connection server's windows reach of the server object beyond ICommZel: the
// windows it runs, a new server object, and the interface and modem line of the server that
// a connection dialog is opened for.
#pragma once

#include <LinkeightInterfaces/CommZelUserInterface.h>
#include <LinkeightInterfaces/ICommZel.h>
#include <Linkeight/IModemLine.h>

// Hands the windows to the server objects of this process; null takes them back.
void CommZelInstallUserInterface(const CommZelUserInterface* pInterface);
// A new server object of this process (its ICommZel, counted).
HRESULT CommZelCreateServer(ICommZel** ppComm);
// The interface and the modem line of the server a connection dialog runner is handed.
ICommZel* CommZelInterfaceOf(CCommZel* server);
IModemLine& CommZelModemLineOf(CCommZel* server);
