// The wizard verbs that read the project's wizard configurations: counts, list texts, the
// read back of a configuration by its key (or a new one with default settings and names), the
// default component names, the PID and network read/write helpers, text displays, print-outs
// and the online read of a position module's configuration block.
// The table's forwarding rows are expanded in VerbsWizStore.cpp.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include <Datawarden/wizard/PdWizardDataMgr.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Sysbase/project/PdComServers.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Ifaceset/wizard/PdWizardKind.h>
#include <texts/Resbroker.h>

#include <com/ComApi.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// No project is open, so there is no list of configurations (the object managers' code).
constexpr long SC_WIZ_NO_WIZARD_LIST = ZelResult(0xA00007DE);
// The heading of a printed configuration that could not be read back completely.
constexpr long SC_WIZ_NOT_READ_BACK = ZelResult(0xA0000721);

// User-interface texts that are name formats or default names.
constexpr int TXT_PROFILE_NAME = 14287;             // (module position, profile)
constexpr int TXT_PAGING_PHONE_NAME = 12989;        // (module position, item)
constexpr int TXT_PEER_PHONE_NAME = 12990;          // (module position, item)
constexpr int TXT_PAGING_MESSAGE_NAME = 12991;      // (module position, item)
constexpr int TXT_PEER_TRANSFER_NAME = 12992;       // (module position, item)
constexpr int TXT_CONNECTION_TRANSFER_NAME = 14654; // (module position, connection, transfer)
constexpr int TXT_CONNECTION_NAME = 14655;          // (module position, connection)
constexpr int TXT_HSC_INIT = 11321;
constexpr int TXT_HSC_INT_A = 11341;
constexpr int TXT_HSC_INT_CV = 11353;
constexpr int TXT_HSC_INT_EXT = 11354;

using CountMember = LONG (PdPrjDataMgr::*)(int&) const;
using ReadMember = LONG (PdPrjDataMgr::*)(int, std::unique_ptr<PdWizardConfiguration>&) const;

// One wizard kind as the project data manager lists it.
struct WizKind
{
    WIZARD_CONFIG_TYPE type;
    CountMember count;
    ReadMember read;
};

constexpr WizKind kMotion{16, &PdPrjDataMgr::GetNumMotionWizardConfigs, &PdPrjDataMgr::GetMotionModuleWizardConfigAt};
constexpr WizKind kPulse{132, &PdPrjDataMgr::GetNumPTOConfigs, &PdPrjDataMgr::GetPTOWizardConfigAt};
constexpr WizKind kModem{32, &PdPrjDataMgr::GetNumModemWizardConfigs, &PdPrjDataMgr::GetModemModuleWizardConfigAt};
constexpr WizKind kEthernet{128, &PdPrjDataMgr::GetNumEthernetWizardConfigs, &PdPrjDataMgr::GetEthernetWizardConfigAt};
constexpr WizKind kInternet{129, &PdPrjDataMgr::GetNumInternetWizardConfigs, &PdPrjDataMgr::GetInternetWizardConfigAt};
constexpr WizKind kASi{64, &PdPrjDataMgr::GetNumASiWizardConfigs, &PdPrjDataMgr::GetASiWizardConfigAt};
constexpr WizKind kPID{2, &PdPrjDataMgr::GetNumPIDWizardConfigs, &PdPrjDataMgr::GetPIDWizardConfigAt};
constexpr WizKind kRecipe{130, &PdPrjDataMgr::GetNumRecipeWizardConfigs, &PdPrjDataMgr::GetRecipeWizardConfigAt};
constexpr WizKind kDataLog{131, &PdPrjDataMgr::GetNumDataLogWizardConfigs, &PdPrjDataMgr::GetDataLogWizardConfigAt};

// ---- what a configuration gives through its kind part ----

// The number by which the verbs find a configuration: its kind's key, else its unique
// identifier.
LONG KeyOf(const PdWizardConfiguration& config)
{
    LONG key = 0;
    const PdWizardKind* pKind = PdWizardKindOf(config);
    if (pKind != nullptr && pKind->GetKey(key))
        return key;
    return config.GetUniqueIdentifier();
}

void SetKeyOf(PdWizardConfiguration& config, LONG key)
{
    PdWizardKind* pKind = PdWizardKindOf(config);
    if (pKind == nullptr || !pKind->SetKey(key))
        config.SetUniqueIdentifier(key);
}

// The number the default names carry: the key, or with an update type other than 0 the
// new module position or pulse generator (the kinds that have one).
LONG NameNumberOf(const PdWizardConfiguration& config, bool bNewSet)
{
    LONG key = KeyOf(config);
    const PdWizardKind* pKind = PdWizardKindOf(config);
    if (bNewSet && pKind != nullptr)
        pKind->GetNewKey(key);
    return key;
}

void SetPOUName(PdWizardConfiguration& config, WIZ_NAME_SET set, int slot, const CString& name)
{
    if (PdWizardKind* pKind = PdWizardKindOf(config))
        pKind->SetPOUName(set, slot, name);
}

CString GetPOUName(const PdWizardConfiguration& config, WIZ_NAME_SET set, int slot)
{
    const PdWizardKind* pKind = PdWizardKindOf(config);
    return pKind != nullptr ? pKind->GetPOUName(set, slot) : CString();
}

void SetSymTableName(PdWizardConfiguration& config, WIZ_NAME_SET set, const CString& name)
{
    if (set == WIZ_NAMES_NEW)
        config.ValidateAndSetNewSymTableName(name);
    else
        config.ValidateAndSetSymTableName(name);
}

void SetDataPageName(PdWizardConfiguration& config, WIZ_NAME_SET set, const CString& name)
{
    if (set == WIZ_NAMES_NEW)
        config.ValidateAndSetNewDataPageName(name);
    else
        config.ValidateAndSetDataPageName(name);
}

