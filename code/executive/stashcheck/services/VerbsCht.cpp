// The status-chart verbs.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Cht.def>
#include "VerbBodiesEnd.h"

#include "VerbOperand.h"

long PdRetrieve::SRV_CHT_IsPasteAvailable(BOOL& bAvailable)
{
    bAvailable = FALSE;
    return SRV_E_NOT_AVAILABLE;
}
