// The executive's global definitions: the status filter every exported function ends with.
#include <Execgate/ExecStatus.h>

long FilterStatus(const long& status)
{
    if (!IsInternalStatus(status))
        return status;
    ThrowStatusCode(status, EXEC_FILTER_LINE, EXEC_FILTER_FILE);
}