// A user-interface text used as a name format with integer arguments.
template <class... Args> CString FormatText(int id, Args... args)
{
    CString format;
    Resbroker_GetString(id, format);
    CString text;
    text.Format(format.GetString(), args...);
    return text;
}

template <class... Args> CString FormatName(const char* format, Args... args)
{
    CString text;
    text.Format(format, args...);
    return text;
}

// ---- the project's list of configurations ----

PdWizardConfigList* WizardList()
{
    return g_pProject != nullptr ? g_pProject->GetWizardListPointer() : nullptr;
}

// A configuration made for a new wizard run lives in the wizard list's container without
// being added to the list.
void PlaceInList(PdWizardConfiguration& config)
{
    config.SetContainer(WizardList());
}

void CopyInto(PdWizardConfiguration& config, const PdWizardConfiguration& source)
{
    config = static_cast<const PdObject*>(&source);
}

// Walks the configurations of a kind in order and copies the first one with the key into the
// caller's object. Reads that fail are skipped. The last configuration that could be read is
// kept when asked for.
struct FindResult
{
    long status = 0;
    bool found = false;
    int count = 0;
    std::unique_ptr<PdWizardConfiguration> last;
};

FindResult FindByKey(const WizKind& kind, LONG key, PdWizardConfiguration& config)
{
    FindResult result;
    if (WizardList() == nullptr)
    {
        result.status = SC_WIZ_NO_WIZARD_LIST;
        return result;
    }
    result.status = (g_PrjDataMgr.*kind.count)(result.count);
    if (result.status < 0)
        return result;
    for (int i = 0; i < result.count; ++i)
    {
        std::unique_ptr<PdWizardConfiguration> pRead;
        if ((g_PrjDataMgr.*kind.read)(i, pRead) < 0 || pRead == nullptr)
            continue;
        if (KeyOf(*pRead) == key)
        {
            CopyInto(config, *pRead);
            result.found = true;
            return result;
        }
        result.last = std::move(pRead);
    }
    return result;
}

// The list text of the index-th configuration of a kind: its key and its name with the
// kind's suffix. The outputs change only when the read succeeds.
long ListText(const WizKind& kind, int index, LONG& key, CString& text)
{
    std::unique_ptr<PdWizardConfiguration> pRead;
    const long status = (g_PrjDataMgr.*kind.read)(index, pRead);
    if (status < 0 || pRead == nullptr)
        return status < 0 ? status : SC_SRV_NOTHING_USABLE;
    key = KeyOf(*pRead);
    CString name;
    pRead->GetConfigurationName(name);
    text = name + pRead->GetWizardUIExtensionString();
    return status;
}

// The project's controller model; a failure is thrown on to the verb's caller.
CPU_TYPE_MASK CpuTypeOrThrow()
{
    CPU_TYPE_MASK cpu = 0;
    const long status = g_Retrieve.SRV_PRJ_GetCPUType(cpu);
    if (status < 0)
        THROW_STATUS(status);
    return cpu;
}

// ---- default names ----

enum class SymUnique
{
    AmongPOUs,
    AmongSymTables,
};

// One kind's row of default names.
struct NameRow
{
    std::vector<const char*> pous;
    const char* symTable;
    SymUnique symUnique;
    const char* dataPage; // null: the kind has no data page
    bool stopOnPouFailure;
};

// Formats the row's names with the number, makes each unique and sets them into the given set.
// The result: the status of the data page name, or of the symbol table name without one.
long SuggestNames(PdWizardConfiguration& config, const NameRow& row, WIZ_NAME_SET set, LONG number, int firstSlot = 0)
{
    int slot = firstSlot;
    for (const char* format : row.pous)
    {
        CString name = FormatName(format, number);
        const long status = g_Retrieve.SRV_WIZ_GenerateUniquePOUName(name);
        if (status != 0 && row.stopOnPouFailure)
            return status;
        SetPOUName(config, set, slot++, name);
    }
    long status = 0;
    if (row.symTable != nullptr)
    {
        CString name = FormatName(row.symTable, number);
        status = row.symUnique == SymUnique::AmongPOUs ? g_Retrieve.SRV_WIZ_GenerateUniquePOUName(name)
                                                       : g_Retrieve.SRV_WIZ_GenerateUniqueSymTableName(name);
        SetSymTableName(config, set, name);
    }
    if (row.dataPage != nullptr)
    {
        CString name = FormatName(row.dataPage, number);
        status = g_Retrieve.SRV_WIZ_GenerateUniqueDataPageName(name);
        SetDataPageName(config, set, name);
    }
    return status;
}

// The set a suggestion fills: the current names for update type 0, else the new ones.
WIZ_NAME_SET SetByUpdateType(const PdWizardConfiguration& config)
{
    return config.GetUpdateType() == 0 ? WIZ_NAMES_CURRENT : WIZ_NAMES_NEW;
}

long SuggestByUpdateType(PdWizardConfiguration& config, const NameRow& row)
{
    const WIZ_NAME_SET set = SetByUpdateType(config);
    return SuggestNames(config, row, set, NameNumberOf(config, set == WIZ_NAMES_NEW));
}

const NameRow kTextDisplayNames{{"TD_ALM_%d", "TD_CTRL_%d"}, "TD_SYM_%d", SymUnique::AmongPOUs, "TD_DATA_%d", false};
const NameRow kPositionNames{{"POS%d_CTRL", "POS%d_MAN", "POS%d_RUN", "POS%d_SRATE", "POS%d_GOTO", "POS%d_DIS",
                              "POS%d_LDOFF", "POS%d_LDPOS", "POS%d_RSEEK", "POS%d_CLR", "POS%d_CFG"},
                             "POS%d_SYM",
                             SymUnique::AmongPOUs,
                             "POS%d_DATA",
                             false};
