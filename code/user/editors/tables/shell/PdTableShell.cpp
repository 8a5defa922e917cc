// The table editors' way to the main program, and the password record that wipes itself.
#include <TableEditors/shell/PdTableShell.h>

bool PdPasswordRecord::IsClear() const
{
    for (const BYTE b : m_bytes)
        if (b != 0)
            return false;
    return true;
}

void PdPasswordRecord::Clear()
{
    // Written through a volatile pointer so that the wipe is not optimised away.
    volatile BYTE* pBytes = m_bytes;
    for (int i = 0; i < PD_PASSWORD_RECORD_SIZE; ++i)
        pBytes[i] = 0;
}

namespace
{
IPdTableShell* g_pTableShellInstalled = nullptr;
}

IPdTableShell& PdGetTableShell()
{
    static IPdTableShell s_quiet;
    return g_pTableShellInstalled != nullptr ? *g_pTableShellInstalled : s_quiet;
}

void PdSetTableShell(IPdTableShell* pShell)
{
    g_pTableShellInstalled = pShell;
}
