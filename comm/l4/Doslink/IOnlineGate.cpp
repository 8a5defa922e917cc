// The online interface of this process's transport objects.
#include "IOnlineGate.h"

#include <Onlinegate/Onlinegate.h>
#include <devoshost/DevosHost.h>

#include <atomic>

namespace
{

// The device operating system's own online interface library. Its drivers run in this
// process: the first open starts them (unless drivers are there already), and they stop when
// the process ends. When they cannot start, no access point opens.
class COnlinegateLibrary final : public IOnlineGate
{
public:
    LONG SCP_open(const char* accessPoint) override
    {
        DevosHostStart();
        return ::SCP_open(accessPoint);
    }
    LONG SCP_send(LONG handle, WORD length, const BYTE* block) override { return ::SCP_send(handle, length, block); }
    LONG SCP_receive(LONG handle, LONG timeout, WORD* received, WORD size, BYTE* buffer) override
    {
        return ::SCP_receive(handle, timeout, received, size, buffer);
    }
    LONG SCP_close(LONG handle) override { return ::SCP_close(handle); }
    LONG SCP_get_errno() override { return ::SCP_get_errno(); }
};

COnlinegateLibrary g_library;
std::atomic<IOnlineGate*> g_gate{nullptr};

} // namespace

IOnlineGate* CurrentOnlineGate()
{
    IOnlineGate* gate = g_gate.load();
    return gate != nullptr ? gate : &g_library;
}

void SetCurrentOnlineGate(IOnlineGate* gate)
{
    g_gate.store(gate);
}