const NameRow kPulseNames{{"PTO%d_CTRL", "PTO%d_MAN", "PTO%d_RUN", "PTO%d_LDPOS", "PTO%d_ADV"},
                          "PTO%d_SYM",
                          SymUnique::AmongSymTables,
                          "PTO%d_DATA",
                          false};
const NameRow kPwmNames{{"PTO%d_CTRL", "PWM%d_RUN", "PTO%d_RUN", "PWM%d_LDPOS", "PTO%d_ADV"},
                        "PTO%d_SYM",
                        SymUnique::AmongSymTables,
                        "PTO%d_DATA",
                        false};
const NameRow kModemNames{
    {"MOD%d_XFR", "MOD%d_CTRL", "MOD%d_MSG"}, "MOD%d_SYM", SymUnique::AmongSymTables, "MOD%d_DATA", true};
const NameRow kEthernetNames{
    {"ETH%d_XFR", "ETH%d_CTRL", "ETH%d_CFG"}, "ETH%d_SYM", SymUnique::AmongPOUs, "ETH%d_DATA", true};
const NameRow kASiNames{{"ASI%d_CTRL", "ASI%d_READ", "ASI%d_WRITE"}, "ASI%d_SYM", SymUnique::AmongPOUs, nullptr, true};
const NameRow kRecipeNames{{"RCP%d_READ", "RCP%d_WRITE"}, "RCP%d_SYM", SymUnique::AmongSymTables, "RCP%d_DATA", true};
const NameRow kDataLogNames{{"DAT%d_WRITE"}, "DAT%d_SYM", SymUnique::AmongSymTables, "DAT%d_DATA", true};

// A nameless item gets the formatted default name made unique among the global symbols.
// Returns whether a name was made and the status of that naming.
template <class... Args>
bool NameItem(PdWizardKind& kind, WIZ_ITEM_LIST list, int parent, int item, long& status, int textId, Args... args)
{
    if (!kind.GetItemName(list, parent, item).IsEmpty())
        return false;
    CString name = FormatText(textId, args...);
    status = g_Retrieve.SRV_WIZ_GenerateUniqueSymbolicName(name);
    kind.SetItemName(list, parent, item, name);
    return true;
}

// ---- read back: the kinds' own steps ----

// A new module configuration: emptied, the controller's default command byte, the key and
// the default names.
long NewModuleConfig(PdWizardConfiguration& config, LONG key, long (PdRetrieve::*suggest)(PdWizardConfiguration&),
                     bool bCommandByte)
{
    config.Empty();
    if (bCommandByte)
    {
        const CPU_TYPE_MASK cpu = CpuTypeOrThrow();
        if (PdWizardKind* pKind = PdWizardKindOf(config))
            pKind->SetDefaultCommandByte(cpu);
    }
    PlaceInList(config);
    SetKeyOf(config, key);
    return (g_Retrieve.*suggest)(config);
}

// The completion of a found Ethernet or Internet configuration: names for the nameless
// connections that carry data transfers and for their nameless transfers.
long NameConnections(PdWizardConfiguration& config, LONG position)
{
    long status = 0;
    if (PdWizardKind* pKind = PdWizardKindOf(config))
    {
        const int connections = pKind->GetNumNamedItems(WIZ_ITEMS_CONNECTIONS, -1);
        for (int c = 0; c < connections; ++c)
        {
            if (pKind->GetItemKind(WIZ_ITEMS_CONNECTIONS, -1, c) != 1)
                continue;
            NameItem(*pKind, WIZ_ITEMS_CONNECTIONS, -1, c, status, TXT_CONNECTION_NAME, static_cast<int>(position), c);
            const int transfers = pKind->GetNumNamedItems(WIZ_ITEMS_CONNECTION_TRANSFERS, c);
            for (int t = 0; t < transfers; ++t)
                NameItem(*pKind, WIZ_ITEMS_CONNECTION_TRANSFERS, c, t, status, TXT_CONNECTION_TRANSFER_NAME,
                         static_cast<int>(position), c, t);
        }
    }
    config.ValidateAndSetDataPageName(FormatName("ETH%d_DATA", static_cast<int>(position)));
    return status;
}

long ReadBackEthernetLike(const WizKind& kind, LONG (PdWizardDataMgr::*find)(PdWizardConfiguration&), int key,
                          PdWizardConfiguration& config, long (PdRetrieve::*suggest)(PdWizardConfiguration&))
{
    const FindResult found = FindByKey(kind, key, config);
    if (found.status < 0)
        return found.status;
    if (!found.found)
        return NewModuleConfig(config, key, suggest, true);
    const long status = (g_WizDataMgr.*find)(config);
    if (status < 0)
        return status;
    return NameConnections(config, key);
}

// A recipe or data log: the stored one read back by the encoder, or a new one whose number is
// the next free one.
long ReadBackCartridgeKind(const WizKind& kind, LONG (PdWizardDataMgr::*find)(PdWizardConfiguration&), int key,
                           PdWizardConfiguration& config, long (PdRetrieve::*suggest)(PdWizardConfiguration&))
{
    const FindResult found = FindByKey(kind, key, config);
    if (found.status < 0)
        return found.status;
    if (found.found)
        return (g_WizDataMgr.*find)(config);
    // The next free number is found in the list the configuration belongs to.
    PlaceInList(config);
    if (PdWizardKind* pKind = PdWizardKindOf(config))
    {
        pKind->Initialize();
        pKind->InitializeIndexToNextAvailable();
    }
    return (g_Retrieve.*suggest)(config);
}

} // namespace

// ---- list texts ----

#define WIZ_LIST_TEXT(Verb, Kind)                                                                                      \
    long PdRetrieve::Verb(int index, int& key, CString& text)                                                          \
    {                                                                                                                  \
        LONG found = key;                                                                                              \
        const long status = ListText(Kind, index, found, text);                                                        \
        if (status >= 0)                                                                                               \
            key = static_cast<int>(found);                                                                             \
        return status;                                                                                                 \
    }
