// PdWizardModulePrograms: the frame of the module wizards' program generators and the
// generators of the Ethernet, Internet and modem modules, the AS-Interface master and the
// data log, recipe and text display routines.
#include <Datawarden/wizard/PdWizardModulePrograms.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/code/PdLineElement.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/data/PdCrossRefElement.h>

#include <algorithm>
#include <set>

namespace
{

// Data type codes of the local variable table.
constexpr DWORD kMpBool = 2;
constexpr DWORD kMpByte = 4;
constexpr DWORD kMpWord = 8;
constexpr DWORD kMpDword = 16;
constexpr WORD kMpRisingEdge = 523;
constexpr WORD kMpFallingEdge = 524;

struct MpPasswordSetting
{
    WIZARD_CONFIG_TYPE type;
    const char* value;
    const char* builtIn;
};

// The routines' edit locks: a setting per wizard kind whose default is the value that
// projects of earlier versions were protected with. Never logged.
constexpr MpPasswordSetting kMpPasswords[] = {
    {WIZ_KIND_ASI_MODULE, "ASiWizardPassword", "K2V8"},
    {WIZ_KIND_DATA_LOG, "DataLogWizardPassword", "P7N3"},
    {WIZ_KIND_MODEM_MODULE, "ModemWizardPassword", "D3Y7"},
    {WIZ_KIND_ETHERNET_MODULE, "EthernetWizardPassword", "Q9B6"},
    {WIZ_KIND_POSITION_MODULE, "PositionWizardPassword", "T8P2"},
    {WIZ_KIND_INTERNET_MODULE, "InternetWizardPassword", "C8L4"},
    {WIZ_KIND_PULSE_OUTPUTS, "PulseWizardPassword", "Z6D1"},
    {WIZ_KIND_RECIPE, "RecipeWizardPassword", "H5T2"},
    {WIZ_KIND_TEXT_DISPLAY, "TextDisplayWizardPassword", "X1F5"},
};

CString MpText(int id)
{
    return PdWizardText(id);
}

void MpParameter(PdWizardRoutine& routine, WORD row, DWORD type, const char* name, int commentId)
{
    PdWizardParameter parameter;
    parameter.m_nRow = row;
    parameter.m_nDataType = type;
    parameter.m_strName = name;
    parameter.m_nCommentId = commentId;
    routine.m_Parameters.push_back(std::move(parameter));
}

void MpNetwork(PdWizardRoutine& routine, const char* text, const PdWizardValues& values)
{
    routine.m_Networks.push_back(PdResolveWizardNetwork(text, values));
}

WizOp MpWizOp(const COperand& operand)
{
    if (operand.m_nKind == OPERAND_LITERAL)
        return WizLit(operand.m_Literal.m_eType, operand.m_Literal.m_eSize,
                      static_cast<LONG>(operand.m_Literal.m_Data.m_ulValue));
    const ADDRESS_STRUCT& address = operand.m_Address;
    return WizAddr(address.m_eArea, address.m_eSize, static_cast<LONG>(address.m_ulOffset), -1, address.m_eMode);
}

ADDRESS_STRUCT MpByteAddress(const ADDRESS_STRUCT& start)
{
    return PdWizardAddress(start.m_eArea, OPSIZE_BYTE, start.m_ulOffset);
}

// The module position printed in the comments of an intelligent module.
int MpPrintedPosition(const EX_IMWizardConfiguration& config, bool bMovedOnState2)
{
    const int state = config.GetUpdateType();
    const bool bMoved = bMovedOnState2 ? state == 2 : state != 0;
    return bMoved ? config.GetMoveToPosition() : config.GetModulePosition();
}

// The names of a module's routines: the new ones while the configuration is being moved.
CString MpName(const PdWizardConfiguration& config, const CString& current, const CString& moved)
{
    return config.GetUpdateType() == 2 && !moved.IsEmpty() ? moved : current;
}

// The edge numbers of the edge contacts in every statement-list network of the program.
// The routine being regenerated (named replacing) does not count: its lines are replaced.
void MpCollectLineEdges(std::set<DWORD>& used, const CString& replacing)
{
    const PdTxtObjMgr text(FALSE);
    const PdPouObjMgr pou(FALSE);
    for (const Pd_IDType type : {PD_IDTYPE_OB, PD_IDTYPE_SBR, PD_IDTYPE_INT})
    {
        WORD units = 0;
        if (g_PouDataMgr.GetCount(type, units) != 0)
            continue;
        for (WORD u = 0; u < units; ++u)
        {
            Pd_ID unit;
            WORD networks = 0;
            PdString name;
            if (g_PouDataMgr.GetId(type, u, unit) != 0 || g_PouDataMgr.GetNetCnt(unit, networks) != 0 ||
                g_PouDataMgr.GetName(unit, name) != 0 || name.m_Text == replacing)
                continue;
            for (WORD n = 0; n < networks; ++n)
            {
                // Graphical networks are in the cross reference once compiled.
                LANGUAGE language = PD_LANG_NONE;
                int lines = 0;
                if (pou.GetLanguage(unit, n, language) != 0 || language != PD_LANG_STL ||
                    text.GetLineCnt(unit, n, lines) != 0)
                    continue;
                for (int l = 0; l < lines; ++l)
                {
                    const PdLineElement* pLine = nullptr;
                    if (text.GetLine(unit, n, static_cast<WORD>(l), pLine) != 0 || pLine == nullptr)
                        continue;
                    const WORD id = pLine->GetInstId();
                    if ((id != kMpRisingEdge && id != kMpFallingEdge) || pLine->GetOperandCnt() != 1)
                        continue;
                    const CBaseOperand* pOperand = pLine->GetOperand(0);
                    if (pOperand == nullptr)
                        continue;
                    const COperand operand = static_cast<COperand>(*pOperand);
                    if (operand.m_nKind == OPERAND_LITERAL)
                        used.insert(operand.m_Literal.m_Data.m_ulValue);
                }
            }
        }
    }
}

} // namespace

CString PdWizardText(int id)
{
    const CString loaded = WizLoadText(id);
    CString text;
    for (int i = 0; i < loaded.GetLength(); ++i)
    {
        if (loaded[i] == '\n' && (i == 0 || loaded[i - 1] != '\r'))
            text += '\r';
        text += loaded[i];
    }
    return text;
}

CString PdWizardFormat(int id, std::initializer_list<WizArg> args)
{
    return WizFormat(PdWizardText(id), args);
}

