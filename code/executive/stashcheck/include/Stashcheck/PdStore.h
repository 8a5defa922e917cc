// PdStore: the requests of the user interface that change the project. One member per verb;
// the verbs are listed in the tables of Stashcheck/verbs (one row each) and declared here
// from them.
#pragma once

#include <Stashcheck/PdServiceTypes.h>

class PdStore
{
public:
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call) SRV_DECLARE_IN_##Cls(Ret, Name, Params)
#define SRV_OWN(Cls, Ret, Name, Params, Args) SRV_DECLARE_IN_##Cls(Ret, Name, Params)
#define SRV_DECLARE_IN_Store(Ret, Name, Params) Ret Name Params;
#define SRV_DECLARE_IN_Retrieve(Ret, Name, Params)
#include <Stashcheck/verbs/AllVerbs.def>
#undef SRV_DECLARE_IN_Retrieve
#undef SRV_DECLARE_IN_Store
#undef SRV_OWN
#undef SRV_FWD

    // The data-block text export sets this around rendering the data block's lines: a
    // symbolic operand is then written with its symbol's value.
    void SetExportFlag(bool on) { m_bExport = on; }

    // Read by the data-block text model: the clipboard text is tab-separated while set.
    bool m_bTabText = false;
    bool m_bExport = false;
};

extern PdStore g_Store;