WIZ_LIST_TEXT(SRV_WIZ_GetUIForMotionModuleConfigAt, kMotion)
WIZ_LIST_TEXT(SRV_WIZ_GetUIForModemModuleConfigAt, kModem)
WIZ_LIST_TEXT(SRV_WIZ_GetUIForEthernetWizardConfigAt, kEthernet)
WIZ_LIST_TEXT(SRV_WIZ_GetUIForInternetWizardConfigAt, kInternet)
WIZ_LIST_TEXT(SRV_WIZ_GetUIForASiWizardConfigAt, kASi)
WIZ_LIST_TEXT(SRV_WIZ_GetUIForPIDWizardConfigAt, kPID)
WIZ_LIST_TEXT(SRV_WIZ_GetUIForRecipeWizardConfigAt, kRecipe)
WIZ_LIST_TEXT(SRV_WIZ_GetUIForDataLogWizardConfigAt, kDataLog)
#undef WIZ_LIST_TEXT

long PdRetrieve::SRV_WIZ_GetUIForPTOConfigAt(int index, ePULSE_GENERATOR& generator, CString& text)
{
    LONG found = generator;
    const long status = ListText(kPulse, index, found, text);
    if (status >= 0)
        generator = static_cast<ePULSE_GENERATOR>(found);
    return status;
}

// ---- read back by key ----

long PdRetrieve::SRV_WIZ_GetMotionModuleWizardConfigAt(int key, PdWizardConfiguration& config)
{
    const FindResult found = FindByKey(kMotion, key, config);
    if (found.status < 0)
        return found.status;
    if (!found.found)
    {
        config.Empty();
        if (PdWizardKind* pKind = PdWizardKindOf(config))
            pKind->InitializeFromRegistry();
        const CPU_TYPE_MASK cpu = CpuTypeOrThrow();
        if (PdWizardKind* pKind = PdWizardKindOf(config))
            pKind->SetDefaultCommandByte(cpu);
        PlaceInList(config);
        SetKeyOf(config, key);
        return SRV_WIZ_SuggestEMQ6ComponentNames(config);
    }
    // The completion is made whatever the encoder's read back answered; the status is that
    // of the last step.
    long status = g_WizDataMgr.FindEMQ6Configuration(config);
    if (PdWizardKind* pKind = PdWizardKindOf(config))
    {
        const int profiles = pKind->GetNumNamedItems(WIZ_ITEMS_MOTION_PROFILES, -1);
        for (int p = 0; p < profiles; ++p)
            NameItem(*pKind, WIZ_ITEMS_MOTION_PROFILES, -1, p, status, TXT_PROFILE_NAME, key, p);
    }
    config.ValidateAndSetDataPageName(FormatName("POS%d_DATA", key));
    return status;
}

long PdRetrieve::SRV_WIZ_GetModemModuleWizardConfigAt(int key, PdWizardConfiguration& config)
{
    const FindResult found = FindByKey(kModem, key, config);
    if (found.status < 0)
        return found.status;
    if (!found.found)
        return NewModuleConfig(config, key, &PdRetrieve::SRV_WIZ_SuggestEMQ2ComponentNames, true);
    long status = g_WizDataMgr.FindEMQ2Configuration(config);
    if (status < 0)
        return status;
    status = 0;
    if (PdWizardKind* pKind = PdWizardKindOf(config))
    {
        const std::pair<WIZ_ITEM_LIST, int> lists[] = {
            {WIZ_ITEMS_ALPHA_PAGING_PHONE_NUMBERS, TXT_PAGING_PHONE_NAME},
            {WIZ_ITEMS_PEER_TO_PEER_PHONE_NUMBERS, TXT_PEER_PHONE_NAME},
            {WIZ_ITEMS_PEER_TO_PEER_TRANSFERS, TXT_PEER_TRANSFER_NAME},
            {WIZ_ITEMS_ALPHA_PAGING_MESSAGES, TXT_PAGING_MESSAGE_NAME},
        };
        for (const auto& [list, textId] : lists)
        {
            const int items = pKind->GetNumNamedItems(list, -1);
            for (int i = 0; i < items; ++i)
                NameItem(*pKind, list, -1, i, status, textId, key, i);
        }
    }
    config.ValidateAndSetDataPageName(FormatName("MOD%d_DATA", key));
    return status;
}

long PdRetrieve::SRV_WIZ_GetEthernetWizardConfigAt(int key, PdWizardConfiguration& config)
{
    return ReadBackEthernetLike(kEthernet, &PdWizardDataMgr::FindEthernetConfiguration, key, config,
                                &PdRetrieve::SRV_WIZ_SuggestEthernetComponentNames);
}

long PdRetrieve::SRV_WIZ_GetInternetWizardConfigAt(int key, PdWizardConfiguration& config)
{
    return ReadBackEthernetLike(kInternet, &PdWizardDataMgr::FindInternetConfiguration, key, config,
                                &PdRetrieve::SRV_WIZ_SuggestInternetComponentNames);
}

long PdRetrieve::SRV_WIZ_GetASiWizardConfigAt(int key, PdWizardConfiguration& config)
{
    const FindResult found = FindByKey(kASi, key, config);
    if (found.status < 0)
        return found.status;
    if (found.found)
        return g_WizDataMgr.FindASiConfiguratedSymbols(config);
    return NewModuleConfig(config, key, &PdRetrieve::SRV_WIZ_SuggestASiComponentNames, false);
}

long PdRetrieve::SRV_WIZ_GetRecipeWizardConfigAt(int key, PdWizardConfiguration& config)
{
    return ReadBackCartridgeKind(kRecipe, &PdWizardDataMgr::FindRecipeConfiguration, key, config,
                                 &PdRetrieve::SRV_WIZ_SuggestRecipeComponentNames);
}

