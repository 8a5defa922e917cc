// The editors' host: the base answers and the installed host.
#include <EditorFramework/PdEditorHost.h>

#include <afx/CString.h>

namespace
{

// Answers the editors' questions with plain defaults until PdSetEditorHost installs another host,
// and again once a null pointer is set.
PdEditorHost g_baseHost;
PdEditorHost* g_pHost = nullptr;

} // namespace

PdEditorHost::~PdEditorHost() = default;

int PdEditorHost::GetObjectCategory(const Pd_ID& id)
{
    // The ranges include both ends: 4002 still gives 2, while 4003 falls through to 6.
    const Pd_IDType t = id.type;
    if (t >= 1000 && t <= 1004)
        return 0;
    if (t >= 5000 && t <= 5002)
        return 1;
    if (t >= 4000 && t <= 4002)
        return 2;
    if (t >= 3000 && t <= 3003)
        return 3;
    return 6;
}

CString PdEditorHost::GetCommandText(UINT nId)
{
    CString text;
    text.Format("%u", nId);
    return text;
}

LONG PdEditorHost::LoadPlacement(int nEditorKind, PdEditorPlacement& placement)
{
    if (nEditorKind < 0 || nEditorKind > 5)
        return static_cast<LONG>(0xA0000049);
    // Kinds 0 to 5 succeed with the caller's placement reset to its default-constructed state.
    placement = PdEditorPlacement();
    return 0;
}

PdEditorHost& PdGetEditorHost()
{
    return g_pHost ? *g_pHost : g_baseHost;
}
void PdSetEditorHost(PdEditorHost* pHost)
{
    // The host stays the caller's: nothing deletes it here.
    g_pHost = pHost;
}
