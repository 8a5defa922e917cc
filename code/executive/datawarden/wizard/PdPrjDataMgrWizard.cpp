// PdPrjDataMgr: the stores of the wizards' configurations and the checks of the
// intelligent-module positions and command bytes.
#include <Datawarden/documents/PdPrjDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/wizard/PdTextDisplayKind.h>
#include <Sysbase/wizard/PdWizardConfigList.h>

namespace
{

// The kinds of the stores (WIZARD_CONFIG_TYPE).
constexpr WIZARD_CONFIG_TYPE TextDisplay = 1;
constexpr WIZARD_CONFIG_TYPE Pid = 2;
constexpr WIZARD_CONFIG_TYPE NetReadWrite = 8;
constexpr WIZARD_CONFIG_TYPE PositionModule = 16;
constexpr WIZARD_CONFIG_TYPE ModemModule = 32;
constexpr WIZARD_CONFIG_TYPE ASiModule = 64;
constexpr WIZARD_CONFIG_TYPE EthernetModule = 128;
constexpr WIZARD_CONFIG_TYPE InternetModule = 129;
constexpr WIZARD_CONFIG_TYPE Recipe = 130;
constexpr WIZARD_CONFIG_TYPE DataLog = 131;
constexpr WIZARD_CONFIG_TYPE PulseOutputs = 132;

// The first text-display generation, which keeps its configuration as data page rows.
constexpr LONG OriginalTextDisplay = 0;

bool IsIntelligentModule(WIZARD_CONFIG_TYPE type)
{
    return type == PositionModule || type == ModemModule || type == ASiModule ||
           type == EthernetModule || type == InternetModule;
}

// Whether any intelligent-module configuration of the current project (there must be one)
// passes the test.
template <class Test> bool AnyModule(Test test)
{
    const PdWizardConfigList* pList = g_pProject->GetWizardListPointer();
    for (int i = 0; pList != nullptr && i < pList->GetSize(); ++i)
    {
        const PdWizardConfiguration* pConfig = pList->GetAt(i);
        if (pConfig != nullptr && IsIntelligentModule(pConfig->GetConfigType()) && test(*pConfig))
            return true;
    }
    return false;
}

} // namespace

// The configuration must be of the store's kind: one of another kind would be encoded by the
// wrong encoder and kept under its own type.
LONG PdPrjDataMgr::StoreEncoded(WIZARD_CONFIG_TYPE type, PdWizardConfiguration& config,
                                LONG (PdWizardDataMgr::*encode)(PdWizardConfiguration&))
{
    if (config.GetConfigType() != type)
        return SC_DW_RANGE;
    const LONG status = (g_WizDataMgr.*encode)(config);
    if (status < 0)
        return status;
    return m_Prj.StoreWizardConfig(config);
}

LONG PdPrjDataMgr::StoreMotionModuleConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(PositionModule, config, &PdWizardDataMgr::EncodeEMQ6);
}

LONG PdPrjDataMgr::StorePTOConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(PulseOutputs, config, &PdWizardDataMgr::EncodePTO);
}

LONG PdPrjDataMgr::StoreModemModuleConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(ModemModule, config, &PdWizardDataMgr::EncodeEMQ2);
}

LONG PdPrjDataMgr::StoreEthernetWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(EthernetModule, config, &PdWizardDataMgr::EncodeEthernetConfiguration);
}

LONG PdPrjDataMgr::StoreInternetWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(InternetModule, config, &PdWizardDataMgr::EncodeInternetConfiguration);
}

LONG PdPrjDataMgr::StoreRecipeWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(Recipe, config, &PdWizardDataMgr::EncodeRecipeConfiguration);
}

LONG PdPrjDataMgr::StoreDataLogWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(DataLog, config, &PdWizardDataMgr::EncodeDataLogConfiguration);
}

LONG PdPrjDataMgr::StoreASiWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(ASiModule, config, &PdWizardDataMgr::EncodeASi);
}

LONG PdPrjDataMgr::StorePIDWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(Pid, config, &PdWizardDataMgr::EncodePID);
}

LONG PdPrjDataMgr::StoreNETWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(NetReadWrite, config, &PdWizardDataMgr::EncodeNET);
}

// The hardware version of a text display configuration is its text display code, or the
// version of the display part the configuration keeps as its kind data.
LONG PdPrjDataMgr::StoreTDQ3WizardConfig(PdWizardConfiguration& config)
{
    if (config.GetConfigType() != TextDisplay)
        return SC_DW_RANGE;
    EX_TDQ3WizardConfiguration display;
    const bool bOriginal = config.GetTextDisplayCode() == OriginalTextDisplay ||
                           (PdReadTextDisplayKind(config, display) && display.IsOriginalTDQ3Config());
    if (bOriginal)
        return g_WizDataMgr.EncodeOriginalTDQ3(config);
    config.ClearCopyBuffer();
    const LONG status = g_WizDataMgr.EncodeTD(config);
    if (status < 0)
        return status;
    return m_Prj.StoreWizardConfig(config);
}

LONG PdPrjDataMgr::CheckForIMWizardPositionOverlap(int position) const
{
    if (g_pProject == nullptr)
        return SC_DW_IM_POSITION_OVERLAP;
    const bool taken = AnyModule([position](const PdWizardConfiguration& config)
                                 { return config.GetUniqueIdentifier() == position; });
    return taken ? SC_DW_IM_POSITION_OVERLAP : 0;
}

// The command byte is known to the module kinds' classes; a configuration whose class does
// not know it (-1) uses none.
LONG PdPrjDataMgr::CheckForIMWizardCommandByteOverlap(int commandByte) const
{
    if (g_pProject == nullptr)
        return SC_DW_IM_COMMAND_BYTE_OVERLAP;
    const bool taken = AnyModule(
        [commandByte](const PdWizardConfiguration& config)
        {
            const int used = config.GetCommandByte();
            return used >= 0 && used == commandByte;
        });
    return taken ? SC_DW_IM_COMMAND_BYTE_OVERLAP : 0;
}