long PdRetrieve::SRV_WIZ_GetDataLogWizardConfigAt(int key, PdWizardConfiguration& config)
{
    return ReadBackCartridgeKind(kDataLog, &PdWizardDataMgr::FindDataLogConfiguration, key, config,
                                 &PdRetrieve::SRV_WIZ_SuggestDataLogComponentNames);
}

long PdRetrieve::SRV_WIZ_GetPTOWizardConfigAt(ePULSE_GENERATOR generator, PdWizardConfiguration& config)
{
    const FindResult found = FindByKey(kPulse, generator, config);
    if (found.status < 0)
        return found.status;
    if (found.found)
        return 0;
    PdWizardKind* pKind = PdWizardKindOf(config);
    if (pKind != nullptr)
        pKind->InitializeFromRegistry();
    LONG megahertz = 0;
    if (SrvFeature([&](IDeviceZelFeatures2& features) { return features.GetPTOSpeed(&megahertz); }) < 0)
        megahertz = 0;
    if (pKind != nullptr)
        pKind->SetClockFrequency(megahertz * 1000000);
    PlaceInList(config);
    SetKeyOf(config, generator);
    return SRV_WIZ_SuggestPTOComponentNames(config);
}

long PdRetrieve::SRV_WIZ_GetPIDWizardConfigAt(int key, PdWizardConfiguration& config)
{
    FindResult found = FindByKey(kPID, key, config);
    if (found.status < 0)
        return found.status;
    if (found.found)
    {
        const long status = g_WizDataMgr.FindPIDConfiguration(config);
        if (status < 0)
            return status;
        config.ValidateAndSetDataPageName(FormatName("PID%d_DATA", key));
        if (config.GetSymTableName().IsEmpty())
            config.ValidateAndSetSymTableName(FormatName("PID%d_SYM", key));
        return 0;
    }
    PdWizardKind* pKind = PdWizardKindOf(config);
    if (pKind != nullptr)
        pKind->InitializeFromRegistry();
    SetKeyOf(config, key);
    PlaceInList(config);

    CString name = FormatName("PID%d_INIT", key);
    long status = SRV_WIZ_GenerateUniquePOUName(name);
    if (status < 0)
        return status;
    SetPOUName(config, WIZ_NAMES_CURRENT, WIZ_POU_PID_INIT, name);

    // The first loop has its own execution routine; the others share the one of the last loop
    // that could be read (and its sample timer). Loops that exist but none of which reads are
    // treated as no loop: there is no routine to share.
    if (found.last == nullptr)
    {
        name = "PID_EXE";
        status = SRV_WIZ_GenerateUniquePOUName(name);
        if (status < 0)
            return status;
        SetPOUName(config, WIZ_NAMES_CURRENT, WIZ_POU_PID_EXE, name);
        if (pKind != nullptr)
            pKind->SetSharedRoutine(FALSE);
    }
    else
    {
        SetPOUName(config, WIZ_NAMES_CURRENT, WIZ_POU_PID_EXE,
                   GetPOUName(*found.last, WIZ_NAMES_CURRENT, WIZ_POU_PID_EXE));
        if (pKind != nullptr)
        {
            const PdWizardKind* pLast = PdWizardKindOf(*found.last);
            if (pLast != nullptr)
                pKind->SetSampleTimerAddress(pLast->GetSampleTimerAddress());
            pKind->SetSharedRoutine(TRUE);
        }
    }

    name = FormatName("PID%d_SYM", key);
    status = SRV_WIZ_GenerateUniqueSymTableName(name);
    if (status < 0)
        return status;
    config.ValidateAndSetSymTableName(name);
    config.ValidateAndSetDataPageName(FormatName("PID%d_DATA", key));

    int offset = -1;
    status = SRV_WIZ_FindNextUnusedMemoryRegion(AREA_V, OPSIZE_BYTE, config.CalculateConfigSize(), 0, offset);
    if (status < 0)
        return status;
    config.SetStartingAddress(offset);
    return g_WizDataMgr.AssignPIDSampleTimer(config);
}

// ---- name suggestions ----

long PdRetrieve::SRV_WIZ_SuggestTDQ3ComponentNames(PdWizardConfiguration& config)
{
    return SuggestByUpdateType(config, kTextDisplayNames);
}

long PdRetrieve::SRV_WIZ_SuggestEMQ6ComponentNames(PdWizardConfiguration& config)
{
    return SuggestByUpdateType(config, kPositionNames);
}

long PdRetrieve::SRV_WIZ_SuggestPTOComponentNames(PdWizardConfiguration& config)
{
    const PdWizardKind* pKind = PdWizardKindOf(config);
    const bool bPwm = pKind != nullptr && pKind->GetPulseConfigType() != 0;
    return SuggestByUpdateType(config, bPwm ? kPwmNames : kPulseNames);
}

long PdRetrieve::SRV_WIZ_SuggestEMQ2ComponentNames(PdWizardConfiguration& config)
{
    return SuggestByUpdateType(config, kModemNames);
}

long PdRetrieve::SRV_WIZ_SuggestEthernetComponentNames(PdWizardConfiguration& config)
{
    return SuggestByUpdateType(config, kEthernetNames);
}

long PdRetrieve::SRV_WIZ_SuggestInternetComponentNames(PdWizardConfiguration& config)
{
    long status = SRV_WIZ_SuggestEthernetComponentNames(config);
    if (status != 0)
        return status;
    const WIZ_NAME_SET set = SetByUpdateType(config);
    const LONG number = NameNumberOf(config, set == WIZ_NAMES_NEW);
    int slot = static_cast<int>(kEthernetNames.pous.size());
    for (const char* format : {"ETH%d_EMAIL", "ETH%d_FTPC"})
    {
        CString name = FormatName(format, number);
        status = SRV_WIZ_GenerateUniquePOUName(name);
        if (status != 0)
            return status;
        SetPOUName(config, set, slot++, name);
    }
    return status;
}

