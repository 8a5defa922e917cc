// PdNetworkInfo: the IP address text and the process id stamp of a controller address.
#include "Sysbase/PdNetworkInfo.h"

#include <unistd.h>

void PdNetworkInfo::SetIPAddress(DWORD address)
{
    m_Info.m_sTCPIPInfo.m_lIPAddress = address;
    m_strIPAddress.Format("%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF,
                          (address >> 24) & 0xFF);
}

DWORD PdNetworkInfo::CurrentProcessId()
{
    static const DWORD s_processId = static_cast<DWORD>(getpid());
    return s_processId;
}
