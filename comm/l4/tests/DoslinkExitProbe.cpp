// A program that uses the device-layer transport as the connection server does: it loads the
// transport's server library through the class registry, opens the softbus access point (the
// logical device that the softbus driver configures when nothing is configured), closes it
// again and returns from main with the drivers that the open started still running. It prints
// the results of the open and the close; the process must then end by itself.
#include <LinksevenInterfaces/ICommZelL4.h>

#include <com/ClassRegistry.h>
#include <com/ComPtr.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2 || ZelRegisterServerLibrary(argv[1]) != S_OK)
    {
        std::puts("no transport library");
        return 2;
    }
    CComPtr<ICommZelL4> link;
    if (link.CoCreateInstance(CLSID_QnDOS) != S_OK)
    {
        std::puts("no transport");
        return 2;
    }
    sCOMMZel_AP_DATA record{};
    std::strcpy(record.m_szName, "SOFTBUS");
    record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_SulvicCARD;
    record.m_eProtocol = eCOMMZel_PROTOCOL_DPT;
    record.m_nLocalAddr = 0;
    const HRESULT opened = link->SCP_Open(&record);
    const HRESULT closed = link->SCP_Close();
    std::printf("open 0x%08X close 0x%08X\n", static_cast<unsigned>(opened), static_cast<unsigned>(closed));
    std::fflush(stdout);
    return 0;
}