long PdRetrieve::SRV_WIZ_SuggestASiComponentNames(PdWizardConfiguration& config)
{
    return SuggestByUpdateType(config, kASiNames);
}

long PdRetrieve::SRV_WIZ_SuggestRecipeComponentNames(PdWizardConfiguration& config)
{
    return SuggestNames(config, kRecipeNames, WIZ_NAMES_CURRENT, config.GetUniqueIdentifier());
}

long PdRetrieve::SRV_WIZ_SuggestDataLogComponentNames(PdWizardConfiguration& config)
{
    return SuggestNames(config, kDataLogNames, WIZ_NAMES_CURRENT, config.GetUniqueIdentifier());
}

// ---- network read/write, high-speed counters, PID auto-tuning ----

long PdRetrieve::SRV_WIZ_GetNETWizardConfig(PdWizardConfiguration& config)
{
    if (WizardList() == nullptr)
        return SC_WIZ_NO_WIZARD_LIST;
    int count = 0;
    long status = g_PrjDataMgr.GetNumNETWizardConfigs(count);
    if (status < 0)
        return status;
    if (count > 0)
    {
        std::unique_ptr<PdWizardConfiguration> pRead;
        if (g_PrjDataMgr.GetNETWizardConfigAt(0, pRead) >= 0 && pRead != nullptr)
        {
            CopyInto(config, *pRead);
            SetPOUName(config, WIZ_NAMES_FORMER, WIZ_POU_NET_EXE,
                       GetPOUName(config, WIZ_NAMES_CURRENT, WIZ_POU_NET_EXE));
            return 0;
        }
    }
    PlaceInList(config);
    CString name = "NET_EXE";
    status = SRV_WIZ_GenerateUniquePOUName(name);
    if (status < 0)
        return status;
    SetPOUName(config, WIZ_NAMES_CURRENT, WIZ_POU_NET_EXE, name);
    name = "NET_SYMS";
    status = SRV_WIZ_GenerateUniqueSymTableName(name);
    if (status < 0)
        return status;
    config.ValidateAndSetSymTableName(name);
    return 0;
}

long PdRetrieve::SRV_WIZ_GetHSCWizardConfig(PdWizardConfiguration& config)
{
    const std::pair<int, int> names[] = {
        {TXT_HSC_INT_CV, WIZ_POU_HSC_INT0},
        {TXT_HSC_INT_A, WIZ_POU_HSC_INT1},
        {TXT_HSC_INIT, WIZ_POU_HSC_INIT},
        {TXT_HSC_INT_EXT, WIZ_POU_HSC_INT2},
    };
    for (const auto& [textId, slot] : names)
    {
        CString name;
        Resbroker_GetString(textId, name);
        const long status = SRV_WIZ_GenerateUniquePOUName(name);
        if (status != 0)
            return status;
        SetPOUName(config, WIZ_NAMES_CURRENT, slot, name);
    }
    return 0;
}

long PdRetrieve::SRV_WIZ_GetNumAutoTunePIDWizardConfigs(int& count)
{
    count = 0;
    int loops = 0;
    long status = g_PrjDataMgr.GetNumPIDWizardConfigs(loops);
    if (status < 0)
        return status;
    for (int i = 0; i < loops; ++i)
    {
        std::unique_ptr<PdWizardConfiguration> pRead;
        status = g_PrjDataMgr.GetPIDWizardConfigAt(i, pRead);
        if (status < 0)
            return status;
        const PdWizardKind* pKind = pRead != nullptr ? PdWizardKindOf(*pRead) : nullptr;
        if (pKind != nullptr && pKind->IsLoopAutoTunable())
            ++count;
    }
    return 0;
}

long PdRetrieve::SRV_WIZ_GetUIForAutoTunePIDWizardConfigAt(int index, int& loop, CString& text)
{
    int loops = 0;
    long status = g_PrjDataMgr.GetNumPIDWizardConfigs(loops);
    if (status < 0)
        return status;
    int seen = 0;
    for (int i = 0; i < loops; ++i)
    {
        std::unique_ptr<PdWizardConfiguration> pRead;
        status = g_PrjDataMgr.GetPIDWizardConfigAt(i, pRead);
        if (status < 0)
            return status;
        const PdWizardKind* pKind = pRead != nullptr ? PdWizardKindOf(*pRead) : nullptr;
        if (pKind == nullptr || !pKind->IsLoopAutoTunable())
            continue;
        if (seen++ == index)
        {
            loop = static_cast<int>(KeyOf(*pRead));
            CString name;
            pRead->GetConfigurationName(name);
            text = name + pRead->GetWizardUIExtensionString();
            return 0;
        }
    }
    return 0;
}

long PdRetrieve::SRV_WIZ_ValidatePIDConfigs()
{
    if (WizardList() == nullptr)
        return SC_WIZ_NO_WIZARD_LIST;
    int loops = 0;
    long status = g_PrjDataMgr.GetNumPIDWizardConfigs(loops);
    if (status < 0)
        return status;
    long result = 0;
    for (int i = 0; i < loops; ++i)
    {
        std::unique_ptr<PdWizardConfiguration> pRead;
        status = g_PrjDataMgr.GetPIDWizardConfigAt(i, pRead);
        if (status < 0 || pRead == nullptr)
        {
            result = status < 0 ? status : SC_SRV_NOTHING_USABLE;
            continue;
        }
        // The read back goes into a copy of the loop's own class.
        std::unique_ptr<PdWizardConfiguration> pCheck(static_cast<PdWizardConfiguration*>(
            static_cast<PdObject*>(pRead->Clone())->QueryBase(g_pdWizardConfigurationID)));
        status = SRV_WIZ_GetPIDWizardConfigAt(static_cast<int>(KeyOf(*pRead)), *pCheck);
        if (status != 0)
            return status;
    }
    return result;
}

