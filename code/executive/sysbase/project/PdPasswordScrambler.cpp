// PdPasswordScrambler: the installed scrambler and the password bytes units and blocks hold.
#include "Sysbase/project/PdPasswordScrambler.h"

#include <Ifaceset/object/StatusCode.h>

#include <algorithm>
#include <atomic>

namespace
{
// Atomic, so the function can be installed on one thread while another fetches it.
std::atomic<PdPasswordScrambleFn> g_pfnScrambler{nullptr};
} // namespace

void PdSetPasswordScrambler(PdPasswordScrambleFn pfn)
{
    g_pfnScrambler.store(pfn);
}

PdPasswordScrambleFn PdGetPasswordScrambler()
{
    return g_pfnScrambler.load();
}

CByteArray PdHeldBlockPassword(const CByteArray& held, const CByteArray& given, Pd_PROTECTION newLevel)
{
    CByteArray result;
    // The same bytes as those held mean that the password was handed back unchanged. It is already
    // scrambled, and a second pass would alter it.
    if (given.GetSize() == held.GetSize() &&
        std::equal(given.GetData(), given.GetData() + given.GetSize(), held.GetData()))
    {
        result.Copy(held);
        return result;
    }
    // An unprotected block, or one without a password, holds no bytes.
    if ((newLevel & PD_PROT_UNPROTECTED) != 0 || given.GetSize() == 0)
        return result;
    PdPasswordScrambleFn pfn = PdGetPasswordScrambler();
    // Without a scrambler the call throws, so the given bytes are never returned unscrambled.
    if (pfn == nullptr)
        THROW_STATUS(SC_NO_PASSWORD_SCRAMBLER);
    result.Copy(given);
    pfn(result, PdBlockPasswordKey());
    return result;
}
