// PdRetrieve: the queries of the user interface and the requests that read or write whole
// files (open, save, verify, export). One member per verb; the verbs are listed in the tables
// of Stashcheck/verbs (one row each) and declared here from them.
#pragma once

#include <Stashcheck/PdFindReplace.h>
#include <Stashcheck/PdServiceTypes.h>

class PdLocal;

class PdRetrieve
{
public:
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) SRV_DECLARE_IN_##Cls(Ret, Name, Params)
#define SRV_OWN(Cls, Ret, Name, Params, Args) SRV_DECLARE_IN_##Cls(Ret, Name, Params)
#define SRV_DECLARE_IN_Store(Ret, Name, Params)
#define SRV_DECLARE_IN_Retrieve(Ret, Name, Params) Ret Name Params;
#include <Stashcheck/verbs/AllVerbs.h>
#undef SRV_DECLARE_IN_Retrieve
#undef SRV_DECLARE_IN_Store
#undef SRV_OWN
#undef SRV_FWD

    // The find engine: the find verbs forward to it.
    PdFindReplace m_FindReplace;

protected:
    // The display record of a local variable, for the rows of the local variable table.
    static void SRV_VAR_LocalToElement(const PdLocal& local, VAR_ELEMENT& element);
};

extern PdRetrieve g_Retrieve;
