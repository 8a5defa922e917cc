// The wizard kinds as their windows drive the WIZ_ functions: how each starts a configuration
// with the names the system suggests, stores it and reads it back. Shared by the store tests
// and the road to the controller.
#pragma once

#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/EXNETWizardConfiguration.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EXTDQ3ConfigReference.h>
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/PdTextDisplayConfiguration.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Ifaceset/wizard/PdWizardKind.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace wizkinds
{
// The configuration's stored form as the project file keeps it.
inline std::vector<BYTE> StoredForm(const PdWizardConfiguration& config)
{
    CCompMemFile file;
    config.Store(file);
    std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Where two stored forms part, for the failure message.
inline std::string FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size())
        return "equal";
    std::string around;
    for (std::size_t i = at >= 8 ? at - 8 : 0; i < at + 8; ++i)
        around += " " + (i < a.size() ? std::to_string(a[i]) : std::string("-")) + "/" +
                  (i < b.size() ? std::to_string(b[i]) : std::string("-"));
    return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(at) + ", bytes around it:" + around;
}

// The number by which the WIZ_ functions find a stored configuration: its kind's key (module
// position, pulse generator, loop number), else its unique identifier.
inline int KeyOf(const PdWizardConfiguration& config)
{
    LONG key = 0;
    const PdWizardKind* pKind = PdWizardKindOf(config);
    if (pKind == nullptr || !pKind->GetKey(key))
        key = config.GetUniqueIdentifier();
    return static_cast<int>(key);
}

// One wizard kind as its window uses the WIZ_ functions.
struct Kind
{
    const char* name;
    WIZARD_CONFIG_TYPE type;
    // The key the window starts with (-1: a new one takes the next free number).
    int key;
    std::function<std::unique_ptr<PdWizardConfiguration>()> make;
    // The window's start: a configuration with the settings and names the system suggests.
    std::function<long(PdWizardConfiguration&, int key)> start;
    std::function<long(const PdWizardConfiguration&)> store;
    // The read back of the stored configuration of that key (the key of the one stored).
    std::function<long(PdWizardConfiguration&, int key)> read;
};

template <class Config> std::function<std::unique_ptr<PdWizardConfiguration>()> Make()
{
    return [] { return std::make_unique<Config>(); };
}

template <class Read> std::function<long(PdWizardConfiguration&, int)> ByKey(Read read)
{
    return [read](PdWizardConfiguration& config, int key) { return read(&config, key); };
}

// A display of the second format with two alarms.
inline EX_TDQ3WizardConfiguration SmallDisplay()
{
    EX_TDQ3WizardConfiguration display;
    display.SetHardwareVersion(2);
    display.SetEnablePassword(FALSE);
    EXPECT_TRUE(display.ValidateAndSetNumMessagePerSet(2));
    display.GetMessageRefAt(0).ValidateAndSetSymbolicName("Alm0");
    display.GetMessageRefAt(0).SetTextAtCharOffset(0, "H");
    display.GetMessageRefAt(0).SetTextAtCharOffset(1, "i");
    display.GetMessageRefAt(1).ValidateAndSetSymbolicName("Alm1");
    return display;
}

// The text display window: the display part, placed in free V memory, then the names.
inline long StartTextDisplay(PdWizardConfiguration& config, int)
{
    EX_TDQ3WizardConfiguration display = SmallDisplay();
    int offset = -1;
    const long status = WIZ_FindNextUnusedMemoryRegion(AREA_V, OPSIZE_BYTE, display.CalculateConfigSize(), 100, offset);
    if (status != 0)
        return status;
    display.ValidateAnSetStartingAddressOffset(offset);
    config.SetStartingAddress(offset);
    config.SetUniqueIdentifier(offset);
    PdWriteTextDisplayKind(display, config);
    PdObject* pList = nullptr;
    WIZ_GetWizardContainer(pList);
    config.SetContainer(pList);
    config.AssignDefaultName(CString());
    return WIZ_SuggestTDQ3ComponentNames(config);
}