// ---- text displays ----

long PdRetrieve::SRV_WIZ_ReadTDQ3Configuration(const EXTDQ3ConfigReference& reference, PdWizardConfiguration& config)
{
    if (reference.ConfigInSysData())
    {
        if (WizardList() == nullptr)
            return SC_WIZ_NO_WIZARD_LIST;
        int count = 0;
        long status = g_PrjDataMgr.GetNumTDQ3WizardConfigs(count);
        if (status < 0)
            return status;
        long lastRead = 0;
        for (int i = 0; i < count; ++i)
        {
            std::unique_ptr<PdWizardConfiguration> pRead;
            lastRead = g_PrjDataMgr.GetTDQ3WizardConfigAt(i, pRead);
            if (lastRead < 0 || pRead == nullptr)
                continue;
            if (pRead->GetUniqueIdentifier() == reference.GetUI())
            {
                CopyInto(config, *pRead);
                return 0;
            }
        }
        config.Empty();
        PlaceInList(config);
        SRV_WIZ_SuggestTDQ3ComponentNames(config);
        return lastRead;
    }
    // A configuration of the older format lives in a data page only; it is named after it.
    const long status = g_WizDataMgr.ReadOriginalTDQ3Configuration(reference, config);
    if (status < 0)
        return status;
    const PdWizardKind* pKind = PdWizardKindOf(config);
    CString name;
    if (pKind != nullptr && SRV_DB_GetName(pKind->GetBlockId(), name) >= 0)
        config.ValidateAndSetDataPageName(name);
    return status;
}

// ---- print-outs ----

long PdRetrieve::SRV_WIZ_GetPrintData(const Pd_ID& id, EXPrintData& data)
{
    PdWizardConfigList* pList = WizardList();
    const PdWizardConfiguration* pAt = pList != nullptr ? pList->GetAt(id.offset) : nullptr;
    if (pAt == nullptr)
        return 0;
    WIZARD_CONFIG_TYPE type = 255;
    LONG uniqueId = 0;
    g_pProject->GetTypeAndUIForConfigAtAbsoluteIndex(id.offset, type, uniqueId);

    // The read back goes into a copy of the configuration's own class.
    std::unique_ptr<PdWizardConfiguration> pConfig(static_cast<PdWizardConfiguration*>(
        static_cast<PdObject*>(pAt->Clone())->QueryBase(g_pdWizardConfigurationID)));
    pConfig->SetContainer(nullptr);
    const int key = static_cast<int>(KeyOf(*pConfig));

    long status = 0;
    switch (type)
    {
    case 1:
    {
        // Its index among the text displays.
        const int index = g_pProject->GetIndexOfConfigTypeAtUniqueIdentifier(type, uniqueId);
        std::unique_ptr<PdWizardConfiguration> pRead;
        if (g_PrjDataMgr.GetTDQ3WizardConfigAt(index, pRead) < 0 || pRead == nullptr)
            return 0;
        // The common header, then the display's own report when its part reads.
        pRead->Print(data);
        EX_TDQ3WizardConfiguration display;
        if (PdReadTextDisplayKind(*pRead, display))
            display.Print(data);
        return 0;
    }
    case 2:
        status = SRV_WIZ_GetPIDWizardConfigAt(key, *pConfig);
        break;
    case 8:
        status = SRV_WIZ_GetNETWizardConfig(*pConfig);
        break;
    case 16:
        status = SRV_WIZ_GetMotionModuleWizardConfigAt(key, *pConfig);
        break;
    case 32:
        status = SRV_WIZ_GetModemModuleWizardConfigAt(key, *pConfig);
        break;
    case 64:
        status = SRV_WIZ_GetASiWizardConfigAt(key, *pConfig);
        break;
    case 128:
        status = SRV_WIZ_GetEthernetWizardConfigAt(key, *pConfig);
        break;
    case 129:
        status = SRV_WIZ_GetInternetWizardConfigAt(key, *pConfig);
        break;
    case 130:
        status = SRV_WIZ_GetRecipeWizardConfigAt(key, *pConfig);
        break;
    case 131:
        status = SRV_WIZ_GetDataLogWizardConfigAt(key, *pConfig);
        break;
    case 132:
        status = SRV_WIZ_GetPTOWizardConfigAt(static_cast<ePULSE_GENERATOR>(key), *pConfig);
        break;
    default:
        // High-speed counters and unknown kinds print the common header only.
        pConfig->Print(data);
        return 0;
    }
    if (status != 0)
    {
        CString heading;
        Resbroker_GetString(static_cast<int>(SC_WIZ_NOT_READ_BACK), heading);
        data.AddHeading1Line(heading);
        data.AddEmptyLine();
    }
    pConfig->Print(data);
    return 0;
}

// ---- the position module's configuration block, online ----

namespace
{

// The items of one read request; the data the connection server hands back is freed with them.
class MemoryItems
{
public:
    MemoryItems() = default;
    MemoryItems(const MemoryItems&) = delete;
    MemoryItems& operator=(const MemoryItems&) = delete;
    ~MemoryItems()
    {
        for (sCOMMZel_MEM_STRUCT& item : m_items)
            CoTaskMemFree(item.m_pData);
    }

    // Elements of V memory from a byte offset.
    void Add(LONG type, int offset, int count)
    {
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_eMemMode = 0;
        item.m_sAddress.m_eMemType = type;
        item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
        item.m_sAddress.m_nByteOffset = offset;
        item.m_nNumberOfAddr = count;
        m_items.push_back(item);
        m_sizes.push_back(ElementSize(type) * count);
    }

