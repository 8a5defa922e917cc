// The TCP/IP transport for the tests of the up/down run against a controller on the loopback
// address. Apart from the other tests: the transport's status codes and the connection
// server's are declared in headers of their own that one file cannot both include.
#include "CTcpip.h"

HRESULT CreateTcpTransportForTests(ICommZelL4** transport)
{
    auto* link = new CTcpip();
    return link->QueryInterface(ICommZelL4::iid, reinterpret_cast<void**>(transport));
}