CString PdWizardRoutinePassword(WIZARD_CONFIG_TYPE type)
{
    for (const MpPasswordSetting& setting : kMpPasswords)
    {
        if (setting.type != type)
            continue;
        CString value;
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.ReadStringValue(setting.value, value,
                                                                                       setting.builtIn);
        return value;
    }
    return CString();
}

PdWizardModulePrograms::PdWizardModulePrograms(PdWizardDataMgr& manager) : m_Manager(manager) {}

PdWizardModulePrograms& PdGetWizardModulePrograms()
{
    static PdWizardModulePrograms programs(g_WizDataMgr);
    return programs;
}

WORD PdWizardModulePrograms::ParameterRow(WORD stlRow) const
{
    return static_cast<WORD>(m_Manager.editor == PD_EDITOR_STL ? stlRow : stlRow + 1);
}

LONG PdWizardModulePrograms::RunBlock(const std::function<void()>& body)
{
    // The encoder has read the editor already; reading it again costs nothing and keeps a
    // direct call from numbering a graphical project's parameters as STL ones.
    const LONG status = m_Manager.ReadEditor();
    if (status != 0)
        return status;
    m_UsedEdges.clear();
    return WizRunGeneration([&] { body(); });
}

BYTE PdWizardModulePrograms::NextEdgeNumber(const CString& replacing)
{
    // The edge numbers the program used when it was last compiled (the wizards compile it
    // before they open), those of the statement-list lines written since, and those this
    // run has given out.
    std::set<DWORD> used = m_UsedEdges;
    MpCollectLineEdges(used, replacing);
    PdXrefObjMgr xref;
    WORD count = 0;
    if (xref.GetEdgeUsageCnt(count) == 0)
    {
        for (WORD i = 0; i < count; ++i)
        {
            PdCrossRefElement element;
            if (xref.GetEdgeUsage(i, element) == 0)
                used.insert(element.GetLiteral().m_Data.m_ulValue);
        }
    }
    for (DWORD number = 0; number <= 255; ++number)
    {
        if (used.count(number) != 0)
            continue;
        m_UsedEdges.insert(number);
        return static_cast<BYTE>(number);
    }
    THROW_STATUS(SC_DW_WIZARD_NO_EDGE);
}

Pd_ID PdWizardModulePrograms::Emit(const PdWizardRoutine& routine)
{
    WizPou pou;
    pou.m_nType = routine.m_nType;
    pou.m_strName = routine.m_strName;
    pou.m_strPassword = routine.m_strPassword;
    pou.m_strAuthor = routine.m_strAuthor;
    pou.m_strComment = routine.m_strPropertiesComment;
    for (const PdWizardParameter& parameter : routine.m_Parameters)
    {
        WizParameterRow row;
        row.m_nRow = ParameterRow(parameter.m_nRow);
        row.m_nDataType = parameter.m_nDataType;
        row.m_pName = parameter.m_strName.c_str();
        if (parameter.m_nCommentId != 0)
            row.m_Comment = WizText::FromId(parameter.m_nCommentId);
        else if (!parameter.m_strComment.IsEmpty())
            row.m_Comment = WizText::FromText(parameter.m_strComment.GetString());
        pou.m_Parameters.push_back(row);
    }
    for (const PdWizardNetwork& network : routine.m_Networks)
    {
        WizNetwork table;
        for (const PdWizardLine& line : network)
        {
            WizLine wizLine;
            wizLine.m_nInstruction = line.id;
            for (const COperand& operand : line.operands)
                wizLine.m_Operands.push_back(MpWizOp(operand));
            // An edge contact carries its own edge number.
            if ((line.id == kMpRisingEdge || line.id == kMpFallingEdge) && wizLine.m_Operands.size() == 1)
                wizLine.m_Operands[0].m_nValue = NextEdgeNumber(routine.m_strName);
            if (!line.comment.IsEmpty())
                wizLine.m_Comment = WizText::FromText(line.comment.GetString());
            table.m_Lines.push_back(std::move(wizLine));
        }
        pou.m_Networks.push_back(std::move(table));
    }
    const Pd_ID id = WizEmitPou(m_Manager, pou, WizParams());
    const LONG status = g_PouDataMgr.SetComment(id, PdString(routine.m_strUnitComment));
    if (status < 0)
        THROW_STATUS(status);
    return id;
}

// ======================================================================================
// Ethernet module
// ======================================================================================

