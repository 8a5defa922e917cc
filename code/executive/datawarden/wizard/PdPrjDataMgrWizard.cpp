// PdPrjDataMgr: the stores of the wizards' configurations and the checks of the
// intelligent-module positions and command bytes.
#include <Datawarden/documents/PdPrjDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Featserver/IDeviceZelFeatures.h>
#include <Signserver/SigZelInterfaces.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Ifaceset/wizard/PdWizardKind.h>

namespace
{

// The first text-display generation, which keeps its configuration as data page rows.
constexpr LONG OriginalTextDisplay = 0;

bool IsIntelligentModule(WIZARD_CONFIG_TYPE type)
{
    return type == WIZ_KIND_POSITION_MODULE || type == WIZ_KIND_MODEM_MODULE || type == WIZ_KIND_ASI_MODULE ||
           type == WIZ_KIND_ETHERNET_MODULE || type == WIZ_KIND_INTERNET_MODULE;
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

// The instructions of the network read/write routine the controller must execute: NETR, NETW.
constexpr int NetReadInstruction = 562;
constexpr int NetWriteInstruction = 563;
constexpr int NoSubId = -1;

// Whether the signature server, which follows the project's controller type, definitely
// refuses the instruction.
bool InstructionRefused(int instruction)
{
    ISigZelServer* pServer = g_pProject != nullptr ? g_pProject->GetSigServer() : nullptr;
    int supported = 1;
    return pServer != nullptr && SUCCEEDED(pServer->GetSupported(instruction, NoSubId, &supported)) && supported == 0;
}

// Whether the project's controller type offers what a configuration of the kind needs. Only
// a definite "no" of the device features refuses; a feature server that cannot answer leaves
// the question to the compile and the download.
bool KindOffered(WIZARD_CONFIG_TYPE type, const PdWizardConfiguration& config)
{
    IDeviceZelFeatures* pFeatures = g_pProject != nullptr ? g_pProject->GetProjectProfile() : nullptr;
    if (pFeatures == nullptr)
        return true;
    LONG count = 0;
    BOOL yes = FALSE;
    const auto some = [&count](HRESULT hr) { return FAILED(hr) || count > 0; };
    const auto said = [&yes](HRESULT hr) { return FAILED(hr) || yes != FALSE; };
    switch (type)
    {
    case WIZ_KIND_PID:
        return some(pFeatures->GetTotalPIDs(&count));
    case WIZ_KIND_RECIPE:
        return some(pFeatures->GetTotalRecipeSets(&count));
    case WIZ_KIND_DATA_LOG:
        return some(pFeatures->GetTotalDataLogs(&count));
    case WIZ_KIND_NET_READ_WRITE:
        return !InstructionRefused(NetReadInstruction) && !InstructionRefused(NetWriteInstruction);
    case WIZ_KIND_PULSE_OUTPUTS:
    {
        // Pulse-width modulation needs a controller of the Mx group, a pulse train the linear
        // pulse output of its generator.
        const PdWizardKind* pKind = PdWizardKindOf(config);
        if (pKind != nullptr && pKind->GetPulseConfigType() != 0)
            return said(pFeatures->IsCPUMx(&yes));
        LONG output = 0;
        if (pKind != nullptr)
            pKind->GetKey(output);
        return said(pFeatures->IsPTOLinearAccelSupported(output, &yes));
    }
    default:
        return !IsIntelligentModule(type) || some(pFeatures->GetTotalIntelligentModules(&count));
    }
}

constexpr WIZARD_CONFIG_ACTIONS DeleteAction = 1;

} // namespace

// The configuration must be of the store's kind: one of another kind would be encoded by the
// wrong encoder and kept under its own type. A controller type that does not offer the kind
// refuses every store but the delete.
LONG PdPrjDataMgr::StoreEncoded(WIZARD_CONFIG_TYPE type, PdWizardConfiguration& config,
                                LONG (PdWizardDataMgr::*encode)(PdWizardConfiguration&))
{
    if (config.GetConfigType() != type)
        return SC_DW_RANGE;
    if (config.GetUpdateType() != DeleteAction && !KindOffered(type, config))
        return SC_WIZ_KIND_NOT_OFFERED;
    const LONG status = (g_WizDataMgr.*encode)(config);
    if (status < 0)
        return status;
    return m_Prj.StoreWizardConfig(config);
}

LONG PdPrjDataMgr::StoreMotionModuleConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_POSITION_MODULE, config, &PdWizardDataMgr::EncodeEMQ6);
}

LONG PdPrjDataMgr::StorePTOConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_PULSE_OUTPUTS, config, &PdWizardDataMgr::EncodePTO);
}

LONG PdPrjDataMgr::StoreModemModuleConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_MODEM_MODULE, config, &PdWizardDataMgr::EncodeEMQ2);
}

LONG PdPrjDataMgr::StoreEthernetWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_ETHERNET_MODULE, config, &PdWizardDataMgr::EncodeEthernetConfiguration);
}

LONG PdPrjDataMgr::StoreInternetWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_INTERNET_MODULE, config, &PdWizardDataMgr::EncodeInternetConfiguration);
}

LONG PdPrjDataMgr::StoreRecipeWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_RECIPE, config, &PdWizardDataMgr::EncodeRecipeConfiguration);
}

LONG PdPrjDataMgr::StoreDataLogWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_DATA_LOG, config, &PdWizardDataMgr::EncodeDataLogConfiguration);
}

LONG PdPrjDataMgr::StoreASiWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_ASI_MODULE, config, &PdWizardDataMgr::EncodeASi);
}

LONG PdPrjDataMgr::StorePIDWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_PID, config, &PdWizardDataMgr::EncodePID);
}

LONG PdPrjDataMgr::StoreNETWizardConfig(PdWizardConfiguration& config)
{
    return StoreEncoded(WIZ_KIND_NET_READ_WRITE, config, &PdWizardDataMgr::EncodeNET);
}

// The hardware version of a text display configuration is its text display code, or the
// version of the display part the configuration keeps as its kind data.
LONG PdPrjDataMgr::StoreTDQ3WizardConfig(PdWizardConfiguration& config)
{
    if (config.GetConfigType() != WIZ_KIND_TEXT_DISPLAY)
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
    const bool taken =
        AnyModule([position](const PdWizardConfiguration& config) { return config.GetUniqueIdentifier() == position; });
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
