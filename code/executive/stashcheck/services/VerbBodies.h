// Included by an area's source file just before its table: every SRV_FWD row of the table
// becomes the member's body (its one expression, returned); SRV_OWN rows are written by hand
// in the same file. Usage:
//     #include "VerbBodies.h"
//     #include <Stashcheck/verbs/Pou.h>
//     #include "VerbBodiesEnd.h"
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#define SRV_FWD(Cls, Ret, Name, Params, Args, Call)                                                                    \
    Ret Pd##Cls::Name Params                                                                                           \
    {                                                                                                                  \
        return Call;                                                                                                   \
    }
#define SRV_OWN(Cls, Ret, Name, Params, Args)