namespace
{

// The values of an Ethernet or Internet module's tables.
PdWizardValues MpEthernetValues(const EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses)
{
    PdWizardValues values;
    values.Set("p", addresses.m_nModulePosition);
    values.Set("qb", static_cast<long>(addresses.m_CommandByte.m_ulOffset));
    values.Set("S", config.GetScratchpadOffset());
    values.Set("V0", static_cast<long>(config.GetStartingAddressOffset()));
    values.Set("internet", config.GetConfigType() == WIZ_KIND_INTERNET_MODULE ? 1 : 0);
    return values;
}

CString MpEthernetFirstLine(const EX_EMQ4WizardConfiguration& config)
{
    const int textId = config.GetConfigType() == WIZ_KIND_INTERNET_MODULE ? 15564 : 14629;
    return WizFormat(textId, {MpPrintedPosition(config, false)});
}

const char* const kMpEthernetControl[] = {
    "510 SM0.0; 781 SMW(220+50*p), LW3; 781 0:u16, LW1",
    "510 SM(9+2*p).7; 575 SMB(8+2*p), 16#21:h8; 781 240:u16, LW3; 865; 582 SMB(245+50*p), 0:u8;"
    " 574 SMB(245+50*p), 16#80:h8; 574 SMB(245+50*p), qb:u8; 781 241:u16, LW3; 865; 528; 532 V(S+26).3",
    "510 SM(222+50*p).7; 515 SM(222+50*p).2; 512 V(S+26).3; 532 V(S+26).2",
    "510 SM0.0; 782 &VB(V0), SMD(246+50*p)",
    "510 SM0.1; 513 V(S+26).2; 523 0:u8; 528; 789 0:u8, QB(qb); 840 0:s16, VW(S+8), 9:u8;"
    " ?internet 840 0:s16, VW(S+28), 2:u8; 536 V(S+26).0, 1:u8",
    "510 SM0.1; 514 SM0.3; 536 V(S+26).1, 1:u8",
    "513 V(S+26).1; 514 V(S+26).3; 511 SM(233+50*p).7; 514 SM(233+50*p).6; 537 Q(qb).7, 1:u8;"
    " 780 127:u8, SMB(233+50*p); 535 Q(qb).7, 1:u8; 534 V(S+26).1, 1:u8",
    "510 SM(222+50*p).2; 532 L0.0",
};

// Networks 8 + 2c and 9 + 2c: channel c's ready bit and its command state.
const char* const kMpEthernetChannel[] = {
    "510 SM(225+50*p+c).5; 532 L1.c",
    "510 SM(225+50*p+c).7; 514 SM(225+50*p+c).6; 511 V(S+9+2*c).7; 529; 511 V(S+9+2*c).5;"
    " 536 V(S+9+2*c).6, 2:u8; 531; 532 V(S+9+2*c).5",
};

const char* const kMpInternetControl[] = {
    "510 SM(234+50*p).5; 532 L2.0",
    "510 SM(234+50*p).7; 514 SM(234+50*p).6; 511 V(S+29).7; 529; 511 V(S+29).5; 536 V(S+29).6, 2:u8;"
    " 531; 532 V(S+29).5",
    "510 SM(235+50*p).5; 532 L2.1",
    "510 SM(235+50*p).7; 514 SM(235+50*p).6; 511 V(S+31).7; 529; 511 V(S+31).5; 536 V(S+31).6, 2:u8;"
    " 531; 532 V(S+31).5",
    "510 SM(236+50*p).5; 532 L2.2",
    "510 SM(237+50*p).5; 532 L2.3",
};

const char* const kMpEthernetConfiguration[] = {
    "510 SM0.0; 536 L0.1, 1:u8; 780 0:u8, LB1",
    "510 V(S+26).3; 534 L0.1, 1:u8; 780 129:u8, LB1; 803",
    "510 L0.0; 511 SM(233+50*p).7; 514 SM(233+50*p).6; 537 Q(qb).7, 1:u8; 780 16#7F:h8, SMB(233+50*p);"
    " 535 Q(qb).7, 1:u8; 780 16#1F:h8, VB(S+24)",
    "570 VB(S+24), 16#1F:h8; 529; 511 SM(233+50*p).7; 514 SM(233+50*p).6; 534 L0.1, 1:u8;"
    " 574 SMB(233+50*p), 16#8D:h8; 780 SMB(233+50*p), LB1; 865; 763 16#1F:h8, LB1; 531; 522;"
    " 534 L0.1, 1:u8; 780 130:u8, LB1",
};

const char* const kMpEthernetTransfer[] = {
    "510 SM0.0; 536 L3.1, 1:u8; 780 0:u8, LB4",
    "573 SMB(233+50*p), 16#8D:h8; 511 V(S+26).2; 534 L3.1, 1:u8; 780 129:u8, LB4; 803",
    "582 LB1, 7:u8; 534 L3.1, 1:u8; 780 131:u8, LB4; 803",
    "582 LB2, 31:u8; 534 L3.1, 1:u8; 780 132:u8, LB4; 803",
    "510 SM0.0; 529; 514 V(S+26).0; 534 V(S+26).0, 1:u8; 532 L23.0; 531; 786 SMD(225+50*p), VD(S), 2:u8;"
    " 670 LB1, LW5; 672 LW5, LD7; 782 &VB(S), LD11; 726 LD7, LD11; 782 LD11, LD18; 726 8:s32, LD18;"
    " 726 LD7, LD18; 780 *LD11, LB15; 781 *LD18, LW16",
    "510 L0.0; 511 SM(222+50*p).2; 511 L15.7; 514 L15.6; 514 L17.7; 511 L23.0; 763 16#20:h8, LB15;"
    " 766 16#40:h8, LB15; 766 LB2, LB15; 780 LB2, LB16; 780 16#C0:h8, LB17; 532 L23.1",
    "510 L3.0; 514 L15.7; 511 L15.6; 511 L17.6; 511 L23.0; 766 16#C0:h8, LB15; 536 L17.6, 1:u8;"
    " 534 L23.1, 1:u8",
    "510 L23.1; 780 LB15, *LD11; 537 Q(qb).7, 1:u8; 786 VD(S), SMD(225+50*p), 2:u8; 535 Q(qb).7, 1:u8",
    "570 LB2, LB16; 529; 511 L15.7; 514 L15.6; 534 L3.1, 1:u8; 536 L17.5, 3:u8; 780 LB15, LB4; 865;"
    " 763 16#1F:h8, LB4; 531; 522; 534 L3.1, 1:u8; 780 130:u8, LB4",
    "510 L23.0; 781 LW16, *LD18; 536 V(S+26).0, 1:u8",
};

} // namespace

PdWizardRoutine PdWizardModulePrograms::RoutineEthernetControl(const EX_EMQ4WizardConfiguration& config,
                                                               const EX_EMQ4ModuleAddresses& addresses) const
{
    PdWizardRoutine routine;
    routine.m_strName = MpName(config, config.m_strCtrlSbrName, config.m_strNewCtrlSbrName);
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_ETHERNET_MODULE);
    routine.m_strAuthor = MpText(14615);
    CString comment = MpEthernetFirstLine(config) + MpText(14630) +
                      PdWizardFormat(14759, {static_cast<LONG>(addresses.m_CommandByte.m_ulOffset)}) + "\r\n\r\n";
    comment += MpText(config.m_Connections.empty() ? 14743 : 14737);
    for (int i = 0; i < static_cast<int>(config.m_Connections.size()); ++i)
    {
        const EX_EMQ4Connection& connection = config.m_Connections[static_cast<size_t>(i)];
        const bool bClient = connection.m_bClient == 1;
        comment += WizFormat(bClient ? 14738 : 14739, {i}) + MpText(14740) + config.GenerateLocalTSAPString(i) +
                   "\t\t" + MpText(14741) + connection.m_RemoteTSAP.GenerateString() + " " +
                   MpText(bClient ? 14742 : 14756) +
                   (bClient ? connection.m_ServerAddress : connection.m_PartnerAddress).GenerateString() + "\r\n";
    }
    routine.m_strPropertiesComment = comment;
    routine.m_strUnitComment = comment;
    MpParameter(routine, 2, kMpBool, "CP_Ready", 14746);
    MpParameter(routine, 3, kMpWord, "Ch_Ready", 14747);
    MpParameter(routine, 4, kMpWord, MpText(12950).GetString(), 14748);

    PdWizardValues values = MpEthernetValues(config, addresses);
    for (const char* network : kMpEthernetControl)
        MpNetwork(routine, network, values);
    for (int c = 0; c < 8; ++c)
    {
        values.Set("c", c);
        for (const char* network : kMpEthernetChannel)
            MpNetwork(routine, network, values);
    }
    if (config.GetConfigType() == WIZ_KIND_INTERNET_MODULE)
    {
        for (const char* network : kMpInternetControl)
            MpNetwork(routine, network, values);
    }
    routine.m_Networks.push_back(
        PdBlockReferenceNetwork(MpByteAddress(config.GetStartingAddress()), config.CalculateConfigSize()));
    return routine;
}

