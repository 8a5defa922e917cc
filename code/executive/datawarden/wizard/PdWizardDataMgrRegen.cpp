// PdWizardDataMgr: regenerating, moving and deleting what stored wizard configurations
// generated, by storing a copy of the configuration with the action as its update type.
#include <Datawarden/wizard/PdWizardDataMgr.h>

#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/wizard/PdWizardStlEmitter.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Sysbase/project/PdProjectList.h>

#include <memory>

namespace
{

using WizardCopy = LONG (PdPrjDataMgr::*)(int, std::unique_ptr<PdWizardConfiguration>&) const;
using WizardStore = LONG (PdPrjDataMgr::*)(PdWizardConfiguration&);

// Ties a wizard kind to the pair of PdPrjDataMgr members that copy out and store its
// configurations. Both pointers in a row must belong to the same kind, because the copy made by
// one is handed to the other.
struct WizardKindOps
{
    WIZARD_CONFIG_TYPE m_nType;
    WizardCopy m_Copy;
    WizardStore m_Store;
};

// The copy and store of each kind whose configurations the project keeps (the high-speed
// counter keeps none).
const WizardKindOps WizardKinds[] = {
    {WIZ_KIND_TEXT_DISPLAY, &PdPrjDataMgr::GetTDQ3WizardConfigAt, &PdPrjDataMgr::StoreTDQ3WizardConfig},
    {WIZ_KIND_PID, &PdPrjDataMgr::GetPIDWizardConfigAt, &PdPrjDataMgr::StorePIDWizardConfig},
    {WIZ_KIND_NET_READ_WRITE, &PdPrjDataMgr::GetNETWizardConfigAt, &PdPrjDataMgr::StoreNETWizardConfig},
    {WIZ_KIND_POSITION_MODULE, &PdPrjDataMgr::GetMotionModuleWizardConfigAt, &PdPrjDataMgr::StoreMotionModuleConfig},
    {WIZ_KIND_MODEM_MODULE, &PdPrjDataMgr::GetModemModuleWizardConfigAt, &PdPrjDataMgr::StoreModemModuleConfig},
    {WIZ_KIND_ASI_MODULE, &PdPrjDataMgr::GetASiWizardConfigAt, &PdPrjDataMgr::StoreASiWizardConfig},
    {WIZ_KIND_ETHERNET_MODULE, &PdPrjDataMgr::GetEthernetWizardConfigAt, &PdPrjDataMgr::StoreEthernetWizardConfig},
    {WIZ_KIND_INTERNET_MODULE, &PdPrjDataMgr::GetInternetWizardConfigAt, &PdPrjDataMgr::StoreInternetWizardConfig},
    {WIZ_KIND_RECIPE, &PdPrjDataMgr::GetRecipeWizardConfigAt, &PdPrjDataMgr::StoreRecipeWizardConfig},
    {WIZ_KIND_DATA_LOG, &PdPrjDataMgr::GetDataLogWizardConfigAt, &PdPrjDataMgr::StoreDataLogWizardConfig},
    {WIZ_KIND_PULSE_OUTPUTS, &PdPrjDataMgr::GetPTOWizardConfigAt, &PdPrjDataMgr::StorePTOConfig},
};

// Searches the table in order and returns a pointer into it, which stays valid for the whole run.
// A kind without a row gives nullptr, so callers must test the result before using the member
// pointers.
const WizardKindOps* FindWizardKind(WIZARD_CONFIG_TYPE type)
{
    for (const WizardKindOps& kind : WizardKinds)
        if (kind.m_nType == type)
            return &kind;
    return nullptr;
}

constexpr WIZARD_CONFIG_TYPE TextDisplayKind = WIZ_KIND_TEXT_DISPLAY;
constexpr WIZARD_CONFIG_ACTIONS DeleteAction = 1;

} // namespace

