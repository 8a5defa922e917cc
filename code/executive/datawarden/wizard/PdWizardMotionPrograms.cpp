// PdWizardMotionPrograms: the program generators of the motion wizard: the position module's
// eleven routines and the routines of a built-in pulse output (pulse train or pulse-width
// modulation).
#include <Datawarden/wizard/PdWizardModulePrograms.h>

#include <Regbroker/Regbroker.h>

namespace
{

constexpr DWORD kMoBool = 2;
constexpr DWORD kMoByte = 4;
constexpr DWORD kMoWord = 8;
constexpr DWORD kMoDint = 128;
constexpr DWORD kMoReal = 4096;

void MoParameter(PdWizardRoutine& routine, WORD row, DWORD type, const char* name, int commentId)
{
    PdWizardParameter parameter;
    parameter.m_nRow = row;
    parameter.m_nDataType = type;
    parameter.m_strName = name;
    parameter.m_nCommentId = commentId;
    routine.m_Parameters.push_back(std::move(parameter));
}

void MoNetworks(PdWizardRoutine& routine, std::initializer_list<const char*> texts, const PdWizardValues& values)
{
    for (const char* text : texts)
        routine.m_Networks.push_back(PdResolveWizardNetwork(text, values));
}

// ---- Position module ----

// The lines shared by the command routines: D the Done output, E the Error output, K the
// command code and K7 the code without its execute bit.
const char* const kMoErrorExit = "510 V(e).0; 532 {D}; 780 131:u8, {E}; 803";
const char* const kMoIssueHead = "510 L0.0; 511 SM(234+50*m).7; 514 V(e).3; 529; 532 V(e).3; 514 Q(c).7";
const char* const kMoIssueTail = "531; 536 V(e).3, 1:u8";
const char* const kMoCompletion =
    "570 K:h8, QB(c); 572 K7:h8, QB(c); 529; 511 SM(234+50*m).7; 532 {D}; 537 Q(c).7, 1:u8; 530;"
    " 780 SMB(234+50*m), {E}; 865; 763 16#7F:h8, {E}; 531; 522; 534 {D}, 1:u8; 780 128:u8, {E}";

struct MoCommand
{
    PdWizardModulePrograms::EMQ6Routine routine;
    int code;
    // The copy of the current position (and speed) ahead of the error exit; none when null.
    const char* copy;
    const char* issue;
    const char* completion;
};

const MoCommand kMoCommands[] = {
    {PdWizardModulePrograms::EMQ6_SRATE, 0xFF, nullptr,
     "786 LD1, VD(s+62), 2:u8; 782 LD9, VD(s+74); 780 0:u8, SMB(234+50*m); 789 16#FF:h8, QB(c)", nullptr},
    {PdWizardModulePrograms::EMQ6_GOTO, 0xFA, "510 SM0.0; 786 SMD(226+50*m), LD12, 2:u8",
     "780 LB9, VB(s+78); 786 LD1, VD(s+80), 2:u8; 780 0:u8, SMB(234+50*m); 789 16#FA:h8, QB(c)",
     "570 16#FA:h8, QB(c); 572 16#7A:h8, QB(c); 574 4:u8, VB(s+78); 574 5:u8, VB(s+78); 529;"
     " 510 SM(234+50*m).7; 512 L10.0; 527; 537 Q(c).7, 1:u8; 530; 529; 511 SM(234+50*m).7; 532 L10.1; 531;"
     " 780 SMB(234+50*m), LB11; 865; 763 16#7F:h8, LB11; 531; 522; 534 L10.1, 1:u8; 780 128:u8, LB11"},
    {PdWizardModulePrograms::EMQ6_LDOFF, 0xFB, nullptr, "789 16#FB:h8, QB(c); 780 0:u8, SMB(234+50*m)", nullptr},
    {PdWizardModulePrograms::EMQ6_LDPOS, 0xF9, "510 SM0.0; 786 SMD(226+50*m), LD7, 1:u8",
     "786 LD1, VD(s+80), 1:u8; 789 16#F9:h8, QB(c); 780 0:u8, SMB(234+50*m)", nullptr},
    {PdWizardModulePrograms::EMQ6_RSEEK, 0xFE, nullptr, "780 0:u8, SMB(234+50*m); 789 16#FE:h8, QB(c)", nullptr},
    {PdWizardModulePrograms::EMQ6_CLR, 0xF8, nullptr, "780 0:u8, SMB(234+50*m); 789 16#F8:h8, QB(c)", nullptr},
    {PdWizardModulePrograms::EMQ6_CFG, 0xFF, nullptr, "780 0:u8, SMB(234+50*m); 789 16#FF:h8, QB(c)", nullptr},
};

struct MoComment
{
    int first;
    int second;
};

// The texts behind the unit comment's first line, per routine in EMQ6Routine order.
constexpr MoComment kMoComments[] = {{14273, 14274}, {14275, 14276}, {14277, 0},     {14278, 0}, {14279, 0}, {14280, 0},
                                     {14281, 14761}, {14282, 0},     {14283, 14284}, {14285, 0}, {14286, 0}};

} // namespace