PdWizardRoutine PdWizardModulePrograms::RoutineEthernetConfiguration(const EX_EMQ4WizardConfiguration& config,
                                                                     const EX_EMQ4ModuleAddresses& addresses) const
{
    PdWizardRoutine routine;
    routine.m_strName = MpName(config, config.m_strCfgSbrName, config.m_strNewCfgSbrName);
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_ETHERNET_MODULE);
    routine.m_strAuthor = MpText(14615);
    routine.m_strPropertiesComment = MpEthernetFirstLine(config) + MpText(14758);
    routine.m_strUnitComment = routine.m_strPropertiesComment;
    MpParameter(routine, 0, kMpBool, "START", 14754);
    MpParameter(routine, 3, kMpBool, "Done", 14752);
    MpParameter(routine, 4, kMpByte, "Error", 14753);
    const PdWizardValues values = MpEthernetValues(config, addresses);
    for (const char* network : kMpEthernetConfiguration)
        MpNetwork(routine, network, values);
    return routine;
}

void PdWizardModulePrograms::GenerateCPQ9PeerSBRParams(PdWizardRoutine& routine)
{
    MpParameter(routine, 0, kMpBool, "START", 14754);
    MpParameter(routine, 1, kMpByte, "Chan_ID", 14749);
    MpParameter(routine, 2, kMpByte, "Data", 14750);
    MpParameter(routine, 3, kMpBool, "Abort", 14751);
    MpParameter(routine, 6, kMpBool, "Done", 14752);
    MpParameter(routine, 7, kMpByte, "Error", 14753);
}

PdWizardRoutine PdWizardModulePrograms::RoutineEthernetTransfer(const EX_EMQ4WizardConfiguration& config,
                                                                const EX_EMQ4ModuleAddresses& addresses) const
{
    PdWizardRoutine routine;
    routine.m_strName = MpName(config, config.m_strXfrSbrName, config.m_strNewXfrSbrName);
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_ETHERNET_MODULE);
    routine.m_strAuthor = MpText(14615);
    routine.m_strPropertiesComment = MpEthernetFirstLine(config) + MpText(14631);
    routine.m_strUnitComment = routine.m_strPropertiesComment;
    GenerateCPQ9PeerSBRParams(routine);
    const PdWizardValues values = MpEthernetValues(config, addresses);
    for (const char* network : kMpEthernetTransfer)
        MpNetwork(routine, network, values);
    return routine;
}

void PdWizardModulePrograms::GenerateCTRL_SBR(EX_EMQ4WizardConfiguration& config,
                                              const EX_EMQ4ModuleAddresses& addresses)
{
    Emit(RoutineEthernetControl(config, addresses));
}

void PdWizardModulePrograms::GenerateCFG_SBR(EX_EMQ4WizardConfiguration& config,
                                             const EX_EMQ4ModuleAddresses& addresses)
{
    Emit(RoutineEthernetConfiguration(config, addresses));
}

void PdWizardModulePrograms::GenerateXFR_SBR(EX_EMQ4WizardConfiguration& config,
                                             const EX_EMQ4ModuleAddresses& addresses)
{
    Emit(RoutineEthernetTransfer(config, addresses));
}

LONG PdWizardModulePrograms::EncodeCPQ9ProgramBlock(EX_EMQ4WizardConfiguration& config,
                                                    const EX_EMQ4ModuleAddresses& addresses)
{
    return RunBlock(
        [&]
        {
            GenerateCTRL_SBR(config, addresses);
            if (!config.GenerateCRC())
                GenerateCFG_SBR(config, addresses);
            if (config.GenerateDataTransferSBR())
                GenerateXFR_SBR(config, addresses);
        });
}

// ======================================================================================
// Internet module
// ======================================================================================

namespace
{

// The e-mail routine; the file-transfer routine is the same on its own channel's addresses
// (mb its status byte, mv its last action byte, ms its command state byte).
const char* const kMpInternetChannel[] = {
    "510 SM0.0; 536 L2.1, 1:u8; 780 0:u8, LB3",
    "573 SMB(233+50*p), 16#8D:h8; 511 V(S+26).2; 534 L2.1, 1:u8; 780 129:u8, LB3; 803",
    "582 LB1, 31:u8; 534 L2.1, 1:u8; 780 132:u8, LB3; 803",
    "513 V(S+26).0; 534 V(S+26).0, 1:u8; 532 L4.0",
    "510 L0.0; 511 SM(222+50*p).2; 511 SM(mb).7; 514 SM(mb).6; 514 V(ms).7; 511 L4.0; 780 16#20:h8, LB5;"
    " 763 SMB(mb), LB5; 766 16#40:h8, LB5; 780 LB1, SMB(mb); 766 LB5, SMB(mb); 780 LB1, VB(mv);"
    " 780 16#C0:h8, VB(ms); 532 L4.1",
    "510 L2.0; 514 SM(mb).7; 511 SM(mb).6; 511 V(ms).6; 511 L4.0; 766 16#C0:h8, SMB(mb);"
    " 536 V(ms).6, 1:u8; 534 L4.1, 1:u8",
    "510 L4.0; 536 V(S+26).0, 1:u8",
    "510 L4.1; 537 Q(qb).7, 1:u8; 535 Q(qb).7, 1:u8",
    "570 LB1, VB(mv); 529; 511 SM(mb).7; 514 SM(mb).6; 534 L2.1, 1:u8; 536 V(ms).5, 3:u8; 780 SMB(mb), LB3;"
    " 865; 763 16#1F:h8, LB3; 531; 522; 534 L2.1, 1:u8; 780 130:u8, LB3",
};

} // namespace

