// NcCompiledCode: a network's compiled instructions replaced or removed.
#include "NcCompiledCode.h"

#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>

namespace
{
bool Recording(const PdPouObjMgr& manager)
{
    return PdUndoMgr::IsRecording(manager.GetObjectManagerId()) != FALSE;
}
} // namespace

LONG NcSetInstructions(PdPouObjMgr& manager, const Pd_ID& pou, WORD network, const PdInstructionList& list)
{
    if (Recording(manager))
        return manager.SetInstructions(pou, network, list);
    return ZelCatchStatus([&]() {
        PdPouObjMgr::Network(pou, network).ReplaceCompInsts(list);
        g_pProject->SetDirty(TRUE);
    });
}

LONG NcDelInstructions(PdPouObjMgr& manager, const Pd_ID& pou, WORD network)
{
    if (Recording(manager))
        return manager.DelInstructions(pou, network);
    return ZelCatchStatus([&]() {
        PdPouObjMgr::Network(pou, network).RemoveCompInsts();
        PdPouObjMgr::Pou(pou).SetTimeModified(nullptr);
        g_pProject->SetDirty(TRUE);
    });
}

bool NcUnitsRecording(const PdPouObjMgr& manager)
{
    return Recording(manager);
}

LONG NcClearListedView(const Pd_ID& pou, PdNetwork& network)
{
    return ZelCatchStatus([&]() {
        network.RemoveElements();
        PdPouObjMgr::Pou(pou).SetTimeModified(nullptr);
        g_pProject->SetDirty(TRUE);
    });
}

LONG NcPrepareStoredNetwork(PdPouObjMgr& pous, PdPrjObjMgr& project, const Pd_ID& pou, WORD network,
                            PdInstructionList& output)
{
    PdNetwork* pNetwork = nullptr;
    LONG status = pous.GetNetwork(pou, network, pNetwork);
    if (status != 0)
        return status;
    OPRND_ADDRESS_MODE addressMode{};
    status = project.GetAddressMode(addressMode);
    if (status != 0)
        return status;
    output.SetContainer(pNetwork);
    if (addressMode == 0)
        pNetwork->SwitchToSymbol(pou, 1);
    else if (addressMode == 1)
        pNetwork->SwitchToValue(pou, 0);
    return 0;
}