PdWizardRoutine PdWizardModulePrograms::RoutineEMQ6(const EX_EMQ6WizardConfiguration& config,
                                                    const EX_IMModuleAddresses& addresses, EMQ6Routine which) const
{
    PdWizardRoutine routine;
    routine.m_strName = config.GetUpdateType() == 2 && !config.m_strNewNames[which].IsEmpty()
                            ? config.m_strNewNames[which]
                            : config.m_strNames[which];
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_POSITION_MODULE);
    routine.m_strAuthor = PdWizardText(12675);
    routine.m_strUnitComment =
        PdWizardFormat(14272, {addresses.m_nModulePosition}) + PdWizardText(kMoComments[which].first);
    if (kMoComments[which].second != 0)
        routine.m_strUnitComment += PdWizardText(kMoComments[which].second);

    const long s = static_cast<long>(config.GetStartingAddressOffset());
    const int n = config.CalculateConfigSize();
    PdWizardValues values;
    values.Set("m", addresses.m_nModulePosition);
    values.Set("c", static_cast<long>(addresses.m_CommandByte.m_ulOffset));
    values.Set("s", s);
    values.Set("e", s + n - 1);
    const DWORD units = config.UseEngineeringUnits() ? kMoReal : kMoDint;

    switch (which)
    {
    case EMQ6_CTRL:
        MoParameter(routine, 0, kMoBool, "MOD_EN", 14299);
        MoParameter(routine, 3, kMoBool, "Done", 14311);
        MoParameter(routine, 4, kMoByte, "Error", 14312);
        MoParameter(routine, 5, units, "C_Pos", 14296);
        MoParameter(routine, 6, units, "C_Speed", 14297);
        MoParameter(routine, 7, kMoBool, "C_Dir", 14298);
        MoNetworks(routine,
                   {"510 SM(9+2*m).7; 575 SMB(8+2*m), 16#21:h8; 780 129:u8, LB1; 865; 582 SMB(245+50*m), 0:u8;"
                    " 574 SMB(245+50*m), c:u8; 780 132:u8, LB1; 865; 528; 532 V(e).0",
                    "510 SM0.1; 513 V(e).0; 523 0:u8; 528; 782 &VB(s), SMD(246+50*m); 789 0:u8, QB(c);"
                    " 780 16#80:h8, SMB(234+50*m)",
                    "510 SM0.1; 514 SM0.3; 536 V(e).4, 1:u8",
                    "513 V(e).4; 511 SM(234+50*m).7; 514 Q(c).7; 780 0:u8, SMB(234+50*m); 789 16#FF:h8, QB(c);"
                    " 534 V(e).4, 1:u8",
                    "510 SM0.0; 786 SMD(226+50*m), LD2, 2:u8; 511 SM(223+50*m).1; 532 L10.0",
                    "510 SM(234+50*m).7; 511 Q(c).7; 529; 511 V(e).2; 537 Q(c).7, 1:u8; 531; 532 V(e).2",
                    "513 SM0.0; 532 V(e).3", "510 V(e).0; 532 L0.1; 803",
                    "513 L0.0; 789 16#00:h8, QB(c); 534 V(e).0, 1:u8; 780 130:u8, LB1; 532 L0.1; 803",
                    "510 SM(234+50*m).7; 532 L0.1; 780 SMB(234+50*m), LB1; 865; 529; 763 16#7F:h8, LB1;"
                    " 571 LB1, 0:u8; 529; 589 SMW(220+50*m), 1:s16; 780 5:u8, LB1; 531; 595 SMW(220+50*m), 2:s16;"
                    " 780 2:u8, LB1; 531; 522; 780 0:u8, LB1"},
                   values);
        routine.m_Networks.push_back(
            PdBlockReferenceNetwork(PdWizardAddress(AREA_V, OPSIZE_BYTE, static_cast<DWORD>(s)), n));
        return routine;
    case EMQ6_MAN:
        MoParameter(routine, 0, kMoBool, "RUN", 14300);
        MoParameter(routine, 1, kMoBool, "JOG_P", 14301);
        MoParameter(routine, 2, kMoBool, "JOG_N", 14302);
        MoParameter(routine, 3, units, "Speed", 14290);
        MoParameter(routine, 4, kMoBool, "Dir", 14291);
        MoParameter(routine, 7, kMoByte, "Error", 14295);
        MoParameter(routine, 8, units, "C_Pos", 14296);
        MoParameter(routine, 9, units, "C_Speed", 14297);
        MoParameter(routine, 10, kMoBool, "C_Dir", 14298);
        MoParameter(routine, 12, kMoByte, "Temp_B", 0);
        MoNetworks(routine,
                   {"510 SM0.0; 529; 786 SMD(226+50*m), LD7, 2:u8; 511 SM(223+50*m).1; 532 L15.0; 531;"
                    " 786 LD1, VD(s+84), 1:u8",
                    "510 V(e).0; 780 131:u8, LB6; 803",
                    "570 QB(c), 16#FA:h8; 570 VB(s+78), 5:u8; 572 VB(s+78), 4:u8; 527; 532 L15.1",
                    "510 L15.1; 572 QB(c), 16#FC:h8; 572 QB(c), 16#FD:h8; 522; 511 Q(c).7; 780 128:u8, LB6; 803",
                    "510 SM(234+50*m).7; 780 SMB(234+50*m), LB6; 865; 763 16#7F:h8, LB6; 536 V(e).2, 1:u8; 522;"
                    " 780 0:u8, LB6",
                    "510 SM0.0; 532 V(e).3",
                    "510 L0.0; 529; 514 Q(c).7; 511 SM(234+50*m).7; 529; 511 L5.0; 780 5:u8, VB(s+78); 530;"
                    " 514 L5.0; 780 4:u8, VB(s+78); 530; 780 0:u8, SMB(234+50*m); 531; 789 16#FA:h8, QB(c); 531;"
                    " 522; 511 L15.1; 789 16#7A:h8, QB(c)",
                    "510 L0.1; 529; 514 Q(c).7; 511 SM(234+50*m).7; 780 0:u8, SMB(234+50*m); 789 16#FC:h8, QB(c);"
                    " 531; 522; 571 QB(c), 16#FC:h8; 789 16#7C:h8, QB(c)",
                    "510 L0.2; 529; 514 Q(c).7; 511 SM(234+50*m).7; 780 0:u8, SMB(234+50*m); 789 16#FD:h8, QB(c);"
                    " 531; 522; 571 QB(c), 16#FD:h8; 789 16#7D:h8, QB(c)",
                    "513 SM0.0; 532 V(e).3"},
                   values);
        return routine;
    case EMQ6_RUN:
        MoParameter(routine, 0, kMoBool, "START", 14288);
        MoParameter(routine, 1, kMoByte, "Profile", 14308);
        MoParameter(routine, 2, kMoBool, "Abort", 14293);
        MoParameter(routine, 5, kMoBool, "Done", 14294);
        MoParameter(routine, 6, kMoByte, "Error", 14295);
        MoParameter(routine, 7, kMoByte, "C_Profile", 14309);
        MoParameter(routine, 8, kMoByte, "C_Step", 14310);
        MoParameter(routine, 9, units, "C_Pos", 14296);
        MoParameter(routine, 10, units, "C_Speed", 14297);
        MoParameter(routine, 12, kMoByte, "RUN_PROFILE", 0);
        MoParameter(routine, 13, kMoBool, "User_ENI", 0);
        MoNetworks(routine,
                   {"510 SM0.0; 780 LB1, LB14; 766 16#80:h8, LB14; 784 SMB(224+50*m), LB4, 10:u8",
                    "510 V(e).0; 532 L2.1; 780 131:u8, LB3; 803",
                    "510 L0.0; 511 SM(234+50*m).7; 514 V(e).3; 529; 532 V(e).3; 514 Q(c).7; 789 LB14, QB(c);"
                    " 780 0:u8, SMB(234+50*m); 531; 536 V(e).3, 1:u8",
                    "570 LB14, QB(c); 572 LB1, QB(c); 529; 510 SM(234+50*m).7; 512 L2.0; 527; 537 Q(c).7, 1:u8; 530;"
                    " 529; 511 SM(234+50*m).7; 532 L2.1; 531; 780 SMB(234+50*m), LB3; 865; 763 16#7F:h8, LB3; 531;"
                    " 522; 534 L2.1, 1:u8; 780 128:u8, LB3"},
                   values);
        return routine;
    case EMQ6_DIS:
        MoParameter(routine, 0, kMoBool, "DIS_ON", 14303);
        MoParameter(routine, 3, kMoByte, "Error", 14295);
        MoNetworks(routine,
                   {"510 V(e).0; 780 131:u8, LB1; 803",
                    "510 L0.0; 514 SM(222+50*m).7; 513 L0.0; 511 SM(222+50*m).7; 528; 572 QB(c), 16#F6:h8;"
                    " 572 QB(c), 16#F7:h8; 522; 780 0:u8, LB1; 803",
                    "510 SM(234+50*m).7; 529; 532 V(e).3; 514 Q(c).7; 529; 780 0:u8, SMB(234+50*m); 511 L0.0;"
                    " 789 16#F6:h8, QB(c); 531; 514 L0.0; 789 16#F7:h8, QB(c); 531; 536 V(e).3, 1:u8",
                    "570 16#F6:h8, QB(c); 572 16#76:h8, QB(c); 572 16#F7:h8, QB(c); 572 16#77:h8, QB(c); 529;"
                    " 511 SM(234+50*m).7; 537 Q(c).7, 1:u8; 530; 780 SMB(234+50*m), LB1; 865; 763 16#7F:h8, LB1;"
                    " 531; 522; 780 128:u8, LB1"},
                   values);
        return routine;
    default:
        break;
    }

    // The command routines of the handshake pattern.
    switch (which)
    {
    case EMQ6_SRATE:
        MoParameter(routine, 0, kMoBool, "START", 14288);
        MoParameter(routine, 1, kMoDint, "ACCEL_Time", 14305);
        MoParameter(routine, 2, kMoDint, "DECEL_Time", 14306);
        MoParameter(routine, 3, kMoDint, "JERK_Time", 14307);
        MoParameter(routine, 6, kMoBool, "Done", 14294);
        MoParameter(routine, 7, kMoByte, "Error", 14295);
        values.SetAddress("D", PdWizardAddress(AREA_L, OPSIZE_BIT, 13 * 8));
        values.SetAddress("E", PdWizardAddress(AREA_L, OPSIZE_BYTE, 14));
        break;
    case EMQ6_GOTO:
        MoParameter(routine, 0, kMoBool, "START", 14288);
        MoParameter(routine, 1, units, "Pos", 14289);
        MoParameter(routine, 2, units, "Speed", 14290);
        MoParameter(routine, 3, kMoByte, "Mode", 14292);
        MoParameter(routine, 4, kMoBool, "Abort", 14293);
        MoParameter(routine, 7, kMoBool, "Done", 14294);
        MoParameter(routine, 8, kMoByte, "Error", 14295);
        MoParameter(routine, 9, units, "C_Pos", 14296);
        MoParameter(routine, 10, units, "C_Speed", 14297);
        values.SetAddress("D", PdWizardAddress(AREA_L, OPSIZE_BIT, 10 * 8 + 1));
        values.SetAddress("E", PdWizardAddress(AREA_L, OPSIZE_BYTE, 11));
        break;
    case EMQ6_LDPOS:
        MoParameter(routine, 0, kMoBool, "START", 14288);
        MoParameter(routine, 1, units, "New_Pos", 14304);
        MoParameter(routine, 4, kMoBool, "Done", 14294);
        MoParameter(routine, 5, kMoByte, "Error", 14295);
        MoParameter(routine, 6, units, "C_Pos", 14296);
        values.SetAddress("D", PdWizardAddress(AREA_L, OPSIZE_BIT, 5 * 8));
        values.SetAddress("E", PdWizardAddress(AREA_L, OPSIZE_BYTE, 6));
        break;
    default:
        // LDOFF, RSEEK, CLR and CFG.
        MoParameter(routine, 0, kMoBool, "START", 14288);
        MoParameter(routine, 3, kMoBool, "Done", 14294);
        MoParameter(routine, 4, kMoByte, "Error", 14295);
        values.SetAddress("D", PdWizardAddress(AREA_L, OPSIZE_BIT, 1));
        values.SetAddress("E", PdWizardAddress(AREA_L, OPSIZE_BYTE, 1));
        break;
    }
    for (const MoCommand& command : kMoCommands)
    {
        if (command.routine != which)
            continue;
        values.Set("K", command.code);
        values.Set("K7", command.code & 0x7F);
        if (command.copy != nullptr)
            MoNetworks(routine, {command.copy}, values);
        MoNetworks(routine, {kMoErrorExit}, values);
        const std::string issue = std::string(kMoIssueHead) + "; " + command.issue + "; " + kMoIssueTail;
        MoNetworks(routine, {issue.c_str(), command.completion != nullptr ? command.completion : kMoCompletion},
                   values);
    }
    return routine;
}