PdWizardRoutine PdWizardModulePrograms::RoutineInternetChannel(const EX_InternetWizardConfiguration& config,
                                                               const EX_InternetModuleAddresses& addresses,
                                                               bool bMail) const
{
    PdWizardRoutine routine;
    routine.m_strName = bMail ? MpName(config, config.m_strEmailSbrName, config.m_strNewEmailSbrName)
                              : MpName(config, config.m_strFtpSbrName, config.m_strNewFtpSbrName);
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_INTERNET_MODULE);
    routine.m_strAuthor = MpText(4822);
    routine.m_strPropertiesComment = MpEthernetFirstLine(config) + MpText(bMail ? 15565 : 15566);
    routine.m_strUnitComment = routine.m_strPropertiesComment;
    if (bMail)
    {
        routine.m_strUnitComment += "\r\n\r\n";
        bool bAny = false;
        for (int i = 0; i < EX_CPQ09_EMailConfigFile::EmailCount; ++i)
        {
            const EX_CPQ09_EMail mail = config.m_EmailFile.GetEmailAt(i);
            if (mail.IsEmpty())
                continue;
            if (!bAny)
                routine.m_strUnitComment += MpText(15580);
            bAny = true;
            routine.m_strUnitComment += PdWizardFormat(15582, {i, mail.GetMailTo(), mail.GetMailSubject()});
        }
        if (!bAny)
            routine.m_strUnitComment += MpText(15581);
    }
    MpParameter(routine, 0, kMpBool, "START", 14754);
    MpParameter(routine, 1, kMpByte, bMail ? "Mail" : "Op", bMail ? 15567 : 15568);
    MpParameter(routine, 2, kMpBool, "Abort", 14751);
    MpParameter(routine, 5, kMpBool, "Done", 14752);
    MpParameter(routine, 6, kMpByte, "Error", 14753);
    PdWizardValues values = MpEthernetValues(config, addresses);
    const long p = addresses.m_nModulePosition;
    const long S = config.GetScratchpadOffset();
    values.Set("mb", (bMail ? 234 : 235) + 50 * p);
    values.Set("mv", S + (bMail ? 28 : 30));
    values.Set("ms", S + (bMail ? 29 : 31));
    for (const char* network : kMpInternetChannel)
        MpNetwork(routine, network, values);
    return routine;
}

void PdWizardModulePrograms::GenerateMAIL_SBR(EX_InternetWizardConfiguration& config,
                                              const EX_InternetModuleAddresses& addresses)
{
    Emit(RoutineInternetChannel(config, addresses, true));
}

void PdWizardModulePrograms::GenerateFTP_SBR(EX_InternetWizardConfiguration& config,
                                             const EX_InternetModuleAddresses& addresses)
{
    Emit(RoutineInternetChannel(config, addresses, false));
}

LONG PdWizardModulePrograms::EncodeInternetProgramBlock(EX_InternetWizardConfiguration& config,
                                                        const EX_InternetModuleAddresses& addresses)
{
    return RunBlock(
        [&]
        {
            GenerateCTRL_SBR(config, addresses);
            if (!config.GenerateCRC())
                GenerateCFG_SBR(config, addresses);
            if (config.GenerateDataTransferSBR())
                GenerateXFR_SBR(config, addresses);
            if (config.IsEmailEnabled())
                GenerateMAIL_SBR(config, addresses);
            if (config.IsFTPEnabled())
                GenerateFTP_SBR(config, addresses);
        });
}

// ======================================================================================
// Modem module
// ======================================================================================

namespace
{

PdWizardValues MpModemValues(const EX_EMQ2WizardConfiguration& config, const EX_EMQ2ModuleAddresses& addresses)
{
    PdWizardValues values;
    values.Set("p", addresses.m_nModulePosition);
    values.Set("qb", static_cast<long>(addresses.m_CommandByte.m_ulOffset));
    const long start = static_cast<long>(config.GetStartingAddressOffset());
    values.Set("V0", start);
    values.Set("last", start + config.CalculateConfigSize() - 1);
    return values;
}

const char* const kMpModemInit[] = {
    "510 SM(9+2*p).7; 590 SMW(220+50*p), 0:s16; 575 SMB(8+2*p), 16#21:h8; 582 SMB(245+50*p), 0:u8;"
    " 574 SMB(245+50*p), qb:u8; 528; 532 V(last).0",
    "510 SM0.1; 513 V(last).0; 523 0:u8; 528; 782 &VB(V0), SMD(246+50*p); 789 0:u8, QB(qb);"
    " 780 16#80:h8, SMB(226+50*p)",
    "510 SM(226+50*p).7; 511 Q(qb).0; 529; 511 V(last).1; 537 Q(qb).0, 1:u8; 531; 532 V(last).1",
    "513 SM0.0",
};

const char* const kMpModemCommand[] = {
    "513 V(last).0; 534 L3.0, 1:u8; 780 129:u8, LB4; 803",
    "510 L0.0; 511 SM(226+50*p).7; 514 Q(qb).0; 780 0:u8, SMB(226+50*p); 780 LB1, SMB(227+50*p);"
    " 780 LB2, SMB(228+50*p); 535 Q(qb).0, 1:u8",
    "570 LB1, SMB(227+50*p); 571 LB2, SMB(228+50*p); 529; 511 SM(226+50*p).7; 529; 534 L3.0, 1:u8;"
    " 511 Q(qb).0; 537 Q(qb).0, 1:u8; 531; 780 SMB(226+50*p), LB4; 865; 763 16#7F:h8, LB4; 530;"
    " 514 SM(226+50*p).7; 780 0:u8, LB4; 536 L3.0, 1:u8; 531; 522; 534 L3.0, 1:u8; 780 128:u8, LB4",
};

// A parameter whose name and comment are texts.
void MpTextParameter(PdWizardRoutine& routine, WORD row, DWORD type, int nameId, int commentId)
{
    MpParameter(routine, row, type, MpText(nameId).GetString(), commentId);
}

void MpModemCommandParams(PdWizardRoutine& routine, bool bMessaging)
{
    MpTextParameter(routine, 0, kMpBool, 12942, 12943);
    MpTextParameter(routine, 1, kMpByte, 12944, 12945);
    MpTextParameter(routine, 2, kMpByte, bMessaging ? 12946 : 12948, bMessaging ? 12947 : 12949);
    MpTextParameter(routine, 5, kMpBool, 12952, 12953);
    MpTextParameter(routine, 6, kMpByte, 12950, 12951);
}

} // namespace

void PdWizardModulePrograms::GenerateMessagingSBRParams(PdWizardRoutine& routine)
{
    MpModemCommandParams(routine, true);
}

void PdWizardModulePrograms::GeneratePeerSBRParams(PdWizardRoutine& routine)
{
    MpModemCommandParams(routine, false);
}

PdWizardRoutine PdWizardModulePrograms::RoutineModemInit(const EX_EMQ2WizardConfiguration& config,
                                                         const EX_EMQ2ModuleAddresses& addresses) const
{
    PdWizardRoutine routine;
    routine.m_strName = MpName(config, config.m_strInitSbrName, config.m_strNewInitSbrName);
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_MODEM_MODULE);
    routine.m_strAuthor = MpText(12776);
    routine.m_strPropertiesComment = PdWizardFormat(14467, {MpPrintedPosition(config, true)}) + MpText(14468);
    routine.m_strUnitComment = routine.m_strPropertiesComment;
    const PdWizardValues values = MpModemValues(config, addresses);
    for (const char* network : kMpModemInit)
        MpNetwork(routine, network, values);
    routine.m_Networks.push_back(
        PdBlockReferenceNetwork(MpByteAddress(config.GetStartingAddress()), config.CalculateConfigSize()));
    return routine;
}

