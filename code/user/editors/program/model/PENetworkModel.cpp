// PENetworkModel: which model the network controls talk to.
#include <ProgramEditor/model/PENetworkModel.h>

namespace
{
// Gives the network controls the installed model, or the executive one while this borrowed pointer
// is null; PESetModel returns the former pointer for restoring.
PENetworkModel* g_pInstalledNetworkModel = nullptr;
}

PENetworkModel& PEModel()
{
    return g_pInstalledNetworkModel != nullptr ? *g_pInstalledNetworkModel : PEExecutiveModel();
}

PENetworkModel* PESetModel(PENetworkModel* pModel)
{
    PENetworkModel* previous = g_pInstalledNetworkModel;
    g_pInstalledNetworkModel = pModel;
    return previous;
}