#define MO_EMQ6(Name, Which)                                                                                           \
    void PdWizardModulePrograms::EncodeEMQ6_##Name(EX_EMQ6WizardConfiguration& config,                                 \
                                                   const EX_IMModuleAddresses& addresses)                              \
    {                                                                                                                  \
        Emit(RoutineEMQ6(config, addresses, Which));                                                                   \
    }
MO_EMQ6(CTRL, EMQ6_CTRL)
MO_EMQ6(MAN, EMQ6_MAN)
MO_EMQ6(RUN, EMQ6_RUN)
MO_EMQ6(SRATE, EMQ6_SRATE)
MO_EMQ6(GOTO, EMQ6_GOTO)
MO_EMQ6(DIS, EMQ6_DIS)
MO_EMQ6(LDOFF, EMQ6_LDOFF)
MO_EMQ6(LDPOS, EMQ6_LDPOS)
MO_EMQ6(RSEEK, EMQ6_RSEEK)
MO_EMQ6(CLR, EMQ6_CLR)
MO_EMQ6(CFG, EMQ6_CFG)
#undef MO_EMQ6

LONG PdWizardModulePrograms::EncodeEMQ6ProgramBlock(EX_EMQ6WizardConfiguration& config,
                                                    const EX_IMModuleAddresses& addresses)
{
    return RunBlock(
        [&]
        {
            EncodeEMQ6_CTRL(config, addresses);
            EncodeEMQ6_MAN(config, addresses);
            EncodeEMQ6_GOTO(config, addresses);
            EncodeEMQ6_RUN(config, addresses);
            EncodeEMQ6_RSEEK(config, addresses);
            EncodeEMQ6_LDOFF(config, addresses);
            EncodeEMQ6_LDPOS(config, addresses);
            EncodeEMQ6_SRATE(config, addresses);
            EncodeEMQ6_DIS(config, addresses);
            EncodeEMQ6_CLR(config, addresses);
            EncodeEMQ6_CFG(config, addresses);
        });
}