PdWizardRoutine PdWizardModulePrograms::RoutineModemCommand(const EX_EMQ2WizardConfiguration& config,
                                                            const EX_EMQ2ModuleAddresses& addresses,
                                                            bool bMessaging) const
{
    PdWizardRoutine routine;
    routine.m_strName = bMessaging ? MpName(config, config.m_strMessageSbrName, config.m_strNewMessageSbrName)
                                   : MpName(config, config.m_strPeerSbrName, config.m_strNewPeerSbrName);
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_MODEM_MODULE);
    routine.m_strAuthor = MpText(12776);
    routine.m_strPropertiesComment =
        PdWizardFormat(14467, {MpPrintedPosition(config, true)}) + MpText(bMessaging ? 14470 : 14469);
    routine.m_strUnitComment = routine.m_strPropertiesComment;
    if (bMessaging)
        GenerateMessagingSBRParams(routine);
    else
        GeneratePeerSBRParams(routine);
    const PdWizardValues values = MpModemValues(config, addresses);
    for (const char* network : kMpModemCommand)
        MpNetwork(routine, network, values);
    return routine;
}

void PdWizardModulePrograms::GenerateInitSBR(EX_EMQ2WizardConfiguration& config,
                                             const EX_EMQ2ModuleAddresses& addresses)
{
    Emit(RoutineModemInit(config, addresses));
}

void PdWizardModulePrograms::GenerateMessagingSBR(EX_EMQ2WizardConfiguration& config, Pd_ID& pou,
                                                  const EX_EMQ2ModuleAddresses& addresses)
{
    pou = Emit(RoutineModemCommand(config, addresses, true));
}

void PdWizardModulePrograms::GeneratePeerSBR(EX_EMQ2WizardConfiguration& config, Pd_ID& pou,
                                             const EX_EMQ2ModuleAddresses& addresses)
{
    pou = Emit(RoutineModemCommand(config, addresses, false));
}

LONG PdWizardModulePrograms::EncodeEMQ2ProgramBlock(EX_EMQ2WizardConfiguration& config,
                                                    const EX_EMQ2ModuleAddresses& addresses)
{
    return RunBlock(
        [&]
        {
            GenerateInitSBR(config, addresses);
            Pd_ID pou;
            if (config.GetPagingEnabled())
                GenerateMessagingSBR(config, pou, addresses);
            if (config.GetPeerToPeerEnabled())
                GeneratePeerSBR(config, pou, addresses);
        });
}

// ======================================================================================
// AS-Interface master
// ======================================================================================

namespace
{

PdWizardValues MpASiValues(const EX_ASiWizardConfiguration& config, const EX_ASIAddresses& addresses)
{
    PdWizardValues values;
    values.Set("ib", static_cast<long>(addresses.m_Addresses[0].m_ulOffset / 8));
    values.Set("qb", static_cast<long>(addresses.m_Addresses[2].m_ulOffset / 8));
    values.Set("e", static_cast<long>(addresses.m_Addresses[4].m_ulOffset / 8));
    const long start = static_cast<long>(config.GetStartingAddressOffset());
    values.Set("V0", start);
    values.Set("last", start + config.CalculateConfigSize() - 1);
    values.SetAddress("M", config.m_SecondModuleRegister);
    values.SetAddress("AI", config.m_AnalogInputsStart);
    values.SetAddress("AQ", config.m_AnalogOutputsStart);
    return values;
}

const char* const kMpASiControl[] = {
    "510 SM(e).2; 575 {M}, 16#05:h8; 575 {M+2}, 16#1F:h8; 780 16#01:h8, LB0; 803; 522; 780 0:u8, LB0",
    "510 SM(e).0; 780 16#01:h8, LB0",
    "510 SM0.0; 535 Q(qb).7, 1:u8",
    "513 I(ib).1; 780 16#03:h8, LB0; 803",
    "510 Q(qb).6; 511 I(ib).6; 529; 511 V(last).0; 537 Q(qb).6, 1:u8; 531; 532 V(last).0",
    "510 Q(qb).6; 780 16#05:h8, LB0; 803",
};

// The networks of bank 0 and bank 31 (b the V offset of bank 31's values).
const char* const kMpASiBank0 = "510 I(ib).1; 789 16#80:h8, QB(qb) // select bank 0; 785 LW1, LW1, 5:u8;"
                                " 785 {AI}, VW(V0), 8:u8; 785 VW(V0+16), {AQ}, 8:u8";
const char* const kMpASiBank31 = "510 I(ib).1; 789 16#9F:h8, QB(qb) // select bank 31; 785 LW1, LW1, 5:u8;"
                                 " 785 {AI}, VW(V0+b), 8:u8; 785 VW(V0+b+16), {AQ}, 8:u8";

const char* const kMpASiSlaveInput = "789 bank:h8, QB(qb) // select slave bank; 785 LW1, LW1, 5:u8;"
                                     " 785 {area}, VW(V0+at), k:u8";
const char* const kMpASiSlaveOutput = "789 bank:h8, QB(qb) // select slave bank; 785 LW1, LW1, 5:u8;"
                                      " 785 VW(V0+at), {area}, k:u8";
const char* const kMpASiAnalogEnd = "789 16#80:h8, QB(qb) // update analog values; 785 LW1, LW1, 5:u8";

const char* const kMpASiReadWrite[] = {
    "510 SM0.0; 532 L5.0; 780 16#00:h8, LB6",
    "513 I(ib).1; 780 16#03:h8, LB6; 803",
    "510 Q(qb).6; 780 16#05:h8, LB6; 803",
    "582 LB0, 63:u8; 780 16#02:h8, LB6; 803",
    "510 I(ib).1; 534 L0.7, 1:u8; 789 LB0, QB(qb) // set to specified bank; 785 LW8, LW8, 5:u8;"
    " ?read 785 {AI}, *LD1, 8:u8; ?write 785 *LD1, {AQ}, 8:u8",
};

} // namespace

