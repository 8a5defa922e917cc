// The system verbs.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Sys.def>
#include "VerbBodiesEnd.h"

namespace
{
// The display formats the status views offer.
constexpr unsigned short kDisplayFormatCount = 9;
} // namespace

long PdRetrieve::SRV_SYS_GetNumFormatTypes(unsigned short* count)
{
    *count = kDisplayFormatCount;
    return 0;
}