inline long ReadTextDisplay(PdWizardConfiguration& config, int)
{
    EXTDQ3ConfigReferenceArray references;
    const long status = WIZ_FindTDQ3Configurations(references);
    if (status != 0)
        return status;
    if (references.GetSize() != 1)
        return -1;
    return WIZ_ReadTDQ3Configuration(references[0], config);
}

inline long StartNetwork(PdWizardConfiguration& config, int)
{
    const long status = WIZ_GetNETWizardConfig(&config);
    return status != 0 ? status : WIZ_AssignNET_SCRs(config);
}

inline long StartPulse(PdWizardConfiguration& config, int key)
{
    return WIZ_GetMotionPTOConfigAt(&config, static_cast<ePULSE_GENERATOR>(key));
}

inline ADDRESS_STRUCT Direct(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = offset;
    return address;
}

// The AS-Interface window: a new configuration, whose module registers and I/O addresses the
// window sets from the module's place.
inline long StartASi(PdWizardConfiguration& config, int position)
{
    const long status = WIZ_GetASiWizardConfigAt(&config, position);
    auto* pASi = dynamic_cast<EX_ASiWizardConfiguration*>(&config);
    if (status != 0 || pASi == nullptr)
        return status != 0 ? status : -1;
    const auto p = static_cast<DWORD>(position);
    pASi->m_FirstModuleRegister = Direct(OPSIZE_BYTE, AREA_SM, 2 * p + 11);
    pASi->m_SecondModuleRegister = Direct(OPSIZE_BYTE, AREA_SM, 2 * p + 8);
    pASi->m_StatusByte = Direct(OPSIZE_BYTE, AREA_I, 8);
    pASi->m_ControlByte = Direct(OPSIZE_BYTE, AREA_Q, 8);
    pASi->m_AnalogInputsStart = Direct(OPSIZE_WORD, AREA_AI, 16);
    pASi->m_AnalogOutputsStart = Direct(OPSIZE_WORD, AREA_AQ, 16);
    return 0;
}

inline const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"PID loop", WIZ_KIND_PID, 0, Make<EXPIDWizardConfiguration>(), ByKey(WIZ_GetPIDWizardConfigAt),
         WIZ_StorePIDWizardConfig, ByKey(WIZ_GetPIDWizardConfigAt)},
        {"network read/write", WIZ_KIND_NET_READ_WRITE, 0, Make<EXNETWizardConfiguration>(), StartNetwork,
         WIZ_StoreNETWizardConfig, [](PdWizardConfiguration& c, int) { return WIZ_GetNETWizardConfig(&c); }},
        {"text display", WIZ_KIND_TEXT_DISPLAY, 0, Make<PdTextDisplayConfiguration>(), StartTextDisplay, WIZ_EncodeTDQ3,
         ReadTextDisplay},
        {"position module", WIZ_KIND_POSITION_MODULE, 0, Make<EX_EMQ6WizardConfiguration>(),
         ByKey(WIZ_GetMotionModuleConfigAt), WIZ_StoreMotionWizardConfig, ByKey(WIZ_GetMotionModuleConfigAt)},
        {"pulse output", WIZ_KIND_PULSE_OUTPUTS, 0, Make<EX_PTOWizardConfiguration>(), StartPulse,
         WIZ_StorePTOWizardConfig, StartPulse},
        {"modem module", WIZ_KIND_MODEM_MODULE, 1, Make<EX_EMQ2WizardConfiguration>(),
         ByKey(WIZ_GetModemModuleConfigAt), WIZ_StoreModemWizardConfig, ByKey(WIZ_GetModemModuleConfigAt)},
        {"Ethernet module", WIZ_KIND_ETHERNET_MODULE, 2, Make<EX_EMQ4WizardConfiguration>(),
         ByKey(WIZ_GetEthernetWizardConfigAt), WIZ_StoreEthernetWizardConfig, ByKey(WIZ_GetEthernetWizardConfigAt)},
        {"Internet module", WIZ_KIND_INTERNET_MODULE, 3, Make<EX_InternetWizardConfiguration>(),
         ByKey(WIZ_GetInternetWizardConfigAt), WIZ_StoreInternetWizardConfig, ByKey(WIZ_GetInternetWizardConfigAt)},
        {"AS-Interface module", WIZ_KIND_ASI_MODULE, 4, Make<EX_ASiWizardConfiguration>(), StartASi,
         WIZ_StoreASiWizardConfig, ByKey(WIZ_GetASiWizardConfigAt)},
        {"recipe", WIZ_KIND_RECIPE, -1, Make<EX_RecipeWizardConfiguration>(), ByKey(WIZ_GetRecipeWizardConfigAt),
         WIZ_StoreRecipeWizardConfig, ByKey(WIZ_GetRecipeWizardConfigAt)},
        {"data log", WIZ_KIND_DATA_LOG, -1, Make<EX_DataLogWizardConfiguration>(), ByKey(WIZ_GetDataLogWizardConfigAt),
         WIZ_StoreDataLogWizardConfig, ByKey(WIZ_GetDataLogWizardConfigAt)},
    };
    return kinds;
}