void PdWizardModulePrograms::GetASiAnalogCode(const EX_ASiWizardConfiguration& config, PdWizardNetwork& network)
{
    const EX_ASIAddresses addresses(config);
    PdWizardValues values = MpASiValues(config, addresses);
    for (BYTE i = 1; i <= 31; ++i)
    {
        const auto found = config.GetSlaves().find(i);
        if (found == config.GetSlaves().end())
            continue;
        const ASIWIZ_ASI_SLAVE& slave = found->second;
        if (slave.GetType() != 1 || slave.GetProfile() == 255)
            continue;
        const LONG profile = slave.GetProfile();
        if (profile < 49 || profile > 54)
            continue;
        const bool bInput = profile <= 51;
        const int channels = 1 << ((profile - 49) % 3);
        COperand area = values.GetOperand(bInput ? "AI" : "AQ");
        if (i % 2 == 0)
            area.m_Address.m_ulOffset += 8;
        values.SetOperand("area", area);
        values.Set("bank", ((i - 1) / 2 + 32) | 0x80);
        values.Set("at", config.GetDigitalSize() + slave.GetChannelOffset());
        values.Set("k", channels);
        const PdWizardNetwork lines = PdResolveWizardNetwork(bInput ? kMpASiSlaveInput : kMpASiSlaveOutput, values);
        network.insert(network.end(), lines.begin(), lines.end());
    }
    const PdWizardNetwork end = PdResolveWizardNetwork(kMpASiAnalogEnd, values);
    network.insert(network.end(), end.begin(), end.end());
}

PdWizardRoutine PdWizardModulePrograms::RoutineASiControl(const EX_ASiWizardConfiguration& config,
                                                          const EX_ASIAddresses& addresses) const
{
    PdWizardRoutine routine;
    routine.m_strName = MpName(config, config.m_strControlName, config.m_strNewControlName);
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_ASI_MODULE);
    routine.m_strAuthor = MpText(15140);
    routine.m_strPropertiesComment = PdWizardFormat(15272, {MpPrintedPosition(config, true)}) + MpText(15149);
    routine.m_strUnitComment = routine.m_strPropertiesComment;
    MpParameter(routine, 2, kMpByte, "Error", 15256);
    PdWizardValues values = MpASiValues(config, addresses);
    for (const char* network : kMpASiControl)
        MpNetwork(routine, network, values);
    const bool bBank0 = config.GetConfigureStandardSlaves() || config.GetConfigureExtendedA_Slaves();
    if (bBank0)
        MpNetwork(routine, kMpASiBank0, values);
    if (config.GetConfigureExtendedB_Slaves())
    {
        values.Set("b", bBank0 ? 32 : 0);
        MpNetwork(routine, kMpASiBank31, values);
    }
    if (config.GetConfigureAlalogSlaves())
    {
        PdWizardNetwork analog = PdResolveWizardNetwork("510 I(ib).1", values);
        GetASiAnalogCode(config, analog);
        routine.m_Networks.push_back(std::move(analog));
    }
    return routine;
}

PdWizardRoutine PdWizardModulePrograms::RoutineASiReadWrite(const EX_ASiWizardConfiguration& config,
                                                            const EX_ASIAddresses& addresses, bool bRead) const
{
    PdWizardRoutine routine;
    routine.m_strName = bRead ? MpName(config, config.m_strReadName, config.m_strNewReadName)
                              : MpName(config, config.m_strWriteName, config.m_strNewWriteName);
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_ASI_MODULE);
    routine.m_strAuthor = MpText(15140);
    routine.m_strPropertiesComment =
        PdWizardFormat(15272, {MpPrintedPosition(config, true)}) + MpText(bRead ? 15153 : 15154);
    routine.m_strUnitComment = routine.m_strPropertiesComment;
    MpParameter(routine, 0, kMpByte, "Bank", 15253);
    MpParameter(routine, 1, kMpDword, "DB_Ptr", 15254);
    MpParameter(routine, 4, kMpBool, "Done", 15255);
    MpParameter(routine, 5, kMpByte, "Error", 15256);
    PdWizardValues values = MpASiValues(config, addresses);
    values.Set("read", bRead ? 1 : 0);
    values.Set("write", bRead ? 0 : 1);
    for (const char* network : kMpASiReadWrite)
        MpNetwork(routine, network, values);
    return routine;
}

LONG PdWizardModulePrograms::InsertASiSubroutine(const CString& name, const PdString& comment, Pd_ID& pou)
{
    PdWizardRoutine routine;
    routine.m_strName = name;
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_ASI_MODULE);
    routine.m_strAuthor = MpText(15140);
    routine.m_strPropertiesComment = comment.m_Text;
    routine.m_strUnitComment = comment.m_Text;
    pou = Emit(routine);
    return 0;
}

void PdWizardModulePrograms::InsertASICtrl(EX_ASiWizardConfiguration& config, Pd_ID& pou,
                                           const EX_ASIAddresses& addresses)
{
    pou = Emit(RoutineASiControl(config, addresses));
}

void PdWizardModulePrograms::InsertASIReadWrite(EX_ASiWizardConfiguration& config, Pd_ID& pou,
                                                const EX_ASIAddresses& addresses, bool bRead)
{
    pou = Emit(RoutineASiReadWrite(config, addresses, bRead));
}

void PdWizardModulePrograms::InsertASIRead(EX_ASiWizardConfiguration& config, Pd_ID& pou,
                                           const EX_ASIAddresses& addresses)
{
    InsertASIReadWrite(config, pou, addresses, true);
}

void PdWizardModulePrograms::InsertASIWrite(EX_ASiWizardConfiguration& config, Pd_ID& pou,
                                            const EX_ASIAddresses& addresses)
{
    InsertASIReadWrite(config, pou, addresses, false);
}

LONG PdWizardModulePrograms::EncodeASiProgramBlock(EX_ASiWizardConfiguration& config, const EX_ASIAddresses& addresses)
{
    return RunBlock(
        [&]
        {
            Pd_ID pou;
            InsertASICtrl(config, pou, addresses);
            InsertASIRead(config, pou, addresses);
            InsertASIWrite(config, pou, addresses);
        });
}

// ======================================================================================
// Data log, recipe, text display
// ======================================================================================

namespace
{

PdWizardValues MpMemoryValues(const ADDRESS_STRUCT& start, LONG identifier)
{
    PdWizardValues values;
    values.Set("V0", static_cast<long>(start.m_ulOffset));
    values.Set("u", identifier);
    return values;
}

const char* const kMpDataLog = "510 SM0.0; 774 u:u8, VB(V0); 865; 780 0:u8, LB0; 522; 780 132:u8, LB0";
const char* const kMpRecipeRead = "510 SM0.0; 772 u:u8, LW0, VB(V0); 865; 780 0:u8, LB2; 522; 780 132:u8, LB2";
const char* const kMpRecipeWrite = "510 SM0.0; 773 u:u8, LW0, VB(V0); 865; 780 0:u8, LB2; 522; 780 132:u8, LB2";
const char* const kMpTextDisplayClear3 = "510 SM0.0; 782 0:s32, VD(A+1); 780 0:u8, VB(A+5)";
const char* const kMpTextDisplayClear = "510 SM0.0; 840 0:s16, VW(A+1), 5:u8";
const char* const kMpTextDisplayEnable = "510 SM0.0; 532 L0.0";

} // namespace

