// The SYS_ functions: raw forwards to the system verbs.
#include <Execgate/ExecSys.h>

long SYS_SetMnemonic(MNEMONIC_SET set) { return ExecStore().SRV_SYS_SetMnemonic(set); }

long SYS_GetNumFormatTypes(unsigned short* count)
{
    if (!count)
        return EXEC_NULL_ARGUMENT;
    return ExecRetrieve().SRV_SYS_GetNumFormatTypes(count);
}

long SYS_SetMainWindowHandle(void* window) { return ExecStore().SRV_SYS_SetMainWindowHandle(window); }
