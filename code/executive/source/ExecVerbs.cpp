// The adapters from the executive's verb interfaces to the service objects, and the hook
// through which tests put fakes in their place.
#include "ExecVerbs.h"

#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

namespace
{
class StoreAdapter final : public IPdStoreVerbs
{
public:
#define EXEC_ROW_IN_Store(Ret, Name, Params, Args)                                                                     \
    Ret Name Params override                                                                                           \
    {                                                                                                                  \
        return g_Store.Name Args;                                                                                      \
    }
#define EXEC_PENDING_IN_Store(Ret, Name, Params)                                                                       \
    Ret Name Params override                                                                                           \
    {                                                                                                                  \
        return ExecVerbAnswer<Ret>(EXEC_VERB_NOT_SERVED);                                                              \
    }
#define EXEC_ROW_IN_Retrieve(Ret, Name, Params, Args)
#define EXEC_PENDING_IN_Retrieve(Ret, Name, Params)
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) EXEC_ROW_IN_##Cls(Ret, Name, Params, Args)
#define SRV_OWN(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params, Args)
#define EXEC_PENDING(Cls, Ret, Name, Params, Args) EXEC_PENDING_IN_##Cls(Ret, Name, Params)
#include <Stashcheck/verbs/AllVerbs.h>
#include "verbs/Pending.def"
#undef EXEC_PENDING
#undef SRV_OWN
#undef SRV_FWD
#undef EXEC_PENDING_IN_Retrieve
#undef EXEC_ROW_IN_Retrieve
#undef EXEC_PENDING_IN_Store
#undef EXEC_ROW_IN_Store
};

class RetrieveAdapter final : public IPdRetrieveVerbs
{
public:
#define EXEC_ROW_IN_Retrieve(Ret, Name, Params, Args)                                                                  \
    Ret Name Params override                                                                                           \
    {                                                                                                                  \
        return g_Retrieve.Name Args;                                                                                   \
    }
#define EXEC_PENDING_IN_Retrieve(Ret, Name, Params)                                                                    \
    Ret Name Params override                                                                                           \
    {                                                                                                                  \
        return ExecVerbAnswer<Ret>(EXEC_VERB_NOT_SERVED);                                                              \
    }
#define EXEC_ROW_IN_Store(Ret, Name, Params, Args)
#define EXEC_PENDING_IN_Store(Ret, Name, Params)
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) EXEC_ROW_IN_##Cls(Ret, Name, Params, Args)
#define SRV_OWN(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params, Args)
#define EXEC_PENDING(Cls, Ret, Name, Params, Args) EXEC_PENDING_IN_##Cls(Ret, Name, Params)
#include <Stashcheck/verbs/AllVerbs.h>
#include "verbs/Pending.def"
#undef EXEC_PENDING
#undef SRV_OWN
#undef SRV_FWD
#undef EXEC_PENDING_IN_Store
#undef EXEC_ROW_IN_Store
#undef EXEC_PENDING_IN_Retrieve
#undef EXEC_ROW_IN_Retrieve
};

class QuietShell final : public IExecShell
{
public:
    EXEC_CURSOR GetCursor() override { return nullptr; }
    void SetCursor(EXEC_CURSOR) override {}
};

StoreAdapter s_storeAdapter;
RetrieveAdapter s_retrieveAdapter;
QuietShell s_quietShell;

IPdStoreVerbs* s_pStore = &s_storeAdapter;
IPdRetrieveVerbs* s_pRetrieve = &s_retrieveAdapter;
IExecShell* s_pShell = &s_quietShell;
} // namespace

IPdStoreVerbs& ExecStore()
{
    return *s_pStore;
}
IPdRetrieveVerbs& ExecRetrieve()
{
    return *s_pRetrieve;
}
IExecShell& ExecShell()
{
    return *s_pShell;
}

void ExecSetShell(IExecShell* shell)
{
    s_pShell = shell ? shell : &s_quietShell;
}

ExecVerbsOverride::ExecVerbsOverride(IPdStoreVerbs* store, IPdRetrieveVerbs* retrieve, IExecShell* shell)
    : m_pStore(s_pStore), m_pRetrieve(s_pRetrieve), m_pShell(s_pShell)
{
    if (store)
        s_pStore = store;
    if (retrieve)
        s_pRetrieve = retrieve;
    if (shell)
        s_pShell = shell;
}

ExecVerbsOverride::~ExecVerbsOverride()
{
    s_pStore = m_pStore;
    s_pRetrieve = m_pRetrieve;
    s_pShell = m_pShell;
}
