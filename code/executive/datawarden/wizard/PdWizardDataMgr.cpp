// PdWizardDataMgr: the wizard manager and the generators it hands its work to.
#include <Datawarden/wizard/PdWizardDataMgr.h>

#include <Ifaceset/wizard/EXHSCWizardConfiguration.h>
#include <Sysbase/project/PdProjectList.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

namespace
{

IPdWizardGenerators*& Generators()
{
    static IPdWizardGenerators* pGenerators = nullptr;
    return pGenerators;
}

constexpr Pd_IDType WizardIdType = 5000;

} // namespace

// ---- the generators' defaults: nothing is there ----

LONG IPdWizardGenerators::EncodeEMQ6(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodePTO(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeEMQ2(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeEthernetConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeInternetConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeRecipeConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeDataLogConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeTD(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeASi(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodePID(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeNET(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::EncodeOriginalTDQ3(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::AssignNET_SCRs(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::AssignPIDSampleTimer(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference&, PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::FindEMQ6Configuration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::FindEMQ2Configuration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::FindEthernetConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::FindInternetConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::FindASiConfiguratedSymbols(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::FindRecipeConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::FindDataLogConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG IPdWizardGenerators::FindPIDConfiguration(PdWizardConfiguration&)
{
    return SC_DW_WIZARD_NOT_AVAILABLE;
}

// ---- the manager ----

PdWizardDataMgr::PdWizardDataMgr() : m_CurrentPage(WizardIdType, 0, 1, GUID_NULL), m_Txt(TRUE), m_Pou(TRUE), m_Db(TRUE)
{
}

PdWizardDataMgr::PdWizardDataMgr(const PdWizardDataMgr& other)
    : editor(other.editor), m_CurrentPage(other.m_CurrentPage), m_Txt(other.m_Txt), m_Pou(other.m_Pou), m_Db(other.m_Db)
{
    for (int i = 0; i < OperandSlots; ++i)
        m_Operands[i] = other.m_Operands[i];
}

PdWizardDataMgr& PdWizardDataMgr::operator=(const PdWizardDataMgr& other)
{
    if (this == &other)
        return *this;
    editor = other.editor;
    m_CurrentPage = other.m_CurrentPage;
    for (int i = 0; i < OperandSlots; ++i)
        m_Operands[i] = other.m_Operands[i];
    m_Txt = other.m_Txt;
    m_Pou = other.m_Pou;
    m_Db = other.m_Db;
    return *this;
}

// The members go in reverse order: the data-block, program-unit and text object managers,
// then the operands, last first.
PdWizardDataMgr::~PdWizardDataMgr() = default;

IPdWizardGenerators* PdWizardDataMgr::InstallGenerators(IPdWizardGenerators* pGenerators)
{
    IPdWizardGenerators* pBefore = Generators();
    Generators() = pGenerators;
    return pBefore;
}

IPdWizardGenerators* PdWizardDataMgr::GetGenerators()
{
    return Generators();
}

#define WIZ_FORWARD(Call)                                                                                              \
    IPdWizardGenerators* pGenerators = Generators();                                                                   \
    return pGenerators != nullptr ? pGenerators->Call : SC_DW_WIZARD_NOT_AVAILABLE

LONG PdWizardDataMgr::EncodeEMQ6(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeEMQ6(config));
}
LONG PdWizardDataMgr::EncodePTO(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodePTO(config));
}
LONG PdWizardDataMgr::EncodeEMQ2(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeEMQ2(config));
}
LONG PdWizardDataMgr::EncodeEthernetConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeEthernetConfiguration(config));
}
LONG PdWizardDataMgr::EncodeInternetConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeInternetConfiguration(config));
}
LONG PdWizardDataMgr::EncodeRecipeConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeRecipeConfiguration(config));
}
LONG PdWizardDataMgr::EncodeDataLogConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeDataLogConfiguration(config));
}
LONG PdWizardDataMgr::EncodeTD(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeTD(config));
}
LONG PdWizardDataMgr::EncodeASi(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeASi(config));
}
LONG PdWizardDataMgr::EncodePID(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodePID(config));
}
LONG PdWizardDataMgr::EncodeNET(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeNET(config));
}
// The counter's own class is generated here; no generator knows any other configuration.
LONG PdWizardDataMgr::EncodeHSC(PdWizardConfiguration& config)
{
    if (auto* pCounter = dynamic_cast<EXHSCWizardConfiguration*>(&config))
        return EncodeHSC(*pCounter);
    return SC_DW_WIZARD_NOT_AVAILABLE;
}
LONG PdWizardDataMgr::EncodeOriginalTDQ3(PdWizardConfiguration& config)
{
    WIZ_FORWARD(EncodeOriginalTDQ3(config));
}

// UpdateWizardComponents and the deletions are the manager's own (PdWizardDataMgrRegen.cpp).

LONG PdWizardDataMgr::AssignNET_SCRs(PdWizardConfiguration& config)
{
    WIZ_FORWARD(AssignNET_SCRs(config));
}
LONG PdWizardDataMgr::AssignPIDSampleTimer(PdWizardConfiguration& config)
{
    WIZ_FORWARD(AssignPIDSampleTimer(config));
}

// FindTDConfigurations is the manager's own (PdWizardDataMgrV2x.cpp).

LONG PdWizardDataMgr::ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference,
                                                    PdWizardConfiguration& config)
{
    WIZ_FORWARD(ReadOriginalTDQ3Configuration(reference, config));
}

LONG PdWizardDataMgr::FindEMQ6Configuration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(FindEMQ6Configuration(config));
}
LONG PdWizardDataMgr::FindEMQ2Configuration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(FindEMQ2Configuration(config));
}
LONG PdWizardDataMgr::FindEthernetConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(FindEthernetConfiguration(config));
}
LONG PdWizardDataMgr::FindInternetConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(FindInternetConfiguration(config));
}
LONG PdWizardDataMgr::FindASiConfiguratedSymbols(PdWizardConfiguration& config)
{
    WIZ_FORWARD(FindASiConfiguratedSymbols(config));
}
LONG PdWizardDataMgr::FindRecipeConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(FindRecipeConfiguration(config));
}
LONG PdWizardDataMgr::FindDataLogConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(FindDataLogConfiguration(config));
}
LONG PdWizardDataMgr::FindPIDConfiguration(PdWizardConfiguration& config)
{
    WIZ_FORWARD(FindPIDConfiguration(config));
}

#undef WIZ_FORWARD