// ======================================================================================
// Pulse outputs
// ======================================================================================

namespace
{

// The output the routines drive: the new one while the configuration is being moved.
int MoOutput(const EX_PTOWizardConfiguration& config)
{
    return config.GetUpdateType() == 2 ? config.GetNewGenerator() : config.GetPulseGenerator();
}

int MoDebugSymbols()
{
    return GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug.ReadIntValue("GenerateWizardsDebugSymbols", 0);
}

// The profile lines of the comments: mode 1 gives the step count, modes 10 and 11 the
// first step's ending speed in pulses.
CString MoProfileLine(const MotionProfile& profile)
{
    const int mode = static_cast<int>(profile.GetMode());
    if (mode == 1)
        return PdWizardFormat(15997, {profile.GetSymbolicName(), profile.GetNumSteps()});
    const LONG speed =
        profile.GetNumSteps() > 0 ? static_cast<LONG>(static_cast<DWORD>(profile.GetStep(0).GetEndingSpeed(0))) : 0;
    return WizFormat(mode == 10 ? 15998 : 15999, {profile.GetSymbolicName(), speed});
}

} // namespace

PdWizardRoutine PdWizardModulePrograms::RoutinePTO(const EX_PTOWizardConfiguration& config, PTORoutine which) const
{
    const int g = MoOutput(config);
    const int h = config.GetHSCNumber();
    const bool bCounter = config.GetUseHSC() != 0;
    const long s = static_cast<long>(config.GetStartingAddressOffset());
    const int n = config.CalculateConfigSize();
    PdWizardValues values;
    values.Set("g", g);
    values.Set("h", h);
    values.Set("hc", h == 0 ? 37 : 137);
    values.Set("s", s);
    values.Set("p", config.CalculateScratchpadOffset());
    values.Set("k", config.GetNumProfiles() - 1);
    const bool bTimeBase = config.GetTimeBase() != eTIME_BASE_0;
    values.Set("K1", bTimeBase ? 0xDB : 0xD3);
    values.Set("K2", bTimeBase ? 0x5B : 0x53);
    values.SetOperand("C", bCounter
                               ? COperand().SetAddress(PdWizardAddress(AREA_HC, OPSIZE_DWORD, static_cast<DWORD>(h)))
                               : PdWizardLiteral(LITERAL_SIGNED, OPSIZE_DWORD, 0));

    PdWizardRoutine routine;
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_PULSE_OUTPUTS);
    routine.m_strAuthor = PdWizardText(which == PWM_RUN ? 12674 : 12675);
    routine.m_strUnitComment = PdWizardFormat(
        14429, {config.GetUpdateType() == 2 ? config.GetNewGeneratorString() : config.GetPulseGeneratorString()});
    const bool bMoved = config.GetUpdateType() == 2;
    auto name = [&](const CString& current, const CString& moved)
    { return bMoved && !moved.IsEmpty() ? moved : current; };
    const bool bDebug = MoDebugSymbols() != 0;

    switch (which)
    {
    case PTO_CTRL:
        routine.m_strName = name(config.m_strControlName, config.m_strNewControlName);
        MoParameter(routine, 0, kMoBool, "I_STOP", 15983);
        MoParameter(routine, 1, kMoBool, "D_STOP", 15984);
        MoParameter(routine, 4, kMoBool, "Done", 15973);
        MoParameter(routine, 5, kMoByte, "Error", 14434);
        MoParameter(routine, 6, kMoDint, "C_Pos", 14435);
        if (bDebug)
            MoParameter(routine, 8, kMoBool, "ENO_Error", 0);
        MoNetworks(routine, {"510 SM0.1; 781 s:u16, SMW(168+10*g); 780 0:u8, VB(p)"}, values);
        if (bCounter)
            MoNetworks(routine,
                       {"510 SM0.1; 780 16#D8:h8, SMB(hc); 782 0:s32, SMD(hc+1); 703 h:u8, 12:u8; 704 h:u8;"
                        " 780 16#00:h8, VB(p+2)"},
                       values);
        MoNetworks(routine,
                   {"510 SM0.0; 782 {C}, LD2; 780 0:u8, LB1; 511 SM(171+10*g).7; 532 L0.2",
                    "510 SM(171+10*g).7; 511 V(p).4; 529; 511 V(p).2; 536 V(p).4, 1:u8; 531; 532 V(p).2",
                    "513 SM0.0; 532 V(p).3", "510 L0.0; 512 L0.1; 532 V(p).5",
                    "510 L0.0; 529; 511 SM(170+10*g).0; 706 g:u8, 129:u8; 531; 511 L0.1; 780 129:u8, LB1; 803",
                    "510 L0.1; 511 SM(170+10*g).0; 706 g:u8, 130:u8",
                    "510 SM(171+10*g).7; 780 SMB(171+10*g), LB1; 763 16#7F:h8, LB1"},
                   values);
        routine.m_Networks.push_back(
            PdBlockReferenceNetwork(PdWizardAddress(AREA_V, OPSIZE_BYTE, static_cast<DWORD>(s)), n));
        return routine;
    case PTO_RUN:
        routine.m_strName = name(config.m_strRunName, config.m_strNewRunName);
        routine.m_strUnitComment += PdWizardText(15991) + PdWizardText(15996);
        for (int i = 0; i < config.GetNumProfiles(); ++i)
            routine.m_strUnitComment += MoProfileLine(config.GetProfile(i));
        MoParameter(routine, 0, kMoBool, "START", 15974);
        MoParameter(routine, 1, kMoByte, "Profile", 15975);
        MoParameter(routine, 2, kMoBool, "Abort", 15976);
        MoParameter(routine, 5, kMoBool, "Done", 15973);
        MoParameter(routine, 6, kMoByte, "Error", 14434);
        MoParameter(routine, 7, kMoByte, "C_Profile", 15977);
        MoParameter(routine, 8, kMoByte, "C_Step", 15978);
        MoParameter(routine, 9, kMoDint, "C_Pos", 15979);
        if (bDebug)
        {
            MoParameter(routine, 11, kMoBool, "ENO_Error_Chk", 0);
            MoParameter(routine, 12, kMoBool, "ENO_Error", 0);
        }
        MoNetworks(routine,
                   {"510 SM0.0; 780 VB(p+1), LB4; 780 SMB(166+10*g), LB5; 782 {C}, LD6; 780 0:u8, LB3; 536 L10.0, 2:u8",
                    "510 V(p).5; 780 130:u8, LB3; 865; 582 LB1, k:u8; 780 132:u8, LB3; 865; 528; 534 L2.1, 1:u8; 803",
                    "510 L0.0; 514 SM(170+10*g).0; 514 V(p).3; 529; 532 V(p).3; 514 V(p).4; 529; 780 LB1, VB(p+1);"
                    " 706 g:u8, LB1; 865; 534 L10.0, 1:u8; 534 V(p).4, 1:u8; 531; 514 L10.0;"
                    " 780 16#FF:h8, SMB(171+10*g); 531; 536 V(p).3, 1:u8",
                    "570 LB1, VB(p+1); 529; 511 L2.0; 511 SM(170+10*g).0; 706 g:u8, 130:u8; 530; 511 SM(171+10*g).7;"
                    " 532 L2.1; 536 V(p).4, 1:u8; 780 SMB(171+10*g), LB3; 763 16#7F:h8, LB3; 531; 522;"
                    " 511 SM(170+10*g).0; 780 128:u8, LB3; 534 L2.1, 1:u8"},
                   values);
        return routine;
    case PTO_MAN:
        routine.m_strName = name(config.m_strManualName, config.m_strNewManualName);
        routine.m_strUnitComment += PdWizardText(15989) + PdWizardText(15990);
        MoParameter(routine, 0, kMoBool, "RUN", 15980);
        MoParameter(routine, 1, kMoDint, "Speed", 15981);
        MoParameter(routine, 4, kMoByte, "Error", 14434);
        MoParameter(routine, 5, kMoDint, "C_Pos", 15979);
        MoParameter(routine, 7, kMoBool, "Speed_Change", 0);
        if (bDebug)
        {
            MoParameter(routine, 8, kMoBool, "ENO_Error_Chk", 0);
            MoParameter(routine, 9, kMoBool, "ENO_Error", 0);
        }
        MoNetworks(routine,
                   {"510 SM0.0; 782 {C}, LD6; 536 L10.1, 2:u8",
                    "609 LD1, SMD(172+10*g); 782 LD1, SMD(172+10*g); 865; 532 L10.0",
                    "510 V(p).5; 780 130:u8, LB5; 803", "573 VB(p+1), 128:u8; 511 V(p).4; 780 128:u8, LB5; 803",
                    "510 SM0.0; 532 V(p).3",
                    "510 L0.0; 529; 511 V(p).4; 511 SM(170+10*g).0; 511 L10.0; 706 g:u8, 132:u8; 530; 514 V(p).4;"
                    " 514 SM(170+10*g).0; 529; 780 128:u8, VB(p+1); 706 g:u8, 128:u8; 865; 532 L10.1;"
                    " 534 V(p).4, 1:u8; 531; 514 L10.1; 780 16#FF:h8, SMB(171+10*g); 531; 522; 511 SM(170+10*g).0;"
                    " 706 g:u8, 130:u8",
                    "513 SM0.0; 532 V(p).3",
                    "510 SM(171+10*g).7; 780 16#7F:h8, LB5; 763 SMB(171+10*g), LB5; 536 V(p).2, 1:u8;"
                    " 536 V(p).4, 1:u8; 522; 780 0:u8, LB5"},
                   values);
        return routine;
    case PTO_LDPOS:
    case PWM_LDPOS:
        routine.m_strName = name(config.m_strLoadPositionName, config.m_strNewLoadPositionName);
        routine.m_strUnitComment +=
            which == PTO_LDPOS ? PdWizardText(15992) : PdWizardFormat(14431, {config.GetTimeBaseString()});
        MoParameter(routine, 0, kMoBool, "START", 15974);
        MoParameter(routine, 1, kMoDint, "New_Pos", 15982);
        MoParameter(routine, 4, kMoBool, "Done", 15973);
        MoParameter(routine, 5, kMoByte, "Error", 14434);
        MoParameter(routine, 6, kMoDint, "C_Pos", 15979);
        if (which == PTO_LDPOS)
            MoNetworks(routine,
                       {"510 SM0.0; 780 VB(p+2), LB6; 532 L5.0",
                        "510 L0.0; 782 LD1, SMD(hc+1); 780 16#C0:h8, SMB(hc); 704 h:u8; 865; 529; 522; 511 L0.0;"
                        " 780 127:u8, VB(p+2); 531; 780 0:u8, VB(p+2)"},
                       values);
        else
            MoNetworks(routine,
                       {"510 SM0.0; 780 0:u8, LB6",
                        "510 L0.0; 529; 782 LD1, SMD(hc+1); 780 16#C0:h8, SMB(hc); 704 h:u8; 865; 522; 511 L0.0;"
                        " 780 132:u8, LB6; 531; 532 L5.0"},
                       values);
        MoNetworks(routine, {"510 SM0.0; 782 HC(h), LD7"}, values);
        return routine;
    case PTO_ADV:
        routine.m_strName = name(config.m_strAdvanceName, config.m_strNewAdvanceName);
        routine.m_strUnitComment += PdWizardText(15995);
        for (int i = 0; i < config.GetNumProfiles(); ++i)
        {
            if (static_cast<int>(config.GetProfile(i).GetMode()) == 11)
                routine.m_strUnitComment += MoProfileLine(config.GetProfile(i));
        }
        MoNetworks(routine, {"510 SM(170+10*g).2; 706 g:u8, 131:u8"}, values);
        return routine;
    case PWM_RUN:
        routine.m_strName = name(config.m_strManualName, config.m_strNewManualName);
        routine.m_strUnitComment += PdWizardFormat(14430, {config.GetTimeBaseString()});
        MoParameter(routine, 0, kMoBool, "RUN", 14432);
        MoParameter(routine, 1, kMoWord, "Cycle", 14436);
        MoParameter(routine, 2, kMoWord, "Pulse", 14437);
        MoParameter(routine, 5, kMoByte, "Error", 0);
        MoNetworks(routine,
                   {"510 SM0.0; 780 0:u8, LB5", "510 L0.0; 780 K1:h8, LB6; 522; 780 K2:h8, LB6",
                    "570 LB1, SMB(68+10*g); 571 LB2, SMB(69+10*g); 571 LB3, SMB(70+10*g); 571 LB4, SMB(71+10*g);"
                    " 571 LB6, SMB(67+10*g); 803",
                    "510 SM0.0; 784 SMB(67+10*g), LB7, 5:u8; 536 SM(66+10*g).6, 1:u8; 781 LW1, SMW(68+10*g);"
                    " 781 LW3, SMW(70+10*g); 780 LB6, SMB(67+10*g); 705 g:u8; 865; 529; 522; 511 L0.0;"
                    " 780 131:u8, LB5; 865; 532 L63.7; 531; 511 L0.0; 511 SM(66+10*g).6; 512 L63.7;"
                    " 784 LB7, SMB(67+10*g), 5:u8"},
                   values);
        return routine;
    }
    return routine;
}