// Every kind in one project, stored as its window stores it: each block in a V range of its own
// from VB1000, as the window's memory page takes it (the text display finds free memory itself,
// and its pointer at VW0 stays clear of the others). The keys by which each reads back, and the
// stored form of what it reads back.
struct StoredKinds
{
    std::vector<int> keys;
    std::vector<std::vector<BYTE>> forms;
};

inline void StoreEveryKind(StoredKinds& stored)
{
    DWORD next = 1000;
    for (const Kind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<PdWizardConfiguration> config = kind.make();
        ASSERT_EQ(kind.start(*config, kind.key), 0);
        if (kind.type != 1 && config->CalculateConfigSize() > 0)
        {
            config->SetStartingAddress(static_cast<int>(next));
            next += static_cast<DWORD>(config->CalculateConfigSize()) + 16;
        }
        ASSERT_EQ(kind.store(*config), 0);
        const std::unique_ptr<PdWizardConfiguration> back = kind.make();
        stored.keys.push_back(KeyOf(*config));
        ASSERT_EQ(kind.read(*back, stored.keys.back()), 0);
        stored.forms.push_back(StoredForm(*back));
    }
}

constexpr Pd_IDType kEveryUnit = 1004;
constexpr Pd_IDType kUserTables = 3001;
constexpr Pd_IDType kEveryPage = 5001;

// What a wizard can add to a project, by name.
struct ProjectItems
{
    std::vector<std::string> units;
    std::vector<std::string> tables;
    std::vector<std::string> pages;
    int configs = 0;
    bool operator==(const ProjectItems&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ProjectItems& items)
{
    const auto list = [&](const char* what, const std::vector<std::string>& names)
    {
        out << what << ":";
        for (const std::string& name : names)
            out << " " << name;
        out << "; ";
    };
    list("units", items.units);
    list("tables", items.tables);
    list("pages", items.pages);
    return out << "configurations: " << items.configs;
}

inline std::vector<std::string> NamesOf(Pd_IDType kind)
{
    std::vector<std::string> names;
    unsigned short count = 0;
    EXPECT_EQ(TAB_GetCount(kind, count), 0);
    for (unsigned short i = 0; i < count; ++i)
    {
        Pd_ID id;
        CString name;
        EXPECT_EQ(TAB_GetId(kind, i, id), 0);
        EXPECT_EQ(TAB_GetName(id, name), 0);
        names.emplace_back(name.Str());
    }
    return names;
}

inline ProjectItems Items()
{
    ProjectItems items;
    items.units = NamesOf(kEveryUnit);
    items.tables = NamesOf(kUserTables);
    items.pages = NamesOf(kEveryPage);
    items.configs = g_pProject->GetWizardListPointer()->GetSize();
    return items;
}

// The delete of the window's list: a text display by its reference, any other kind by its key.
inline long Delete(const Kind& kind, const PdWizardConfiguration& config)
{
    if (kind.type != 1)
        return WIZ_DeleteWizardComponentsAndConfig(kind.type, KeyOf(config));
    EXTDQ3ConfigReferenceArray references;
    const long status = WIZ_FindTDQ3Configurations(references);
    if (status != 0 || references.GetSize() != 1)
        return status != 0 ? status : -1;
    return WIZ_DeleteTDQ3WizardComponentsAndConfig(references[0]);
}

} // namespace wizkinds
