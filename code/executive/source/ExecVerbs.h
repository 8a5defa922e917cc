// The executive's view of the service layer: one interface per service object, generated
// from the service layer's verb tables (one virtual member per row), so that every flat
// function reaches g_Store and g_Retrieve through them and can be tested against a fake.
// Private to the executive: its callers see the flat functions and their types alone.
#pragma once

#include <Execgate/ExecTypes.h>
#include <Stashcheck/PdServiceTypes.h>

#include <type_traits>

// The edits of g_Store (class PdStore), one member per verb row.
class IPdStoreVerbs
{
public:
    virtual ~IPdStoreVerbs() = default;

#define EXEC_ROW_IN_Store(Ret, Name, Params) virtual Ret Name Params = 0;
#define EXEC_ROW_IN_Retrieve(Ret, Name, Params)
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#define SRV_OWN(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#define EXEC_PENDING(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#include <Stashcheck/verbs/AllVerbs.h>
#include "verbs/Pending.def"
#undef EXEC_PENDING
#undef SRV_OWN
#undef SRV_FWD
#undef EXEC_ROW_IN_Retrieve
#undef EXEC_ROW_IN_Store
};

// The queries of g_Retrieve (class PdRetrieve), one member per verb row.
class IPdRetrieveVerbs
{
public:
    virtual ~IPdRetrieveVerbs() = default;

#define EXEC_ROW_IN_Store(Ret, Name, Params)
#define EXEC_ROW_IN_Retrieve(Ret, Name, Params) virtual Ret Name Params = 0;
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#define SRV_OWN(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#define EXEC_PENDING(Cls, Ret, Name, Params, Args) EXEC_ROW_IN_##Cls(Ret, Name, Params)
#include <Stashcheck/verbs/AllVerbs.h>
#include "verbs/Pending.def"
#undef EXEC_PENDING
#undef SRV_OWN
#undef SRV_FWD
#undef EXEC_ROW_IN_Retrieve
#undef EXEC_ROW_IN_Store
};

// The few things the executive asks of the main program's window system: the mouse cursor
// around a long request. The program installs its own; without one the calls do nothing.
using EXEC_CURSOR = void*;
class IExecShell
{
public:
    virtual ~IExecShell() = default;
    virtual EXEC_CURSOR GetCursor() = 0;
    virtual void SetCursor(EXEC_CURSOR cursor) = 0;
};

// The objects every flat function calls. By default the adapters over g_Store and g_Retrieve
// and a shell that does nothing.
IPdStoreVerbs& ExecStore();
IPdRetrieveVerbs& ExecRetrieve();
IExecShell& ExecShell();

// The main program hands in its shell once at start (null: back to the one that does nothing).
void ExecSetShell(IExecShell* shell);

// Puts other verb objects (fakes) in place for its own lifetime; null keeps the current one.
// Not nested across threads: the executive belongs to the user-interface thread.
class ExecVerbsOverride final
{
public:
    ExecVerbsOverride(IPdStoreVerbs* store, IPdRetrieveVerbs* retrieve, IExecShell* shell = nullptr);
    ~ExecVerbsOverride();
    ExecVerbsOverride(const ExecVerbsOverride&) = delete;
    ExecVerbsOverride& operator=(const ExecVerbsOverride&) = delete;

private:
    IPdStoreVerbs* m_pStore;
    IPdRetrieveVerbs* m_pRetrieve;
    IExecShell* m_pShell;
};

// The answer of a verb that is not there: EXEC_VERB_NOT_SERVED for a status, an empty value
// for anything else.
template <class Ret> Ret ExecVerbAnswer(long status)
{
    if constexpr (std::is_void_v<Ret>)
        return;
    else if constexpr (std::is_integral_v<Ret>)
        return static_cast<Ret>(status);
    else
        return Ret{};
}