void PdWizardModulePrograms::EncodePTO_CTRL(EX_PTOWizardConfiguration& config)
{
    Emit(RoutinePTO(config, PTO_CTRL));
}
void PdWizardModulePrograms::EncodePTO_RUN(EX_PTOWizardConfiguration& config)
{
    Emit(RoutinePTO(config, PTO_RUN));
}
void PdWizardModulePrograms::EncodePTO_MAN(EX_PTOWizardConfiguration& config)
{
    Emit(RoutinePTO(config, PTO_MAN));
}
void PdWizardModulePrograms::EncodePTO_LDPOS(EX_PTOWizardConfiguration& config)
{
    Emit(RoutinePTO(config, PTO_LDPOS));
}
void PdWizardModulePrograms::EncodePTO_ADV(EX_PTOWizardConfiguration& config)
{
    Emit(RoutinePTO(config, PTO_ADV));
}
void PdWizardModulePrograms::EncodePWM_MAN(EX_PTOWizardConfiguration& config)
{
    Emit(RoutinePTO(config, PWM_RUN));
}
void PdWizardModulePrograms::EncodePWM_LDPOS(EX_PTOWizardConfiguration& config)
{
    Emit(RoutinePTO(config, PWM_LDPOS));
}

LONG PdWizardModulePrograms::EncodePTOProgramBlock(EX_PTOWizardConfiguration& config)
{
    return RunBlock(
        [&]
        {
            if (config.GetPulseConfigType() == ePULSE_CONFIG_PWM)
            {
                EncodePWM_MAN(config);
                if (config.GetUseHSC())
                    EncodePWM_LDPOS(config);
                return;
            }
            if (config.NeedSTOPSubroutine())
                EncodePTO_ADV(config);
            EncodePTO_CTRL(config);
            if (config.NeedRunSubroutine())
                EncodePTO_RUN(config);
            EncodePTO_MAN(config);
            if (config.GetUseHSC())
                EncodePTO_LDPOS(config);
        });
}