PdDataLogProgramInput PdWizardModulePrograms::DataLogInput(const EX_DataLogWizardConfiguration& config)
{
    PdDataLogProgramInput input;
    input.m_strRoutine = config.GetWriteSubroutineName();
    config.GetConfigurationName(input.m_strName);
    input.m_nIdentifier = config.GetUniqueIdentifier();
    input.m_Start = config.GetStartingAddress();
    input.m_nSize = config.CalculateConfigSize();
    return input;
}

PdTextDisplayProgramInput PdWizardModulePrograms::TextDisplayInput(const EX_TDQ3WizardConfiguration& config,
                                                                   const CString& controlRoutine, const CString& name)
{
    PdTextDisplayProgramInput input;
    input.m_nHardwareVersion = config.GetHardwareVersion();
    input.m_strControlRoutine = controlRoutine;
    input.m_strEnableRoutine = config.GetAlarmSubroutineName();
    input.m_strName = name;
    input.m_nAlarmEnables = config.GetAddressOffsetForAlarmEnablesBlock();
    input.m_Start = PdWizardAddress(AREA_V, OPSIZE_BYTE, static_cast<DWORD>(config.GetStartingAddressOffset()));
    input.m_nSize = config.CalculateConfigSize();
    return input;
}

PdWizardRoutine PdWizardModulePrograms::RoutineDataLog(const PdDataLogProgramInput& config) const
{
    PdWizardRoutine routine;
    routine.m_strName = config.m_strRoutine;
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_DATA_LOG);
    routine.m_strAuthor = MpText(4825);
    routine.m_strUnitComment = PdWizardFormat(18342, {config.m_strName}) + MpText(18343);
    MpParameter(routine, 2, kMpByte, "Error", 18199);
    MpNetwork(routine, kMpDataLog, MpMemoryValues(config.m_Start, config.m_nIdentifier));
    routine.m_Networks.push_back(PdBlockReferenceNetwork(MpByteAddress(config.m_Start), config.m_nSize));
    return routine;
}

PdWizardRoutine PdWizardModulePrograms::RoutineRecipe(const EX_RecipeWizardConfiguration& config, bool bRead) const
{
    PdWizardRoutine routine;
    routine.m_strName = bRead ? config.GetReadSubroutineName() : config.GetWriteSubroutineName();
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_RECIPE);
    routine.m_strAuthor = MpText(4824);
    CString name;
    config.GetConfigurationName(name);
    routine.m_strUnitComment = PdWizardFormat(18193, {name}) + MpText(bRead ? 18194 : 18195);
    MpParameter(routine, 0, kMpWord, "Rcp", bRead ? 18196 : 18198);
    MpParameter(routine, 3, kMpByte, "Error", bRead ? 18197 : 18199);
    const ADDRESS_STRUCT start = config.GetStartingAddress();
    MpNetwork(routine, bRead ? kMpRecipeRead : kMpRecipeWrite, MpMemoryValues(start, config.GetUniqueIdentifier()));
    if (bRead)
        routine.m_Networks.push_back(PdBlockReferenceNetwork(MpByteAddress(start), config.CalculateConfigSize()));
    return routine;
}

PdWizardRoutine PdWizardModulePrograms::RoutineTextDisplay(const PdTextDisplayProgramInput& config, bool bControl) const
{
    PdWizardRoutine routine;
    routine.m_strName = bControl ? config.m_strControlRoutine : config.m_strEnableRoutine;
    routine.m_strPassword = PdWizardRoutinePassword(WIZ_KIND_TEXT_DISPLAY);
    routine.m_strAuthor = MpText(4813);
    routine.m_strUnitComment = PdWizardFormat(18609, {config.m_strName}) + MpText(bControl ? 18611 : 18610);
    PdWizardValues values;
    values.Set("A", config.m_nAlarmEnables);
    if (!bControl)
    {
        MpParameter(routine, 1, kMpBool, "ALM_EN", 18612);
        MpNetwork(routine, kMpTextDisplayEnable, values);
        return routine;
    }
    MpNetwork(routine, config.m_nHardwareVersion == 3 ? kMpTextDisplayClear3 : kMpTextDisplayClear, values);
    routine.m_Networks.push_back(PdBlockReferenceNetwork(MpByteAddress(config.m_Start), config.m_nSize));
    return routine;
}

void PdWizardModulePrograms::EncodeDAT_WRITE(const PdDataLogProgramInput& config)
{
    Emit(RoutineDataLog(config));
}

void PdWizardModulePrograms::EncodeRCP_READ(EX_RecipeWizardConfiguration& config)
{
    Emit(RoutineRecipe(config, true));
}

void PdWizardModulePrograms::EncodeRCP_WRITE(EX_RecipeWizardConfiguration& config)
{
    Emit(RoutineRecipe(config, false));
}

void PdWizardModulePrograms::EncodeTD_CTRL(const PdTextDisplayProgramInput& config)
{
    Emit(RoutineTextDisplay(config, true));
}

void PdWizardModulePrograms::EncodeTD_EN(const PdTextDisplayProgramInput& config)
{
    Emit(RoutineTextDisplay(config, false));
}

LONG PdWizardModulePrograms::EncodeDataLogProgramBlock(const PdDataLogProgramInput& config)
{
    return RunBlock([&] { EncodeDAT_WRITE(config); });
}

LONG PdWizardModulePrograms::EncodeDataLogProgramBlock(EX_DataLogWizardConfiguration& config)
{
    return EncodeDataLogProgramBlock(DataLogInput(config));
}

LONG PdWizardModulePrograms::EncodeRecipeProgramBlock(EX_RecipeWizardConfiguration& config)
{
    return RunBlock(
        [&]
        {
            EncodeRCP_READ(config);
            EncodeRCP_WRITE(config);
        });
}

LONG PdWizardModulePrograms::EncodeTDProgramBlock(const PdTextDisplayProgramInput& config)
{
    if (config.m_nHardwareVersion == 0)
        return 0;
    return RunBlock(
        [&]
        {
            EncodeTD_CTRL(config);
            EncodeTD_EN(config);
        });
}