    long Read(const PdNetworkInfo& destination)
    {
        const long status = g_pIComm->DataRead(destination.GetInfo(), m_items.data(), static_cast<int>(m_items.size()));
        if (status < 0)
            return status;
        // An item the controller did not give in full is not taken.
        for (std::size_t i = 0; i < m_items.size(); ++i)
        {
            if (m_items[i].m_lErrorCode < 0)
                return m_items[i].m_lErrorCode;
            if (m_items[i].m_pData == nullptr || m_items[i].m_nDataLength < m_sizes[i])
                return SC_SRV_NOTHING_USABLE;
        }
        return status;
    }

    BYTE Byte(std::size_t item, int index) const { return m_items[item].m_pData[index]; }
    // A 32-bit element in the order the connection server delivers values.
    DWORD Value(std::size_t item, int index) const
    {
        const BYTE* p = m_items[item].m_pData + 4 * index;
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
               (static_cast<DWORD>(p[3]) << 24);
    }
    float Real(std::size_t item, int index) const
    {
        const DWORD bits = Value(item, index);
        float value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    static LONG ElementSize(LONG type)
    {
        return type == eCOMMZel_MEM_TYPE_BYTE ? 1 : type == eCOMMZel_MEM_TYPE_WORD ? 2 : 4;
    }

    std::vector<sCOMMZel_MEM_STRUCT> m_items;
    std::vector<LONG> m_sizes;
};

} // namespace

long PdRetrieve::SRV_WIZ_ReadOnlineEMQ6Configuration(int start, PdWizardConfiguration& config)
{
    PdNetworkInfo destination;
    destination.StampProcessId();
    long status = g_PrjDataMgr.GetCommRemoteAddress(destination);
    if (status != 0)
        return status;
    // The stored address carries the process that stored it: the request is this process's.
    destination.StampProcessId();
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(SC_SRV_NOT_AVAILABLE);

    // Items 0 to 6: type text, settings bytes, units text and reference-point byte, the
    // motion times, pulses and units per revolution, the reference-point search setting.
    MemoryItems first;
    first.Add(eCOMMZel_MEM_TYPE_BYTE, start, 11);
    first.Add(eCOMMZel_MEM_TYPE_BYTE, start + 13, 7);
    first.Add(eCOMMZel_MEM_TYPE_BYTE, start + 28, 6);
    first.Add(eCOMMZel_MEM_TYPE_DINT, start + 62, 4);
    first.Add(eCOMMZel_MEM_TYPE_DWORD, start + 20, 1);
    first.Add(eCOMMZel_MEM_TYPE_REAL, start + 24, 1);
    first.Add(eCOMMZel_MEM_TYPE_DINT, start + 34, 1);
    status = first.Read(destination);
    if (status < 0)
        return status;

    PdWizardKind* pKind = PdWizardKindOf(config);
    const bool bEngineering = first.Byte(1, 5) != 0;
    if (pKind != nullptr)
    {
        pKind->DecodeInOutConfig(first.Byte(1, 0));
        // The module's three input responses, the last of them first.
        pKind->SetInputResponse(2, first.Byte(1, 1));
        pKind->SetInputResponse(1, first.Byte(1, 2));
        pKind->SetInputResponse(0, first.Byte(1, 3));
        pKind->DecodeFilterTimeConfig(first.Byte(1, 4));
        pKind->SetUseEngineeringUnits(bEngineering ? TRUE : FALSE);
        if (bEngineering)
        {
            char units[5] = {};
            for (int i = 0; i < 4; ++i)
                units[i] = static_cast<char>(first.Byte(2, i));
            pKind->ValidateAndSetEngineeringUnitsString(CString(units));
        }
        pKind->DecodeRPConfig(first.Byte(2, 4));
        pKind->ValidateAndSetAccelTime(static_cast<LONG>(first.Value(3, 0)));
        pKind->ValidateAndSetDecelTime(static_cast<LONG>(first.Value(3, 1)));
        pKind->ValidateAndSetJerkTime(static_cast<LONG>(first.Value(3, 3)));
        pKind->ValidateAndSetPulsesPerRevolution(static_cast<LONG>(first.Value(4, 0)));
        pKind->ValidateAndSetUnitsPerRevolution(first.Real(5, 0));
        pKind->SetRPSearchSetting(static_cast<LONG>(first.Value(6, 0)));
    }

    // Items 0 to 2: speeds and jog values, backlash compensation, reference-point offset; reals
    // with engineering units, pulse counts without.
    const LONG type = bEngineering ? eCOMMZel_MEM_TYPE_REAL : eCOMMZel_MEM_TYPE_DWORD;
    MemoryItems second;
    second.Add(type, start + 38, 6);
    second.Add(type, start + 70, 1);
    second.Add(type, start + 80, 3);
    status = second.Read(destination);
    if (status < 0)
        return status;
    if (pKind != nullptr)
    {
        auto value = [&](std::size_t item, int index)
        { return bEngineering ? static_cast<double>(second.Real(item, index)) : second.Value(item, index); };
        pKind->SetReferencePointValues(bEngineering ? TRUE : FALSE, value(0, 0), value(0, 1), value(1, 0), value(2, 2));
        if (bEngineering)
        {
            pKind->ValidateAndSetStartSpeedEngr(value(0, 2));
            pKind->ValidateAndSetMaxSpeedEngr(value(0, 3));
            pKind->ValidateAndSetJogSpeedEngr(value(0, 4));
            pKind->ValidateAndSetJogIncrementEngr(value(0, 5));
        }
        else
        {
            pKind->ValidateAndSetStartSpeedPulses(second.Value(0, 2));
            pKind->ValidateAndSetMaxSpeedPulses(second.Value(0, 3));
            pKind->ValidateAndSetJogSpeedPulses(second.Value(0, 4));
            pKind->ValidateAndSetJogIncrementPulses(second.Value(0, 5));
        }
    }
    return 0;
}
