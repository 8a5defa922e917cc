// PdWizardModulePrograms: the program generators of the module and memory wizards: the
// Ethernet and Internet modules, the modem module, the AS-Interface master, the data log,
// recipe and text display, the position module and the built-in pulse outputs. Each builds
// the protected subroutines its configuration calls for through the wizard manager
// (g_WizDataMgr); their networks are tables of statement lines (PdWizardNetworkTable).
//
// The Routine* members give a routine's description (name, texts, parameters and networks)
// without touching the project; the Generate*/Encode*/Insert* members write one routine; the
// *ProgramBlock members write all of a configuration's routines as one edit of the project:
// when a step fails, every routine of the run is taken out again and the status returned.
#pragma once

#include <Datawarden/wizard/PdWizardNetworkTable.h>
#include <Datawarden/wizard/PdWizardStlEmitter.h>

#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

class EX_TDQ3WizardConfiguration;

// Every edge number (0 to 255) is in use.
inline constexpr STATUSCODE SC_DW_WIZARD_NO_EDGE = ZelResult(0xA0000732);

// One parameter row of a generated routine: the row as the generator counts it in an STL
// project, the data type code, the name and the comment (a text id, or a text, or none).
struct PdWizardParameter
{
    WORD m_nRow = 0;
    DWORD m_nDataType = 0;
    std::string m_strName;
    int m_nCommentId = 0;
    CString m_strComment;
};

// One generated routine as data: what the emitter writes into the unit.
struct PdWizardRoutine
{
    Pd_IDType m_nType = PD_IDTYPE_SBR;
    CString m_strName;
    CString m_strPassword;
    CString m_strAuthor;
    // The properties record's comment and the unit's own comment (the unit comment may be
    // longer, or the properties comment empty).
    CString m_strPropertiesComment;
    CString m_strUnitComment;
    std::vector<PdWizardParameter> m_Parameters;
    std::vector<PdWizardNetwork> m_Networks;
};

// The configuration values a data log routine needs.
struct PdDataLogProgramInput
{
    CString m_strRoutine;
    CString m_strName;
    LONG m_nIdentifier = 0;
    ADDRESS_STRUCT m_Start;
    int m_nSize = 0;
};

// The same for the text display routines.
struct PdTextDisplayProgramInput
{
    int m_nHardwareVersion = 0;
    CString m_strControlRoutine;
    CString m_strEnableRoutine;
    CString m_strName;
    // V byte number of the alarm enable block.
    int m_nAlarmEnables = 0;
    ADDRESS_STRUCT m_Start;
    int m_nSize = 0;
};

// The text of the id as the generated comments use it: line breaks as "\r\n".
CString PdWizardText(int id);
// The text of the id used as a format (see WizFormat).
CString PdWizardFormat(int id, std::initializer_list<WizArg> args);

// The protection password setting of a wizard kind's generated routines (a setting of the
// program with the built-in value as default; an edit lock only).
CString PdWizardRoutinePassword(WIZARD_CONFIG_TYPE type);

class PdWizardModulePrograms
{
public:
    explicit PdWizardModulePrograms(PdWizardDataMgr& manager);

    // ---- Ethernet module ----
    LONG EncodeCPQ9ProgramBlock(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses);
    void GenerateCTRL_SBR(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses);
    void GenerateCFG_SBR(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses);
    void GenerateXFR_SBR(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses);
    static void GenerateCPQ9PeerSBRParams(PdWizardRoutine& routine);
    PdWizardRoutine RoutineEthernetControl(const EX_EMQ4WizardConfiguration& config,
                                           const EX_EMQ4ModuleAddresses& addresses) const;
    PdWizardRoutine RoutineEthernetConfiguration(const EX_EMQ4WizardConfiguration& config,
                                                 const EX_EMQ4ModuleAddresses& addresses) const;
    PdWizardRoutine RoutineEthernetTransfer(const EX_EMQ4WizardConfiguration& config,
                                            const EX_EMQ4ModuleAddresses& addresses) const;

    // ---- Internet module ----
    LONG EncodeInternetProgramBlock(EX_InternetWizardConfiguration& config,
                                    const EX_InternetModuleAddresses& addresses);
    void GenerateMAIL_SBR(EX_InternetWizardConfiguration& config, const EX_InternetModuleAddresses& addresses);
    void GenerateFTP_SBR(EX_InternetWizardConfiguration& config, const EX_InternetModuleAddresses& addresses);
    PdWizardRoutine RoutineInternetChannel(const EX_InternetWizardConfiguration& config,
                                           const EX_InternetModuleAddresses& addresses, bool bMail) const;

    // ---- Modem module ----
    LONG EncodeEMQ2ProgramBlock(EX_EMQ2WizardConfiguration& config, const EX_EMQ2ModuleAddresses& addresses);
    void GenerateInitSBR(EX_EMQ2WizardConfiguration& config, const EX_EMQ2ModuleAddresses& addresses);
    void GenerateMessagingSBR(EX_EMQ2WizardConfiguration& config, Pd_ID& pou, const EX_EMQ2ModuleAddresses& addresses);
    void GeneratePeerSBR(EX_EMQ2WizardConfiguration& config, Pd_ID& pou, const EX_EMQ2ModuleAddresses& addresses);
    static void GenerateMessagingSBRParams(PdWizardRoutine& routine);
    static void GeneratePeerSBRParams(PdWizardRoutine& routine);
    PdWizardRoutine RoutineModemInit(const EX_EMQ2WizardConfiguration& config,
                                     const EX_EMQ2ModuleAddresses& addresses) const;
    PdWizardRoutine RoutineModemCommand(const EX_EMQ2WizardConfiguration& config,
                                        const EX_EMQ2ModuleAddresses& addresses, bool bMessaging) const;

