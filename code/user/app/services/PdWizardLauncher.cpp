// The wizard launch table: the installed kinds, the configuration types and launch data of
// the wizard object types, and the store call of each type.
#include <Plindora/services/PdWizardLauncher.h>

#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <map>

namespace
{

std::map<Pd_IDType, PdWizardWindowKind>& InstalledWizardKinds()
{
    static std::map<Pd_IDType, PdWizardWindowKind> kinds;
    return kinds;
}

PdWizardChooser& InstalledWizardChooser()
{
    static PdWizardChooser chooser;
    return chooser;
}

// Object type, sheet title, error text, hint of the refresh after a cancelled run (-1 none),
// name in the "not available" report.
constexpr PdWizardLaunchInfo kWizardLaunchTable[] = {
    {7000, 15140, 4694, 1, 19680},   {7001, 12675, 4694, 0, 19681}, {7002, 12775, 4694, 1, 19682},
    {7003, 14615, 4694, 1, 19683},   {7004, 15450, 4694, 1, 19684}, {7005, 0, 10260, 1, 19685},
    {7006, 12675, 4694, 0, 19686},   {7007, 15450, 4694, 1, 19687}, {7008, 12775, 4694, 1, 19682},
    {7009, 10415, 10415, -1, 19688}, {7010, 0, 10027, 1, 19689},    {7011, 15450, 4694, 1, 19690},
    {7012, 0, 10195, 1, 19691},
};

} // namespace

void PdInstallWizardKind(Pd_IDType type, PdWizardWindowKind kind)
{
    if (!kind.createSheet)
    {
        InstalledWizardKinds().erase(type);
        return;
    }
    InstalledWizardKinds()[type] = std::move(kind);
}

const PdWizardWindowKind* PdFindWizardKind(Pd_IDType type)
{
    const auto it = InstalledWizardKinds().find(type);
    return it == InstalledWizardKinds().end() ? nullptr : &it->second;
}

void PdInstallWizardChooser(PdWizardChooser chooser)
{
    InstalledWizardChooser() = std::move(chooser);
}

const PdWizardChooser& PdGetWizardChooser()
{
    return InstalledWizardChooser();
}

WIZARD_CONFIG_TYPE PdGetWizardConfigType(Pd_IDType type)
{
    switch (type)
    {
    case 7000:
        return WIZ_KIND_ASI_MODULE;
    case 7001:
        return WIZ_KIND_POSITION_MODULE;
    case 7002:
        return WIZ_KIND_MODEM_MODULE;
    case 7003:
        return WIZ_KIND_ETHERNET_MODULE;
    case 7004:
        return WIZ_KIND_INTERNET_MODULE;
    case 7005:
        return WIZ_KIND_PID;
    case 7006:
        return WIZ_KIND_PULSE_OUTPUTS;
    case 7007:
        return WIZ_KIND_RECIPE;
    case 7009:
        return WIZ_KIND_TEXT_DISPLAY;
    case 7010:
        return WIZ_KIND_HIGH_SPEED_COUNTER;
    case 7011:
        return WIZ_KIND_DATA_LOG;
    case 7012:
        return WIZ_KIND_NET_READ_WRITE;
    default:
        return WIZ_KIND_UNKNOWN;
    }
}

const PdWizardLaunchInfo* PdGetWizardLaunchInfo(Pd_IDType type)
{
    for (const PdWizardLaunchInfo& info : kWizardLaunchTable)
        if (info.type == type)
            return &info;
    return nullptr;
}

LONG PdStoreWizardConfiguration(Pd_IDType type, const PdWizardConfiguration& config)
{
    // The executive stores a copy of the configuration; the sheet's own object stays as it is.
    switch (type)
    {
    case 7000:
        return WIZ_StoreASiWizardConfig(config);
    case 7001:
    case 7006:
        // The motion wizard serves both kinds; the configuration it finished with decides.
        return config.GetConfigType() == WIZ_KIND_POSITION_MODULE ? WIZ_StoreMotionWizardConfig(config)
                                                                  : WIZ_StorePTOWizardConfig(config);
    case 7002:
    case 7008:
        return WIZ_StoreModemWizardConfig(config);
    case 7003:
        return WIZ_StoreEthernetWizardConfig(config);
    case 7004:
        return WIZ_StoreInternetWizardConfig(config);
    case 7005:
        return WIZ_StorePIDWizardConfig(config);
    case 7007:
        return WIZ_StoreRecipeWizardConfig(config);
    case 7009:
        return WIZ_EncodeTDQ3(config);
    case 7010:
        return WIZ_StoreHSCWizardConfig(config);
    case 7011:
        return WIZ_StoreDataLogWizardConfig(config);
    case 7012:
        return WIZ_StoreNETWizardConfig(config);
    default:
        return 0;
    }
}
