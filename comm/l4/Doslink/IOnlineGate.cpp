// The online interface of this process's transport objects.
#include "IOnlineGate.h"

#include <atomic>

namespace
{

// Without a device layer there is no online interface: nothing opens.
class CNoOnlineGate final : public IOnlineGate
{
public:
    LONG Open(const char*) override { return -1; }
    LONG Send(LONG, WORD, const BYTE*) override { return -1; }
    LONG Receive(LONG, LONG, WORD*, WORD, BYTE*) override { return -1; }
    LONG Close(LONG) override { return 0; }
    LONG LastError() override { return 0; }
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
