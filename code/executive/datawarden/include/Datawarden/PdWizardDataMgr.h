// PdWizardDataMgr: the wizard manager: encodes a wizard's configuration into the project's
// data block and symbol tables, generates its program units, and reads a stored
// configuration back. The work is done by the wizard encoders and program generators,
// which install themselves as the manager's generators; without them every member answers
// SC_DW_WIZARD_NOT_AVAILABLE and changes nothing.
#pragma once

#include <Ifaceset/COperand.h>
#include <Ifaceset/Pd_ID.h>
#include <Objkeep/PdDbObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Sysbase/EXTDQ3ConfigReference.h>
#include <Sysbase/PdWizardConfiguration.h>

// The wizard encoders and program generators are not installed.
inline constexpr STATUSCODE SC_DW_WIZARD_NOT_AVAILABLE = ZelResult(0xA0000730);

// What the wizard encoders and program generators do for the wizard manager. Every member
// answers SC_DW_WIZARD_NOT_AVAILABLE unless an implementation overrides it, so that an
// implementation gives only what it has. The configurations are the kinds' own classes,
// passed through their common base.
class IPdWizardGenerators
{
public:
    virtual ~IPdWizardGenerators() = default;

    // Write the configuration's data-block rows and symbols (and its program units) into the
    // current project; 0 on success.
    virtual LONG EncodeEMQ6(PdWizardConfiguration& config);
    virtual LONG EncodePTO(PdWizardConfiguration& config);
    virtual LONG EncodeEMQ2(PdWizardConfiguration& config);
    virtual LONG EncodeEthernetConfiguration(PdWizardConfiguration& config);
    virtual LONG EncodeInternetConfiguration(PdWizardConfiguration& config);
    virtual LONG EncodeRecipeConfiguration(PdWizardConfiguration& config);
    virtual LONG EncodeDataLogConfiguration(PdWizardConfiguration& config);
    virtual LONG EncodeTD(PdWizardConfiguration& config);
    virtual LONG EncodeASi(PdWizardConfiguration& config);
    virtual LONG EncodePID(PdWizardConfiguration& config);
    virtual LONG EncodeNET(PdWizardConfiguration& config);
    virtual LONG EncodeHSC(PdWizardConfiguration& config);
    // A text display configuration of the first generation, in that generation's own format.
    virtual LONG EncodeOriginalTDQ3(PdWizardConfiguration& config);

    // Regenerates or removes what the configuration of the type and key generated.
    virtual LONG UpdateWizardComponents(WIZARD_CONFIG_TYPE type, int key,
                                        WIZARD_CONFIG_ACTIONS actions);
    virtual LONG DeleteWizardComponentsAndConfig(WIZARD_CONFIG_TYPE type, int key);
    virtual LONG DeleteTDQ3WizardComponentsAndConfig(const EXTDQ3ConfigReference& reference);

    virtual LONG AssignNET_SCRs(PdWizardConfiguration& config);
    virtual LONG AssignPIDSampleTimer(PdWizardConfiguration& config);

    // Every text display configuration of the project, of both reference kinds.
    virtual LONG FindTDConfigurations(EXTDQ3ConfigReferenceArray& references);
    // A text display configuration of the older format, read from its data page.
    virtual LONG ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference,
                                               PdWizardConfiguration& config);

    // Read the stored state of a configuration back into it from the project.
    virtual LONG FindEMQ6Configuration(PdWizardConfiguration& config);
    virtual LONG FindEMQ2Configuration(PdWizardConfiguration& config);
    virtual LONG FindEthernetConfiguration(PdWizardConfiguration& config);
    virtual LONG FindInternetConfiguration(PdWizardConfiguration& config);
    virtual LONG FindASiConfiguratedSymbols(PdWizardConfiguration& config);
    virtual LONG FindRecipeConfiguration(PdWizardConfiguration& config);
    virtual LONG FindDataLogConfiguration(PdWizardConfiguration& config);
    virtual LONG FindPIDConfiguration(PdWizardConfiguration& config);
};

class PdWizardDataMgr
{
public:
    // The id has id type 5000; the object managers register.
    PdWizardDataMgr();
    // Copies take the value, the id, the operands and copies of the object managers (copies
    // do not register).
    PdWizardDataMgr(const PdWizardDataMgr& other);
    PdWizardDataMgr& operator=(const PdWizardDataMgr& other);
    ~PdWizardDataMgr();

    // Installs the generators for the whole process (null removes them) and returns the
    // ones installed before. The caller keeps ownership.
    static IPdWizardGenerators* InstallGenerators(IPdWizardGenerators* pGenerators);
    static IPdWizardGenerators* GetGenerators();

    LONG EncodeEMQ6(PdWizardConfiguration& config);
    LONG EncodePTO(PdWizardConfiguration& config);
    LONG EncodeEMQ2(PdWizardConfiguration& config);
    LONG EncodeEthernetConfiguration(PdWizardConfiguration& config);
    LONG EncodeInternetConfiguration(PdWizardConfiguration& config);
    LONG EncodeRecipeConfiguration(PdWizardConfiguration& config);
    LONG EncodeDataLogConfiguration(PdWizardConfiguration& config);
    LONG EncodeTD(PdWizardConfiguration& config);
    LONG EncodeASi(PdWizardConfiguration& config);
    LONG EncodePID(PdWizardConfiguration& config);
    LONG EncodeNET(PdWizardConfiguration& config);
    LONG EncodeHSC(PdWizardConfiguration& config);
    LONG EncodeOriginalTDQ3(PdWizardConfiguration& config);

    LONG UpdateWizardComponents(WIZARD_CONFIG_TYPE type, int key, WIZARD_CONFIG_ACTIONS actions);
    LONG DeleteWizardComponentsAndConfig(WIZARD_CONFIG_TYPE type, int key);
    LONG DeleteTDQ3WizardComponentsAndConfig(const EXTDQ3ConfigReference& reference);

    LONG AssignNET_SCRs(PdWizardConfiguration& config);
    LONG AssignPIDSampleTimer(PdWizardConfiguration& config);

    // Without generators the array receives the project's own text display configurations
    // (references into the wizard configurations) and the status is
    // SC_DW_WIZARD_NOT_AVAILABLE: the configurations of the older format held by data pages
    // cannot be found without them.
    LONG FindTDConfigurations(EXTDQ3ConfigReferenceArray& references);
    LONG ReadOriginalTDQ3Configuration(const EXTDQ3ConfigReference& reference,
                                       PdWizardConfiguration& config);

    LONG FindEMQ6Configuration(PdWizardConfiguration& config);
    LONG FindEMQ2Configuration(PdWizardConfiguration& config);
    LONG FindEthernetConfiguration(PdWizardConfiguration& config);
    LONG FindInternetConfiguration(PdWizardConfiguration& config);
    LONG FindASiConfiguratedSymbols(PdWizardConfiguration& config);
    LONG FindRecipeConfiguration(PdWizardConfiguration& config);
    LONG FindDataLogConfiguration(PdWizardConfiguration& config);
    LONG FindPIDConfiguration(PdWizardConfiguration& config);

    static constexpr int OperandSlots = 7;

private:
    // The generators' working state: a 32-bit value, the id of the object being generated and
    // the operands of the instruction being built.
    LONG m_nValue = 0;
    Pd_ID m_Id;
    COperand m_Operands[OperandSlots];
    PdTxtObjMgr m_Txt;
    PdPouObjMgr m_Pou;
    PdDbObjMgr m_Db;
};

extern PdWizardDataMgr g_WizDataMgr;