    // ---- AS-Interface master ----
    LONG EncodeASiProgramBlock(EX_ASiWizardConfiguration& config, const EX_ASIAddresses& addresses);
    // Creates or finds the routine, protects it and gives it its texts (0).
    LONG InsertASiSubroutine(const CString& name, const PdString& comment, Pd_ID& pou);
    void InsertASICtrl(EX_ASiWizardConfiguration& config, Pd_ID& pou, const EX_ASIAddresses& addresses);
    void InsertASIRead(EX_ASiWizardConfiguration& config, Pd_ID& pou, const EX_ASIAddresses& addresses);
    void InsertASIWrite(EX_ASiWizardConfiguration& config, Pd_ID& pou, const EX_ASIAddresses& addresses);
    void InsertASIReadWrite(EX_ASiWizardConfiguration& config, Pd_ID& pou, const EX_ASIAddresses& addresses,
                            bool bRead);
    // The analog slave lines appended to a network.
    static void GetASiAnalogCode(const EX_ASiWizardConfiguration& config, PdWizardNetwork& network);
    PdWizardRoutine RoutineASiControl(const EX_ASiWizardConfiguration& config, const EX_ASIAddresses& addresses) const;
    PdWizardRoutine RoutineASiReadWrite(const EX_ASiWizardConfiguration& config, const EX_ASIAddresses& addresses,
                                        bool bRead) const;

    // ---- Data log, recipe, text display (these catch and return their status) ----
    LONG EncodeDataLogProgramBlock(const PdDataLogProgramInput& config);
    LONG EncodeDataLogProgramBlock(EX_DataLogWizardConfiguration& config);
    void EncodeDAT_WRITE(const PdDataLogProgramInput& config);
    LONG EncodeRecipeProgramBlock(EX_RecipeWizardConfiguration& config);
    void EncodeRCP_READ(EX_RecipeWizardConfiguration& config);
    void EncodeRCP_WRITE(EX_RecipeWizardConfiguration& config);
    LONG EncodeTDProgramBlock(const PdTextDisplayProgramInput& config);
    void EncodeTD_CTRL(const PdTextDisplayProgramInput& config);
    void EncodeTD_EN(const PdTextDisplayProgramInput& config);
    PdWizardRoutine RoutineDataLog(const PdDataLogProgramInput& config) const;
    PdWizardRoutine RoutineRecipe(const EX_RecipeWizardConfiguration& config, bool bRead) const;
    PdWizardRoutine RoutineTextDisplay(const PdTextDisplayProgramInput& config, bool bControl) const;
    static PdDataLogProgramInput DataLogInput(const EX_DataLogWizardConfiguration& config);
    // The text display configuration keeps its enable routine's name; the control routine's
    // name and the configuration's name are the wizard list's.
    static PdTextDisplayProgramInput TextDisplayInput(const EX_TDQ3WizardConfiguration& config,
                                                      const CString& controlRoutine, const CString& name);

    // ---- Position module ----
    enum EMQ6Routine : int
    {
        EMQ6_CTRL,
        EMQ6_MAN,
        EMQ6_RUN,
        EMQ6_SRATE,
        EMQ6_GOTO,
        EMQ6_DIS,
        EMQ6_LDOFF,
        EMQ6_LDPOS,
        EMQ6_RSEEK,
        EMQ6_CLR,
        EMQ6_CFG,
    };
    LONG EncodeEMQ6ProgramBlock(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_CTRL(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_MAN(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_RUN(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_SRATE(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_GOTO(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_DIS(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_LDOFF(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_LDPOS(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_RSEEK(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_CLR(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    void EncodeEMQ6_CFG(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses);
    PdWizardRoutine RoutineEMQ6(const EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses& addresses,
                                EMQ6Routine routine) const;

    // ---- Pulse outputs ----
    enum PTORoutine : int
    {
        PTO_CTRL,
        PTO_RUN,
        PTO_MAN,
        PTO_LDPOS,
        PTO_ADV,
        PWM_RUN,
        PWM_LDPOS,
    };
    LONG EncodePTOProgramBlock(EX_PTOWizardConfiguration& config);
    void EncodePTO_CTRL(EX_PTOWizardConfiguration& config);
    void EncodePTO_RUN(EX_PTOWizardConfiguration& config);
    void EncodePTO_MAN(EX_PTOWizardConfiguration& config);
    void EncodePTO_LDPOS(EX_PTOWizardConfiguration& config);
    void EncodePTO_ADV(EX_PTOWizardConfiguration& config);
    void EncodePWM_MAN(EX_PTOWizardConfiguration& config);
    void EncodePWM_LDPOS(EX_PTOWizardConfiguration& config);
    PdWizardRoutine RoutinePTO(const EX_PTOWizardConfiguration& config, PTORoutine routine) const;

    // The parameter rows of the project's editor: STL rows as given, one higher otherwise.
    WORD ParameterRow(WORD stlRow) const;

    // Writes one routine; returns its unit.
    Pd_ID Emit(const PdWizardRoutine& routine);

    // A free edge number for an edge contact: one the program does not use (apart from the
    // routine of the name, which is being replaced), nor this run.
    BYTE NextEdgeNumber(const CString& replacing);

private:
    // Runs one program block as one edit: 0, or the thrown status with the edit undone.
    LONG RunBlock(const std::function<void()>& body);

    PdWizardDataMgr& m_Manager;
    std::set<DWORD> m_UsedEdges;
};

// The generators of the program (on g_WizDataMgr).
PdWizardModulePrograms& PdGetWizardModulePrograms();
