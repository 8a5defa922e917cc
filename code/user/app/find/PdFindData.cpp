// The process-wide find target registration.
#include <Plindora/find/PdFindData.h>

namespace
{

CWnd* g_pFindTarget = nullptr;
int g_nFindKind = PD_FIND_NONE;

std::function<void()>& ChangeHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

PdFindData::PdFindData(CWnd* pTarget, int nKind)
{
    if (pTarget != g_pFindTarget && ChangeHook())
        ChangeHook()();
    g_nFindKind = pTarget ? nKind : PD_FIND_NONE;
    g_pFindTarget = pTarget;
}

int PdFindData::GetKind() const
{
    return g_nFindKind;
}

CWnd* PdFindData::GetTarget() const
{
    return g_pFindTarget;
}

void PdFindData::SetChangeHook(std::function<void()> hook)
{
    ChangeHook() = std::move(hook);
}