// Turns the key into an index, copies the configuration there, marks the copy with the action and
// passes it to the store of the same kind. No project, an unknown key, a kind without a table row
// and an empty copy all give SC_WIZ_NO_CONFIGURATION; a failed copy passes on its own status.
LONG PdWizardDataMgr::UpdateWizardComponents(WIZARD_CONFIG_TYPE type, int key, WIZARD_CONFIG_ACTIONS actions)
{
    if (g_pProject == nullptr)
        return SC_WIZ_NO_CONFIGURATION;
    const int index = g_pProject->GetIndexOfConfigTypeAtUniqueIdentifier(type, key);
    if (index < 0)
        return SC_WIZ_NO_CONFIGURATION;
    const WizardKindOps* pKind = FindWizardKind(type);
    if (pKind == nullptr)
        return SC_WIZ_NO_CONFIGURATION;
    std::unique_ptr<PdWizardConfiguration> pCopy;
    LONG status = (g_PrjDataMgr.*pKind->m_Copy)(index, pCopy);
    if (status != 0)
        return status;
    if (pCopy == nullptr)
        return SC_WIZ_NO_CONFIGURATION;
    // The action has to be on the copy before the store runs, since the store receives nothing
    // else that tells it what to do.
    pCopy->SetUpdateType(actions);
    // One store: a failing one puts back what its encoder had changed.
    return WizRunGeneration([&]() { return (g_PrjDataMgr.*pKind->m_Store)(*pCopy); });
}

LONG PdWizardDataMgr::UpdateAllWizardComponentsAndConfigsOfType(WIZARD_CONFIG_TYPE type, WIZARD_CONFIG_ACTIONS actions)
{
    int count = 0;
    const LONG status = g_PrjDataMgr.GetNumWizardConfigsOfType(type, count);
    if (status != 0)
        return status;
    if (g_pProject == nullptr)
        return SC_WIZ_NO_CONFIGURATION;
    // Counting down keeps the remaining indexes valid if a store takes its entry out of the list.
    // With three configurations the order is 2, 1, 0; counting up, removing 0 would move 1 into
    // its place and the loop would step over it.
    for (int i = count - 1; i >= 0; --i)
    {
        const LONG key = g_pProject->GetUniqueIdentifierOfConfigTypeAtIndex(type, i);
        const LONG updated = UpdateWizardComponents(type, key, actions);
        // The first failure ends the loop. Configurations handled before it are not undone here,
        // because each ran as a generation of its own.
        if (updated != 0)
            return updated;
    }
    return 0;
}

LONG PdWizardDataMgr::DeleteWizardComponentsAndConfig(WIZARD_CONFIG_TYPE type, int key)
{
    return UpdateWizardComponents(type, key, DeleteAction);
}

LONG PdWizardDataMgr::DeleteAllWizardComponentsAndConfigsOfType(WIZARD_CONFIG_TYPE type)
{
    return UpdateAllWizardComponentsAndConfigsOfType(type, DeleteAction);
}

// A first-generation block is found and read before it is removed; one that cannot be read
// leaves its rows unknown, and then nothing is removed: the read's status is the result.
LONG PdWizardDataMgr::DeleteTDQ3WizardComponentsAndConfig(const EXTDQ3ConfigReference& reference)
{
    // The version decides what GetUI() means: for a nonzero version it is the key of a stored
    // configuration, for version 0 the V offset at which the block starts.
    if (reference.m_nHardwareVersion != 0)
        return DeleteWizardComponentsAndConfig(TextDisplayKind, reference.GetUI());
    EX_TDQ3WizardConfiguration config;
    PdV2xBlockPlace place;
    const LONG read = ReadOriginalTDQ3Configuration(reference, config, place);
    if (read != 0)
        return read;
    // The remover deletes from the start row to the end row, so an unset start (-1) or a reversed
    // range is refused before a generation is begun.
    if (place.m_nStartRow < 0 || place.m_nEndRow < place.m_nStartRow)
        return SC_WIZ_BAD_BLOCK;
    return WizRunGeneration([&]() { return RemoveExistingOriginalTDQ3Configuration(config, place); });
}
