// The online interface of this process's transport objects.
#include "IOnlineGate.h"

#include <atomic>

namespace
{

// Without a device layer there is no online interface: nothing opens.
class CNoOnlineGate final : public IOnlineGate
{
public:
    LONG SCP_open(const char*) override { return -1; }
    LONG SCP_send(LONG, WORD, const BYTE*) override { return -1; }
    LONG SCP_receive(LONG, LONG, WORD*, WORD, BYTE*) override { return -1; }
    LONG SCP_close(LONG) override { return 0; }
    LONG SCP_get_errno() override { return 0; }
};

CNoOnlineGate g_noGate;
std::atomic<IOnlineGate*> g_gate{nullptr};

} // namespace

IOnlineGate* CurrentOnlineGate()
{
    IOnlineGate* gate = g_gate.load();
    return gate != nullptr ? gate : &g_noGate;
}

void SetCurrentOnlineGate(IOnlineGate* gate)
{
    g_gate.store(gate);
}
