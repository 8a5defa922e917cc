// The module wizards' program generators: the network notation, the configuration values the
// routines take, the generated statement list against checked-in texts (in an STL project and
// converted in a LAD project), regeneration and a failure half way.
#include <Datawarden/wizard/PdWizardModulePrograms.h>

#include <Datawarden/network/PdNetCompiler.h>
#include <Datawarden/wizard/PdWizardEncoders.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Regbroker/Regbroker.h>
#include <Stashcheck/TextExport.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/symbols/PdLocal.h>

#include <testing/DocumentFixture.h>
#include <testing/ObjkeepFixture.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

// ---- Configurations ----

ADDRESS_STRUCT VByte(DWORD offset)
{
    // The offset counts bytes from the start of V memory, as it does for word and double word
    // addresses. A bit address counts bits instead, so byte 1, bit 3 is offset 11; comparisons
    // below rely on that difference.
    return PdWizardAddress(AREA_V, OPSIZE_BYTE, offset);
}

// Position 1 adds 50 to the special-memory bytes that the tests look for, so a formula such as
// 225+50*p starts at 275 here. The block starts at VB100.
EX_EMQ4WizardConfiguration Ethernet()
{
    EX_EMQ4WizardConfiguration config;
    config.SetModulePosition(1);
    config.SetCommandByte(2);
    config.SetStartingAddress(VByte(100));
    config.m_strCtrlSbrName = "ETH1_CTRL";
    config.m_strCfgSbrName = "ETH1_CFG";
    config.m_strXfrSbrName = "ETH1_XFR";
    // Without the checksum flag the generator also writes the configuration routine, which is why
    // ETH1_CFG appears among the expected units.
    config.SetGenerateCRC(0);
    // One client connection is enough to call for the transfer routine ETH1_XFR; with no client
    // connection that routine is left out.
    EX_EMQ4Connection client(1, 0);
    client.m_bClient = 1;
    config.m_Connections.push_back(client);
    return config;
}

// This is the opposite case to Ethernet(): the checksum flag is set and there is no connection.
// IT0_CFG and IT0_XFR are therefore named here but not generated, and AllGenerators() expects the
// control, e-mail and file-transfer routines.
EX_InternetWizardConfiguration Internet()
{
    EX_InternetWizardConfiguration config;
    config.SetModulePosition(0);
    config.SetCommandByte(2);
    config.SetStartingAddress(VByte(300));
    config.m_strCtrlSbrName = "IT0_CTRL";
    config.m_strCfgSbrName = "IT0_CFG";
    config.m_strXfrSbrName = "IT0_XFR";
    config.m_strEmailSbrName = "IT0_EMAIL";
    config.m_strFtpSbrName = "IT0_FTPC";
    config.SetGenerateCRC(1);
    config.SetEmailEnabled(1);
    config.SetFTPEnabled(1);
    return config;
}

// Position 2 adds 2*50 = 100 to the special-memory formulas, so SMB(227+50*p) is SMB327. Paging
// calls for MODEM2_MSG and peer-to-peer for MODEM2_XFR; a test that wants the control routine
// alone switches both off.
EX_EMQ2WizardConfiguration Modem()
{
    EX_EMQ2WizardConfiguration config;
    config.SetModulePosition(2);
    config.SetCommandByte(3);
    config.SetStartingAddress(VByte(500));
    config.m_strInitSbrName = "MODEM2_CTRL";
    config.m_strMessageSbrName = "MODEM2_MSG";
    config.m_strPeerSbrName = "MODEM2_XFR";
    config.SetPagingEnabled(1);
    config.SetPeerToPeerEnabled(1);
    return config;
}

// The flags choose which networks the control routine gets: standard slaves use bank 0, extended B
// slaves bank 31, and analog slaves one network with three lines for each qualifying slave. The
// block starts at VB700.
EX_ASiWizardConfiguration ASi(bool bStandard, bool bExtendedB, bool bAnalog)
{
    EX_ASiWizardConfiguration config;
    config.SetModulePosition(0);
    config.SetCommandByte(2);
    config.SetStartingAddress(VByte(700));
    config.m_strControlName = "ASI_CTRL";
    config.m_strReadName = "ASI_READ";
    config.m_strWriteName = "ASI_WRITE";
    config.m_StatusByte = PdWizardAddress(AREA_I, OPSIZE_BYTE, 2);
    config.m_ControlByte = PdWizardAddress(AREA_Q, OPSIZE_BYTE, 2);
    // The module's status byte SMB(11+2p) and its identification byte SMB(8+2p).
    config.m_FirstModuleRegister = PdWizardAddress(AREA_SM, OPSIZE_BYTE, 11);
    config.m_SecondModuleRegister = PdWizardAddress(AREA_SM, OPSIZE_BYTE, 8);
    config.m_AnalogInputsStart = PdWizardAddress(AREA_AI, OPSIZE_WORD, 0);
    config.m_AnalogOutputsStart = PdWizardAddress(AREA_AQ, OPSIZE_WORD, 0);
    // The configuration's setters take 0 or 1. Extended A slaves stay off in every configuration
    // built here, so the bank 31 network comes from bExtendedB alone.
    config.SetConfigureStandardSlaves(bStandard ? 1 : 0);
    config.SetConfigureExtendedA_Slaves(0);
    config.SetConfigureExtendedB_Slaves(bExtendedB ? 1 : 0);
    config.SetConfigureAlalogSlaves(bAnalog ? 1 : 0);
    if (bAnalog)
    {
        // Slave 3 is the analog input: profile 50 gives two words, and channel offset 0 puts them
        // at the start of the analog inputs.
        ASIWIZ_ASI_SLAVE input;
        input.SetProfileAndType(50);
        input.SetChannelOffset(0);
        config.GetSlaves()[3] = input;
        // Slave 4 is the analog output: profile 54 gives four words. Channel offset 4 counts
        // words, so the expected address is 4*2 = 8 bytes past the start of the analog outputs.
        ASIWIZ_ASI_SLAVE output;
        output.SetProfileAndType(54);
        output.SetChannelOffset(4);
        config.GetSlaves()[4] = output;
        // A digital slave and a slave without profile give no lines.
        ASIWIZ_ASI_SLAVE digital;
        config.GetSlaves()[5] = digital;
    }
    return config;
}

// The position shifts the special-memory addresses and bUnits chooses between pulses and
// engineering units. The routine names keep the prefix POS0_ for any position, which does no harm
// where a test only builds routine descriptions and creates no units.
EX_EMQ6WizardConfiguration Position(int position, bool bUnits)
{
    EX_EMQ6WizardConfiguration config;
    config.SetModulePosition(position);
    config.SetCommandByte(4);
    config.SetStartingAddress(VByte(900));
    // The order matters: tests turn an index into m_strNames into the routine of the same number,
    // with CTRL at 0. The loop below runs to NameCount, so this array needs at least that many
    // entries or the loop reads past its end.
    const char* names[] = {"CTRL", "MAN", "RUN", "SRATE", "GOTO", "DIS", "LDOFF", "LDPOS", "RSEEK", "CLR", "CFG"};
    for (int i = 0; i < EX_EMQ6WizardConfiguration::NameCount; ++i)
        config.m_strNames[i] = CString("POS0_") + names[i];
    config.SetUseEngineeringUnits(bUnits ? TRUE : FALSE);
    return config;
}

// Builds either a pulse train with two profiles or a pulse-width output without profiles. bCounter
// adds the high-speed counter, which gives the control routine one more network and calls for the
// load-position routine in both forms.
EX_PTOWizardConfiguration Pulse(bool bPwm, bool bCounter)
{
    EX_PTOWizardConfiguration config;
    config.SetStartingAddress(VByte(1100));
    config.SetPulseConfigType(bPwm ? ePULSE_CONFIG_PWM : ePULSE_CONFIG_PTO);
    config.SetUseHSC(bCounter ? 1 : 0);
    config.m_strControlName = bPwm ? "" : "PTO0_CTRL";
    config.m_strRunName = "PTO0_RUN";
    config.m_strAdvanceName = "PTO0_ADV";
    // A pulse-width configuration has its run routine under the manual name: PWM0_RUN is the unit
    // that the tests look for, while m_strRunName still holds the pulse train's name.
    config.m_strManualName = bPwm ? "PWM0_RUN" : "PTO0_MAN";
    config.m_strLoadPositionName = bPwm ? "PWM0_LDPOS" : "PTO0_LDPOS";
    if (!bPwm)
    {
        // The profiles are numbered from 0 in the order they are added, so Move_A is 0 and Seek_B
        // is 1. The run routine compares its Profile input with the last number, 1. Adding a
        // profile here changes that bound and the checked-in text.
        MotionProfile steps(static_cast<MOTION_PROFILE_MODE>(1));
        steps.SetSymbolicName("Move_A");
        steps.AddStep(MotionStep());
        config.AddProfile(steps);
        // The triggered profile is what calls for the advance routine PTO0_ADV.
        MotionProfile triggered(static_cast<MOTION_PROFILE_MODE>(11));
        triggered.SetSymbolicName("Seek_B");
        triggered.AddStep(MotionStep());
        config.AddProfile(triggered);
    }
    return config;
}

EX_RecipeWizardConfiguration Recipe()
{
    // No fields are set, because the two recipe routines are generated without them. The test that
    // stores a recipe through the encoders adds a field of its own.
    EX_RecipeWizardConfiguration config;
    config.SetStartingAddress(VByte(1300));
    config.SetUniqueIdentifier(2);
    config.SetConfigurationName("Paint");
    config.SetReadSubroutineName("RCP2_READ");
    config.SetWriteSubroutineName("RCP2_WRITE");
    return config;
}

PdDataLogProgramInput DataLog(int size)
{
    // The size is a parameter because it is the length of the referenced block. The generator list
    // passes 300, which is more than the 255 bytes that one reference line covers.
    PdDataLogProgramInput input;
    input.m_strRoutine = "DAT1_WRITE";
    input.m_strName = "Oven";
    input.m_nIdentifier = 1;
    input.m_Start = VByte(1400);
    input.m_nSize = size;
    return input;
}

PdTextDisplayProgramInput TextDisplay(int version)
{
    // The version decides the shape of the control routine: format 0 gets no routine, 3 has its
    // own form, and 2 clears its bytes with one fill.
    PdTextDisplayProgramInput input;
    input.m_nHardwareVersion = version;
    input.m_strControlRoutine = "TD_CTRL";
    input.m_strEnableRoutine = "TD_ALARMS";
    input.m_strName = "Panel";
    input.m_nAlarmEnables = 1600;
    input.m_Start = VByte(1500);
    input.m_nSize = 120;
    return input;
}

// ---- Reading the descriptions ----

std::string OperandText(const COperand& operand)
{
    // Gives an operand a text form so that two can be compared with one string and a failure shows
    // their fields. A literal becomes value:type/size, for example 248:4/2; an address becomes
    // mode/area/size/offset. The enumerations print as numbers, so renumbering them changes the
    // expected strings in the CLR and CFG test.
    std::ostringstream text;
    if (operand.m_nKind == OPERAND_LITERAL)
    {
        text << operand.m_Literal.m_Data.m_ulValue << ":" << operand.m_Literal.m_eType << "/"
             << operand.m_Literal.m_eSize;
        return text.str();
    }
    const ADDRESS_STRUCT& address = operand.m_Address;
    text << address.m_eMode << "/" << address.m_eArea << "/" << address.m_eSize << "/" << address.m_ulOffset;
    return text.str();
}

// Counts lines by instruction number alone and ignores their operands, so a test can check how
// often an instruction occurs without fixing its place in the network.
int CountLines(const PdWizardNetwork& network, WORD id)
{
    int count = 0;
    for (const PdWizardLine& line : network)
        count += line.id == id ? 1 : 0;
    return count;
}

// ---- The notation ----

TEST(WizardNetworkTable, OperandsResolveAgainstTheValues)
{
    // The names set here can stand in the notation's expressions. AI is different from the rest:
    // its value is a whole address with area and size, and the notation reaches it through braces.
    PdWizardValues values;
    values.Set("p", 1);
    values.Set("c", 3);
    values.Set("S", 200);
    values.Set("qb", 2);
    values.SetAddress("AI", PdWizardAddress(AREA_AI, OPSIZE_WORD, 16));
    struct Case
    {
        const char* text;
        COperand expected;
    };
    // Some cases worked out: with p = 1, SM(9+2*p).7 is byte 11, bit 7, so 11*8+7 = 95. With S =
    // 200 and c = 3, V(S+9+2*c).7 is byte 215, offset 1727. {AI+8} keeps the area and word size of
    // AI and gives 16+8 = 24. A literal's suffix gives type and width, and -1:s16 is held as the
    // 16-bit pattern 0xFFFF.
    const Case cases[] = {
        {"SM0.1", COperand().SetAddress(PdWizardAddress(AREA_SM, OPSIZE_BIT, 1))},
        {"SMB(8+2*p)", COperand().SetAddress(PdWizardAddress(AREA_SM, OPSIZE_BYTE, 10))},
        {"SM(9+2*p).7", COperand().SetAddress(PdWizardAddress(AREA_SM, OPSIZE_BIT, 11 * 8 + 7))},
        {"SMW(220+50*p)", COperand().SetAddress(PdWizardAddress(AREA_SM, OPSIZE_WORD, 270))},
        {"L1.c", COperand().SetAddress(PdWizardAddress(AREA_L, OPSIZE_BIT, 11))},
        {"V(S+9+2*c).7", COperand().SetAddress(PdWizardAddress(AREA_V, OPSIZE_BIT, 215 * 8 + 7))},
        {"&VB(S)", COperand().SetAddress(PdWizardAddress(AREA_V, OPSIZE_BYTE, 200, ADDR_ADDRESSOF))},
        {"*LD11", COperand().SetAddress(PdWizardAddress(AREA_L, OPSIZE_DWORD, 11, ADDR_INDIRECT))},
        {"QB(qb)", COperand().SetAddress(PdWizardAddress(AREA_Q, OPSIZE_BYTE, 2))},
        {"HC(3)", COperand().SetAddress(PdWizardAddress(AREA_HC, OPSIZE_DWORD, 3))},
        {"{AI+8}", COperand().SetAddress(PdWizardAddress(AREA_AI, OPSIZE_WORD, 24))},
        {"16#21:h8", PdWizardLiteral(LITERAL_HEX, OPSIZE_BYTE, 0x21)},
        {"qb:u8", PdWizardLiteral(LITERAL_UNSIGNED, OPSIZE_BYTE, 2)},
        {"240:u16", PdWizardLiteral(LITERAL_UNSIGNED, OPSIZE_WORD, 240)},
        {"-1:s16", PdWizardLiteral(LITERAL_SIGNED, OPSIZE_WORD, 0xFFFF)},
        {"8:s32", PdWizardLiteral(LITERAL_SIGNED, OPSIZE_DWORD, 8)},
    };
    // The operands are compared through their text, and the notation is added to the message so
    // that a failure names its case.
    for (const Case& test : cases)
        EXPECT_EQ(OperandText(PdResolveWizardOperand(test.text, values)), OperandText(test.expected)) << test.text;

    // Semicolons part the lines, and a leading ?name keeps a line only if that value is not zero.
    // Of the four lines, the second last goes because none is 0 and the last stays because p is 1,
    // so three remain and number 789 has index 2.
    const PdWizardNetwork network =
        PdResolveWizardNetwork("510 SM0.0; 523; ?none 532 Q0.0; ?p 789 16#80:h8, QB(qb) // select bank 0",
                               [&]
                               {
                                   // The flag goes into a copy, so the table shared by the cases
                                   // above stays as it was. The lambda runs at once and hands the
                                   // copy over as the argument.
                                   PdWizardValues withFlag = values;
                                   withFlag.Set("none", 0);
                                   return withFlag;
                               }());
    // The size is asserted first because the lines below index the network; going on with a
    // shorter one would read past its end.
    ASSERT_EQ(network.size(), 3U);
    EXPECT_EQ(network[1].id, 523);
    EXPECT_TRUE(network[1].operands.empty());
    EXPECT_EQ(network[2].id, 789);
    EXPECT_EQ(network[2].operands.size(), 2U);
    EXPECT_EQ(network[2].comment, CString("select bank 0"));
}

TEST(WizardNetworkTable, FaultsOfATextAreInternalErrors)
{
    // Only p is known, so q and {AQ} fail as unknown names. The other texts break the notation
    // itself: 2p without a multiplication sign, an area X, bit 8 in a byte with bits 0 to 7, an
    // address with neither size nor bit, a line without a number, a width of 9, and a byte address
    // with a bit.
    PdWizardValues values;
    values.Set("p", 1);
    for (const char* text : {"510 SM(q).0", "510 SMB(8+2p)", "510 X0.0", "510 SM0.8", "510 SM0", "x 510",
                             "780 1:u9, LB0", "510 {AQ}", "510 SMB1.2"})
    {
        // Resolving reports a fault by raising it, and ZelCatchStatus turns that into a status.
        // The cases share one status, so the text in the message is what tells them apart.
        const LONG status = ZelCatchStatus([&] { PdResolveWizardNetwork(text, values); });
        EXPECT_EQ(status, SC_DW_WIZARD_TABLE) << text;
    }
}

TEST(WizardNetworkTable, BlockReferencesCoverTheBlockIn255BytePieces)
{
    struct Case
    {
        int size;
        std::vector<DWORD> counts;
    };
    // The sizes sit on both sides of the limit. An empty block gives no piece, 255 gives one with
    // no empty piece after it, 256 gives 255 and 1, and 600 gives 255, 255 and 90.
    const Case cases[] = {{0, {}}, {93, {93}}, {255, {255}}, {256, {255, 1}}, {510, {255, 255}}, {600, {255, 255, 90}}};
    for (const Case& test : cases)
    {
        const PdWizardNetwork network = PdBlockReferenceNetwork(VByte(100), test.size);
        ASSERT_EQ(network.size(), test.counts.size() + 1) << test.size;
        EXPECT_EQ(network[0].id, 513);
        for (size_t i = 0; i < test.counts.size(); ++i)
        {
            // A piece names the same address twice and then its length. For 600 bytes from VB100
            // the pieces start at 100, 355 and 610, so together they cover the block without a gap
            // or an overlap.
            const PdWizardLine& line = network[i + 1];
            EXPECT_EQ(line.id, 784);
            EXPECT_EQ(line.operands[0].m_Address.m_ulOffset, 100 + 255 * i);
            EXPECT_EQ(line.operands[1].m_Address.m_ulOffset, 100 + 255 * i);
            EXPECT_EQ(line.operands[2].m_Literal.m_Data.m_ulValue, test.counts[i]);
        }
    }
}

// ---- The configurations' values in the routines ----

class ModuleRoutines : public ::testing::Test
{
protected:
    // Statement list is the plain case in which parameter rows start at 0. A test that needs
    // another editor changes m_Manager.editor itself.
    void SetUp() override { m_Manager.editor = PD_EDITOR_STL; }
    // Must be declared before m_Programs: members are initialised in the order of their
    // declaration, and m_Programs is constructed from this object.
    PdWizardDataMgr m_Manager;
    PdWizardModulePrograms m_Programs{m_Manager};
};

TEST_F(ModuleRoutines, EthernetAndInternetControlRoutinesDifferInTheirChannelNetworks)
{
    // The same function builds both control routines, first from an Ethernet configuration and
    // then from an Internet one, so a change to it has to hold for both.
    const EX_EMQ4WizardConfiguration ethernet = Ethernet();
    const PdWizardRoutine control = m_Programs.RoutineEthernetControl(ethernet, EX_EMQ4ModuleAddresses(ethernet));
    ASSERT_EQ(control.m_Networks.size(), 25U);
    // Network 4 clears nine status words from VW(S+8); the Internet module two more.
    EXPECT_EQ(CountLines(control.m_Networks[4], 840), 1);
    // Channel 3's ready bit goes to L1.3, from SM(225+50+3).5.
    const PdWizardLine& ready = control.m_Networks[8 + 2 * 3][0];
    // The channels' networks come in pairs from network 8 on, so channel 3 starts at 8+2*3 = 14.
    // Its ready bit is SM278.5 at position 1, which is bit offset 278*8+5 = 2229.
    EXPECT_EQ(ready.operands[0].m_Address.m_ulOffset, (225 + 50 + 3) * 8 + 5U);
    EXPECT_EQ(control.m_Networks[8 + 2 * 3][1].operands[0].m_Address.m_ulOffset, 8 + 3U);

    // The Internet routine has 31 networks against 25 for Ethernet. Its position is 0, so no
    // multiple of 50 is added to its addresses.
    const EX_InternetWizardConfiguration internet = Internet();
    const PdWizardRoutine itControl = m_Programs.RoutineEthernetControl(internet, EX_InternetModuleAddresses(internet));
    ASSERT_EQ(itControl.m_Networks.size(), 31U);
    EXPECT_EQ(CountLines(itControl.m_Networks[4], 840), 2);
    EXPECT_EQ(itControl.m_Networks[4][6].operands[1].m_Address.m_ulOffset,
              static_cast<DWORD>(internet.GetScratchpadOffset() + 28));
    // The last network refers to the whole block.
    EXPECT_EQ(CountLines(itControl.m_Networks.back(), 784), (internet.CalculateConfigSize() + 254) / 255);
}

TEST_F(ModuleRoutines, ParameterRowsMoveDownByOneOutsideStl)
{
    // ParameterRow looks at the editor on each call, so one m_Programs object answers for all
    // three editors here. Outside STL the first row is left free: index 0 becomes row 1 and index
    // 6 row 7.
    EXPECT_EQ(m_Programs.ParameterRow(0), 0);
    m_Manager.editor = PD_EDITOR_LAD;
    EXPECT_EQ(m_Programs.ParameterRow(0), 1);
    m_Manager.editor = PD_EDITOR_FBD;
    EXPECT_EQ(m_Programs.ParameterRow(6), 7);
}

TEST_F(ModuleRoutines, ModemInitialisationReferencesALargeBlockInThreePieces)
{
    // The configuration is not const here because its size is calculated from it further down.
    EX_EMQ2WizardConfiguration config = Modem();
    const PdWizardRoutine init = m_Programs.RoutineModemInit(config, EX_EMQ2ModuleAddresses(config));
    ASSERT_EQ(init.m_Networks.size(), 5U);
    EXPECT_EQ(init.m_Networks[3].size(), 1U);
    EXPECT_EQ(init.m_Networks[3][0].id, 513);
    // The size fixes the place of the flag: it is bit 0 of the block's last byte, 500+size-1.
    // Anything that makes the block longer moves the flag with it.
    const int size = config.CalculateConfigSize();
    // V(V0+n-1).0 is the module-ready flag the command routines test.
    EXPECT_EQ(init.m_Networks[0].back().operands[0].m_Address.m_ulOffset, static_cast<DWORD>((500 + size - 1) * 8));
    // The command routine has to test the very bit that the control routine works with, so both
    // are compared with the same expression. If the two computed the size differently, the command
    // routine would watch another bit.
    const PdWizardRoutine message = m_Programs.RoutineModemCommand(config, EX_EMQ2ModuleAddresses(config), true);
    EXPECT_EQ(message.m_Networks[0][0].operands[0].m_Address.m_ulOffset, static_cast<DWORD>((500 + size - 1) * 8));
    // SMB(227+50p) and SMB(228+50p) receive the two byte inputs.
    EXPECT_EQ(message.m_Networks[1][4].operands[1].m_Address.m_ulOffset, 327U);
    // At position 2 the formulas add 100, which gives 327 for the first input and 328 for this
    // one.
    EXPECT_EQ(message.m_Networks[1][5].operands[1].m_Address.m_ulOffset, 328U);
}

TEST_F(ModuleRoutines, ASiBankNetworksAndAnalogSlaves)
{
    // One bank gives seven networks and both give eight. bank31Input is the V byte to which the
    // bank 31 network moves its inputs.
    struct Case
    {
        bool standard;
        bool extendedB;
        size_t networks;
        DWORD bank31Input;
    };
    // Bank 31 alone is network 6 and moves VW(V0); with bank 0 it is network 7 at VW(V0+32).
    for (const Case& test : {Case{false, true, 7, 700}, Case{true, true, 8, 732}, Case{true, false, 7, 0}})
    {
        // The bank networks are tested without analog slaves, so that the bank 31 network is the
        // last one and back() finds it.
        const EX_ASiWizardConfiguration config = ASi(test.standard, test.extendedB, false);
        const PdWizardRoutine control = m_Programs.RoutineASiControl(config, EX_ASIAddresses(config));
        ASSERT_EQ(control.m_Networks.size(), test.networks);
        // The case without bank 31 checks the number of networks only; its last network is that of
        // bank 0, and its bank31Input has no meaning.
        if (!test.extendedB)
            continue;
        const PdWizardNetwork& bank31 = control.m_Networks.back();
        // The select byte is 16#80 plus the bank number: 16#80 + 31 = 16#9F, as bank 0 is 16#80.
        EXPECT_EQ(bank31[1].operands[0].m_Literal.m_Data.m_ulValue, 0x9FU);
        EXPECT_EQ(bank31[1].comment, CString("select bank 31"));
        EXPECT_EQ(bank31[3].operands[1].m_Address.m_ulOffset, test.bank31Input);
        // The bank's outputs lie 16 bytes after its inputs, so they come from VB716 when bank 31
        // is alone and from VB748 when bank 0 takes the first 32 bytes.
        EXPECT_EQ(bank31[4].operands[0].m_Address.m_ulOffset, test.bank31Input + 16);
    }

    // Standard slaves stay on here so that the analog values have a digital part before them in
    // the block.
    const EX_ASiWizardConfiguration config = ASi(true, false, true);
    const PdWizardRoutine control = m_Programs.RoutineASiControl(config, EX_ASIAddresses(config));
    const PdWizardNetwork& analog = control.m_Networks.back();
    // The load, three lines per qualifying slave (3 and 4), then the two closing lines.
    ASSERT_EQ(analog.size(), 1U + 3 + 3 + 2);
    // The analog values follow the digital part, so their V addresses are checked against 700 plus
    // this size and not against a fixed number.
    const int digital = config.GetDigitalSize();
    // Slave 3, profile 50: bank 16#A1, odd address AI, two words.
    EXPECT_EQ(analog[1].operands[0].m_Literal.m_Data.m_ulValue, 0xA1U);
    // For an input the analog area is the source in operand 0 and V memory the target in operand
    // 1. For the output slave the two change places.
    EXPECT_EQ(analog[3].operands[0].m_Address.m_eArea, AREA_AI);
    EXPECT_EQ(analog[3].operands[0].m_Address.m_ulOffset, 0U);
    EXPECT_EQ(analog[3].operands[1].m_Address.m_ulOffset, static_cast<DWORD>(700 + digital));
    EXPECT_EQ(analog[3].operands[2].m_Literal.m_Data.m_ulValue, 2U);
    // Slave 4, profile 54: bank 16#A1, AQ+8, four words, the V words first.
    EXPECT_EQ(analog[4].operands[0].m_Literal.m_Data.m_ulValue, 0xA1U);
    // Slave 3 takes two words, so the values of slave 4 start 4 bytes further on.
    EXPECT_EQ(analog[6].operands[0].m_Address.m_ulOffset, static_cast<DWORD>(700 + digital + 4));
    EXPECT_EQ(analog[6].operands[1].m_Address.m_eArea, AREA_AQ);
    // The address follows from the channel offset that ASi() sets: 4 words are 8 bytes.
    EXPECT_EQ(analog[6].operands[1].m_Address.m_ulOffset, 8U);
    EXPECT_EQ(analog[6].operands[2].m_Literal.m_Data.m_ulValue, 4U);
    // Index 7 is the first closing line, after the load and two groups of three. The digital slave
    // 5 must not add a group, or this line would move.
    EXPECT_EQ(analog[7].comment, CString("update analog values"));
}

TEST_F(ModuleRoutines, PositionModuleUnitsDecideTheTypesNotTheCode)
{
    // The two configurations differ in the unit flag alone, so any difference between the routines
    // comes from it.
    const EX_EMQ6WizardConfiguration pulses = Position(1, false);
    const EX_EMQ6WizardConfiguration units = Position(1, true);
    for (int which = 0; which < EX_EMQ6WizardConfiguration::NameCount; ++which)
    {
        // The loop index serves as the routine's number, which works because the enumeration and
        // the name table have the same order and length.
        const auto routine = static_cast<PdWizardModulePrograms::EMQ6Routine>(which);
        const PdWizardRoutine a = m_Programs.RoutineEMQ6(pulses, EX_IMModuleAddresses(pulses), routine);
        const PdWizardRoutine b = m_Programs.RoutineEMQ6(units, EX_IMModuleAddresses(units), routine);
        // The shapes are asserted from the outside in, networks first and then lines, because the
        // loops index both routines with the counts of the first.
        ASSERT_EQ(a.m_Networks.size(), b.m_Networks.size());
        for (size_t n = 0; n < a.m_Networks.size(); ++n)
        {
            ASSERT_EQ(a.m_Networks[n].size(), b.m_Networks[n].size());
            for (size_t l = 0; l < a.m_Networks[n].size(); ++l)
            {
                for (size_t o = 0; o < a.m_Networks[n][l].operands.size(); ++o)
                    EXPECT_EQ(OperandText(a.m_Networks[n][l].operands[o]), OperandText(b.m_Networks[n][l].operands[o]));
            }
        }
        for (size_t i = 0; i < a.m_Parameters.size(); ++i)
        {
            const std::string& name = a.m_Parameters[i].m_strName;
            // These five names are the parameters that hold a position or a speed. A new parameter
            // of that kind has to be added to this list, or the test will expect its type to be
            // the same for both units.
            const bool bPosition =
                name == "C_Pos" || name == "C_Speed" || name == "Speed" || name == "Pos" || name == "New_Pos";
            // A position or speed has type 128 in pulses and 4096 in engineering units. For any
            // other parameter the expected type is the one in the other routine, so the two lines
            // together demand equality.
            EXPECT_EQ(a.m_Parameters[i].m_nDataType, bPosition ? 128U : b.m_Parameters[i].m_nDataType) << name;
            EXPECT_EQ(b.m_Parameters[i].m_nDataType, bPosition ? 4096U : a.m_Parameters[i].m_nDataType) << name;
        }
    }
    // Module position 1: the result byte is SMB284, the two per-module bytes SMB10 and SM11.7.
    const PdWizardRoutine control =
        m_Programs.RoutineEMQ6(pulses, EX_IMModuleAddresses(pulses), PdWizardModulePrograms::EMQ6_CTRL);
    // SM11.7 is held as bit offset 11*8+7 = 95, while the byte address on the next line counts
    // bytes.
    EXPECT_EQ(control.m_Networks[0][0].operands[0].m_Address.m_ulOffset, 11 * 8 + 7U);
    EXPECT_EQ(control.m_Networks[0][1].operands[0].m_Address.m_ulOffset, 10U);
    // The result byte is SMB(234+50*p), so position 1 gives 284; the same byte at position 0 is
    // SMB234.
    EXPECT_EQ(control.m_Networks[1].back().operands[1].m_Address.m_ulOffset, 284U);
    ASSERT_EQ(control.m_Networks.size(), 11U);
    EXPECT_EQ(CountLines(control.m_Networks[10], 784), 1);
}

TEST_F(ModuleRoutines, CLRAndCFGDifferOnlyInTheCommandCode)
{
    // Both routines are built from one configuration and one set of addresses, which leaves the
    // command code as the only thing that can differ.
    const EX_EMQ6WizardConfiguration config = Position(0, false);
    const EX_IMModuleAddresses addresses(config);
    const PdWizardRoutine clr = m_Programs.RoutineEMQ6(config, addresses, PdWizardModulePrograms::EMQ6_CLR);
    const PdWizardRoutine cfg = m_Programs.RoutineEMQ6(config, addresses, PdWizardModulePrograms::EMQ6_CFG);
    ASSERT_EQ(clr.m_Networks.size(), 3U);
    ASSERT_EQ(cfg.m_Networks.size(), 3U);
    // The differences are counted as well as checked, because the check inside the loop would also
    // pass if some of them were missing.
    int differences = 0;
    for (size_t n = 0; n < 3; ++n)
    {
        ASSERT_EQ(clr.m_Networks[n].size(), cfg.m_Networks[n].size());
        for (size_t l = 0; l < clr.m_Networks[n].size(); ++l)
        {
            for (size_t o = 0; o < clr.m_Networks[n][l].operands.size(); ++o)
            {
                const std::string a = OperandText(clr.m_Networks[n][l].operands[o]);
                const std::string b = OperandText(cfg.m_Networks[n][l].operands[o]);
                if (a == b)
                    continue;
                ++differences;
                // Pairs are accepted only in this form: 120 in CLR against 127 in CFG, or the same
                // codes with 128 added, 248 against 255. The 4/2 at the end is the literal's type
                // and size as OperandText prints them.
                EXPECT_TRUE((a == "248:4/2" && b == "255:4/2") || (a == "120:4/2" && b == "127:4/2")) << a << " " << b;
            }
        }
    }
    // The issue network's command byte, and the completion network's two codes.
    EXPECT_EQ(differences, 3);
}

TEST_F(ModuleRoutines, PulseOutputMovedToTheOtherOutputUsesItsAddresses)
{
    // The configuration belongs to output 0. Update type 2 together with a new generator describes
    // a move, and the routines then have to use the addresses of the new output.
    EX_PTOWizardConfiguration config = Pulse(false, true);
    config.SetUpdateType(2);
    config.SetNewGenerator(ePULSE_GENERATOR_1);
    const PdWizardRoutine control = m_Programs.RoutinePTO(config, PdWizardModulePrograms::PTO_CTRL);
    // The counter network: SMB137, HC3 and output 1 in the pulse commands.
    ASSERT_EQ(control.m_Networks.size(), 10U);
    EXPECT_EQ(control.m_Networks[1][1].operands[1].m_Address.m_ulOffset, 137U);
    EXPECT_EQ(control.m_Networks[1][3].operands[0].m_Literal.m_Data.m_ulValue, 3U);
    // The counter number has to agree in two places: the literal 3 in network 1 and the counter
    // value HC3 that network 2 reads.
    EXPECT_EQ(control.m_Networks[2][1].operands[0].m_Address.m_eArea, AREA_HC);
    EXPECT_EQ(control.m_Networks[2][1].operands[0].m_Address.m_ulOffset, 3U);
    EXPECT_EQ(control.m_Networks[6][3].operands[0].m_Literal.m_Data.m_ulValue, 1U);
    EXPECT_EQ(control.m_Networks[0][1].operands[1].m_Address.m_ulOffset, 178U);
    // The comments name the new output.
    EXPECT_NE(control.m_strUnitComment.Find("0.1"), -1);
    // Find gives -1 when the text is absent. The old output must be gone altogether, since a
    // comment that named both would mislead the reader of the program.
    EXPECT_EQ(control.m_strUnitComment.Find("0.0"), -1);

    // Without the counter C_Pos receives the literal 0 and the networks are 0 to 8.
    const EX_PTOWizardConfiguration plain = Pulse(false, false);
    const PdWizardRoutine plainControl = m_Programs.RoutinePTO(plain, PdWizardModulePrograms::PTO_CTRL);
    ASSERT_EQ(plainControl.m_Networks.size(), 9U);
    EXPECT_EQ(plainControl.m_Networks[1][1].operands[0].m_nKind, OPERAND_LITERAL);
    // The run routine also has a position output, which gets a literal when no counter is there to
    // supply a value.
    const PdWizardRoutine run = m_Programs.RoutinePTO(plain, PdWizardModulePrograms::PTO_RUN);
    EXPECT_EQ(run.m_Networks[0][3].operands[0].m_nKind, OPERAND_LITERAL);
    // The last profile number bounds the Profile input.
    EXPECT_EQ(run.m_Networks[1][3].operands[1].m_Literal.m_Data.m_ulValue, 1U);
}

TEST_F(ModuleRoutines, DebugSymbolsAddTemporariesButNoCode)
{
    // This is the program-wide settings object, so a value written here reaches every later reader
    // in the same process.
    auto& debug = GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug;
    const EX_PTOWizardConfiguration config = Pulse(false, false);
    const PdWizardModulePrograms::PTORoutine routines[] = {
        PdWizardModulePrograms::PTO_CTRL, PdWizardModulePrograms::PTO_RUN, PdWizardModulePrograms::PTO_MAN};
    // Extra parameters expected for the routine at the same index in routines[]: one for the
    // control routine and two each for the run and manual routines.
    const size_t extra[] = {1, 2, 2};
    for (size_t i = 0; i < 3; ++i)
    {
        // The setting is written before each of the two runs, so the result does not depend on
        // what the previous pass left. It is read when a routine is built; m_Programs stays the
        // same object throughout.
        debug.WriteIntValue("GenerateWizardsDebugSymbols", 0);
        const PdWizardRoutine off = m_Programs.RoutinePTO(config, routines[i]);
        debug.WriteIntValue("GenerateWizardsDebugSymbols", 1);
        const PdWizardRoutine on = m_Programs.RoutinePTO(config, routines[i]);
        EXPECT_EQ(on.m_Parameters.size(), off.m_Parameters.size() + extra[i]) << i;
        ASSERT_EQ(on.m_Networks.size(), off.m_Networks.size());
        for (size_t n = 0; n < on.m_Networks.size(); ++n)
            EXPECT_EQ(on.m_Networks[n].size(), off.m_Networks[n].size());
    }
    // Puts the setting back to off, or the routines of later tests would carry the additional
    // parameters and differ from their checked-in texts.
    debug.WriteIntValue("GenerateWizardsDebugSymbols", 0);
}

// ---- Generated into projects ----

class ProgramProject : public doctest::DocumentTest
{
protected:
    // The base class has to run first, since the steps after it work on the current project. STL
    // is the default because the checked-in texts are statement lists.
    void SetUp() override
    {
        DocumentTest::SetUp();
        PdSetNetCompiler(&PdNetcompileCompilers());
        SetEditor(PD_EDITOR_STL);
    }
    // Sets the editor and the language of the project's objects together, since a routine's form
    // depends on both. An ASSERT in a helper leaves the helper only; the test itself goes on after
    // the recorded failure.
    void SetEditor(PROGRAMMING_EDITOR editor)
    {
        ASSERT_EQ(g_PrjDataMgr.SetEditor(editor), 0);
        ASSERT_EQ(g_PrjDataMgr.Objects().SetLang(PdEditorLanguage(editor)), 0);
    }
    // For names that have to exist: a missing unit is recorded as a failure and the default id
    // comes back. Use Exists() where absence is a legitimate result.
    static Pd_ID Unit(const char* name)
    {
        Pd_ID id;
        EXPECT_EQ(g_PouDataMgr.FindPouByName(name, id), 0) << name;
        return id;
    }
    static bool Exists(const char* name)
    {
        Pd_ID id;
        return g_PouDataMgr.FindPouByName(name, id) == 0;
    }
    // Counts subroutines only. Tests compare two counts instead of fixed numbers, so units that a
    // new project may already hold do not matter.
    static WORD UnitCount()
    {
        WORD count = 0;
        EXPECT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_SBR, count), 0);
        return count;
    }
    // The unit as statement list: its parameters and its networks.
    static std::string Text(const char* name)
    {
        // The unit's name is the first line, then its local variables, then its networks in order.
        // Lines end in CR LF, so the checked-in files have to keep those bytes. A negative result
        // of an export function is an error.
        const Pd_ID unit = Unit(name);
        std::string text = std::string(name) + "\r\n";
        EXPECT_GE(ExportLocalVariables(text, unit), 0);
        const WORD networks = Networks(unit);
        for (WORD n = 0; n < networks; ++n)
            EXPECT_GE(ExportNetwork(text, unit, n), 0);
        return text;
    }
    // Collects the logged messages and then clears the log, so the next failure shows its own
    // messages only. Used in an assertion's message it runs only when that assertion fails, and a
    // passing check leaves the log alone.
    static std::string EventTexts()
    {
        std::string texts;
        int count = 0;
        LOG_GetNumEvents(&count);
        for (int i = 0; i < count; ++i)
        {
            // One byte more than the text buffer size, and zeroed, so the text ends in a zero even
            // if the buffer is filled completely.
            char text[EVENT_TEXT_BUFFER_SIZE + 1] = {};
            EVENT_PATH_UNION path;
            LOG_GetEventAt(i, text, &path);
            texts += std::string("\n") + text;
        }
        LOG_ClearEvents();
        return texts;
    }
    // The instruction list of every network, as the compiler gives it.
    static std::vector<std::string> Instructions(const char* name)
    {
        // Compiles the unit and then turns each network into one string, with an instruction as
        // its number and its operands in brackets. The result leaves out how a network is shown,
        // so an STL and a LAD version can be compared directly.
        const Pd_ID unit = Unit(name);
        WORD errors = 0;
        WORD size = 0;
        EXPECT_EQ(g_PouDataMgr.CompilePou(unit, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << name << EventTexts();
        std::vector<std::string> lists;
        PdPouObjMgr pou(FALSE);
        for (WORD n = 0; n < Networks(unit); ++n)
        {
            PdInstructionList list(g_pProject);
            EXPECT_EQ(pou.GetInstructions(unit, n, list), 0);
            std::ostringstream text;
            for (int i = 0; i < list.GetSize(); ++i)
            {
                const PdInstruction& instruction = list[i];
                text << instruction.GetID() << "(";
                // Edge numbers are given out in the order the routines are compiled.
                if (instruction.GetID() == 523)
                {
                    text << "edge)";
                    // The text already has its closing bracket, so the rest of the loop body must
                    // be skipped; the result is 523(edge).
                    continue;
                }
                for (int o = 0; o < instruction.GetNumOperands(); ++o)
                {
                    const CBaseOperand* pOperand = nullptr;
                    instruction.GetOperandAt(static_cast<WORD>(o), pOperand);
                    // An instruction can have a place without an operand; it adds nothing to the
                    // text.
                    if (pOperand != nullptr)
                        text << OperandText(static_cast<COperand>(*pOperand)) << " ";
                }
                text << ")";
            }
            lists.push_back(text.str());
        }
        return lists;
    }
    static void ExpectGolden(const char* name)
    {
        const std::string path = std::string(ZEL_WIZARD_GOLDEN_DIR) + "/" + name + ".stl";
        const std::string text = Text(name);
        // With the variable set the file is rewritten from the current output and nothing is
        // compared. Such a run always accepts the new texts, so look through the changed files
        // before they are kept.
        if (std::getenv("ZEL_UPDATE_GOLDEN") != nullptr)
        {
            // Binary mode on both sides keeps the CR LF pairs as they are; text mode would
            // translate line ends on Windows and the comparison would depend on the platform.
            std::ofstream(path, std::ios::binary) << text;
            return;
        }
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file.good()) << path;
        std::ostringstream golden;
        golden << file.rdbuf();
        EXPECT_EQ(text, golden.str()) << name;
    }

    // Works through the program's own wizard manager, so the routines land in the current project,
    // unlike ModuleRoutines, which has a manager of its own.
    PdWizardModulePrograms m_Programs{g_WizDataMgr};
};

// Every generator in one project; each routine's statement list is the checked-in one.
struct Generated
{
    // The units the generator must leave behind, by name. The first one also labels failure
    // messages, so the list must not be empty.
    std::vector<const char*> units;
    std::function<LONG(PdWizardModulePrograms&)> generate;
};

// The names of the entries do not overlap, so all of them can run in one project without one
// generator overwriting the routines of another. An entry's unit names have to match those in the
// configuration function it uses.
std::vector<Generated> AllGenerators()
{
    return {
        {{"ETH1_CTRL", "ETH1_CFG", "ETH1_XFR"},
         [](PdWizardModulePrograms& p)
         {
             // The configuration is built inside the lambda, so each run starts from the same
             // values even if generating changes the object it is given.
             EX_EMQ4WizardConfiguration config = Ethernet();
             return p.EncodeCPQ9ProgramBlock(config, EX_EMQ4ModuleAddresses(config));
         }},
        {{"IT0_CTRL", "IT0_EMAIL", "IT0_FTPC"},
         [](PdWizardModulePrograms& p)
         {
             EX_InternetWizardConfiguration config = Internet();
             return p.EncodeInternetProgramBlock(config, EX_InternetModuleAddresses(config));
         }},
        {{"MODEM2_CTRL", "MODEM2_MSG", "MODEM2_XFR"},
         [](PdWizardModulePrograms& p)
         {
             EX_EMQ2WizardConfiguration config = Modem();
             return p.EncodeEMQ2ProgramBlock(config, EX_EMQ2ModuleAddresses(config));
         }},
        {{"ASI_CTRL", "ASI_READ", "ASI_WRITE"},
         [](PdWizardModulePrograms& p)
         {
             // All three kinds of slave are on, so the control routine has both bank networks and
             // the analog one.
             EX_ASiWizardConfiguration config = ASi(true, true, true);
             return p.EncodeASiProgramBlock(config, EX_ASIAddresses(config));
         }},
        {{"DAT1_WRITE"}, [](PdWizardModulePrograms& p) { return p.EncodeDataLogProgramBlock(DataLog(300)); }},
        {{"RCP2_READ", "RCP2_WRITE"},
         [](PdWizardModulePrograms& p)
         {
             EX_RecipeWizardConfiguration config = Recipe();
             return p.EncodeRecipeProgramBlock(config);
         }},
        {{"TD_CTRL", "TD_ALARMS"}, [](PdWizardModulePrograms& p) { return p.EncodeTDProgramBlock(TextDisplay(3)); }},
        {{"POS0_CTRL", "POS0_MAN", "POS0_RUN", "POS0_SRATE", "POS0_GOTO", "POS0_DIS", "POS0_LDOFF", "POS0_LDPOS",
          "POS0_RSEEK", "POS0_CLR", "POS0_CFG"},
         [](PdWizardModulePrograms& p)
         {
             EX_EMQ6WizardConfiguration config = Position(0, false);
             return p.EncodeEMQ6ProgramBlock(config, EX_IMModuleAddresses(config));
         }},
        {{"PTO0_ADV", "PTO0_CTRL", "PTO0_RUN", "PTO0_MAN", "PTO0_LDPOS"},
         [](PdWizardModulePrograms& p)
         {
             // The counter and the triggered profile are both present, which is what it takes to
             // get all five pulse-train routines.
             EX_PTOWizardConfiguration config = Pulse(false, true);
             return p.EncodePTOProgramBlock(config);
         }},
        {{"PWM0_RUN", "PWM0_LDPOS"},
         [](PdWizardModulePrograms& p)
         {
             // The counter is on so that the load-position routine is generated too; without it
             // PWM0_RUN would be the only one.
             EX_PTOWizardConfiguration config = Pulse(true, true);
             return p.EncodePTOProgramBlock(config);
         }},
    };
}

TEST_F(ProgramProject, EveryGeneratorWritesItsStatementList)
{
    for (const Generated& generator : AllGenerators())
    {
        // Stops at the first generator that fails, because the units it should have written would
        // be missing for the checks that follow.
        ASSERT_EQ(generator.generate(m_Programs), 0) << generator.units[0];
        for (const char* name : generator.units)
        {
            ExpectGolden(name);
            // The protection is checked apart from the text, since the exported statement list
            // would not show that it had been lost.
            Pd_PROTECTION protection = 0;
            ASSERT_EQ(g_PouDataMgr.GetProtection(Unit(name), protection), 0);
            EXPECT_EQ(protection, PdWizardDataMgr::GeneratedPouProtection) << name;
        }
    }
}

// Every generated routine compiles in an STL project: the instructions the generators use
// (the cartridge recipe and data log commands, the pulse command with a command byte, a reset
// of special-memory bits) take the operands the generators give them.
TEST_F(ProgramProject, EveryGeneratedRoutineCompilesWithoutErrors)
{
    for (const Generated& generator : AllGenerators())
    {
        ASSERT_EQ(generator.generate(m_Programs), 0) << generator.units[0];
        for (const char* name : generator.units)
        {
            // The return status and the error count are separate results, and both have to be 0. A
            // size above 0 guards against a routine that compiles only because it is empty.
            WORD errors = 0;
            WORD size = 0;
            EXPECT_EQ(g_PouDataMgr.CompilePou(Unit(name), errors, size, 0), 0) << name;
            EXPECT_EQ(errors, 0) << name << EventTexts();
            EXPECT_GT(size, 0) << name;
        }
    }
}

// In a LAD project every routine is converted, and compiles to the same instruction list as
// the one generated in an STL project.
TEST_F(ProgramProject, InALadProjectTheRoutinesCompileToTheSameInstructions)
{
    // The STL results are kept as text, keyed by unit name, because the ids of the first project
    // mean nothing in the second.
    std::map<std::string, std::vector<std::string>> stl;
    for (const Generated& generator : AllGenerators())
    {
        ASSERT_EQ(generator.generate(m_Programs), 0);
        for (const char* name : generator.units)
            stl[name] = Instructions(name);
    }
    // The LAD half gets a project of its own, so its routines are generated from nothing and do
    // not replace the STL ones. The compilers and the editor are set again for it, as SetUp did
    // for the first project.
    WORD second = 0;
    ASSERT_EQ(NewProject(second), 0);
    PdSetNetCompiler(&PdNetcompileCompilers());
    SetEditor(PD_EDITOR_LAD);
    for (const Generated& generator : AllGenerators())
    {
        ASSERT_EQ(generator.generate(m_Programs), 0) << generator.units[0];
        for (const char* name : generator.units)
        {
            const Pd_ID unit = Unit(name);
            int ladder = 0;
            PdPouObjMgr pou(FALSE);
            for (WORD n = 0; n < Networks(unit); ++n)
            {
                LANGUAGE language = PD_LANG_NONE;
                ASSERT_EQ(pou.GetLanguage(unit, n, language), 0);
                ladder += language == 2 ? 1 : 0;
                // The cartridge and pulse commands and the set and reset coils have boxes
                // and coils: their networks are shown in ladder. (Networks with a conditional
                // return stay in the statement list in every generator's routines.)
                const std::string list = "|" + stl[name].at(n);
                // The bar put before the list lets the first instruction be found with |772( and a
                // later one with )772(, so a longer number that ends in the same digits does not
                // match. Networks with 803 return early and are left out of the ladder check.
                if (list.find(")803(") != std::string::npos)
                    continue;
                for (const char* boxed :
                     {"|772(", ")772(", "|773(", ")773(", "|774(", ")774(", "|706(", ")706(", "|536(", ")536("})
                {
                    if (list.find(boxed) != std::string::npos)
                    {
                        EXPECT_EQ(language, 2) << name << " network " << n << " " << boxed;
                    }
                }
            }
            // At least one network of each routine has to be in ladder, so a conversion that
            // quietly left a whole routine in statement list is noticed.
            EXPECT_GT(ladder, 0) << name;
            // Compares the whole lists, so a difference in the number of networks counts as well
            // as one in the instructions.
            EXPECT_EQ(Instructions(name), stl[name]) << name;
        }
    }
}

// Each edge contact gets an edge number that no other one of the program uses; the routine
// being regenerated keeps its own.
TEST_F(ProgramProject, EdgeContactsGetFreeEdgeNumbers)
{
    // Ethernet takes edge number 0 and the modem 1. The second Ethernet run has to find 0 again:
    // if it counted its own old number as taken, it would move on to 2.
    EX_EMQ4WizardConfiguration ethernet = Ethernet();
    EX_EMQ2WizardConfiguration modem = Modem();
    ASSERT_EQ(m_Programs.EncodeCPQ9ProgramBlock(ethernet, EX_EMQ4ModuleAddresses(ethernet)), 0);
    ASSERT_EQ(m_Programs.EncodeEMQ2ProgramBlock(modem, EX_EMQ2ModuleAddresses(modem)), 0);
    ASSERT_EQ(m_Programs.EncodeCPQ9ProgramBlock(ethernet, EX_EMQ4ModuleAddresses(ethernet)), 0);
    EXPECT_NE(Text("ETH1_CTRL").find("EU     0\r\n"), std::string::npos);
    EXPECT_NE(Text("MODEM2_CTRL").find("EU     1\r\n"), std::string::npos);
}

TEST_F(ProgramProject, LadParametersLieOneRowLower)
{
    // The editor has to be LAD before the routines are generated, because the rows are chosen at
    // that time.
    SetEditor(PD_EDITOR_LAD);
    EX_EMQ2WizardConfiguration config = Modem();
    ASSERT_EQ(m_Programs.EncodeEMQ2ProgramBlock(config, EX_EMQ2ModuleAddresses(config)), 0);
    PdLocal local;
    // Rows 1 and 7 are what ParameterRow gives for the indexes 0 and 6.
    ASSERT_EQ(g_VarDataMgr.GetRow(Unit("MODEM2_MSG"), 1, local), 0);
    EXPECT_EQ(local.GetName().m_Text, WizLoadText(12942));
    ASSERT_EQ(g_VarDataMgr.GetRow(Unit("MODEM2_MSG"), 7, local), 0);
    EXPECT_EQ(local.GetName().m_Text, WizLoadText(12950));
}

TEST_F(ProgramProject, RegeneratingReusesTheRoutinesWithoutDoubling)
{
    for (const Generated& generator : AllGenerators())
    {
        ASSERT_EQ(generator.generate(m_Programs), 0);
        // Keeps the id and the text of each unit: the id shows that the same unit was used again,
        // and the text that its rows and networks were replaced and not added to.
        std::map<std::string, std::pair<Pd_ID, std::string>> first;
        for (const char* name : generator.units)
            first[name] = {Unit(name), Text(name)};
        // Taken after the first run, so the second may not add a single subroutine, not even one
        // that is missing from the list of names.
        const WORD units = UnitCount();
        ASSERT_EQ(generator.generate(m_Programs), 0);
        EXPECT_EQ(UnitCount(), units);
        for (const char* name : generator.units)
        {
            EXPECT_EQ(Pd_ID::CompareKeys(Unit(name), first[name].first), 0) << name;
            EXPECT_EQ(Text(name), first[name].second) << name;
        }
    }
}

// A configuration being moved generates its routines under the new names and for the new
// position or output.
TEST_F(ProgramProject, AMovedConfigurationGetsItsRoutinesUnderTheNewNames)
{
    struct Moved
    {
        // newAddress has to occur in the text of the new unit and oldAddress must not. Both are
        // chosen so that they depend on the position or output that changes.
        std::function<LONG(PdWizardModulePrograms&)> generate;
        const char* unit;
        const char* newAddress;
        const char* oldAddress;
    };
    const Moved cases[] = {
        {[](PdWizardModulePrograms& p)
         {
             EX_EMQ4WizardConfiguration config = Ethernet();
             // Update type 2 marks the move. The word is SMW(220+50*p), so going from position 1
             // to 3 turns SMW270 into SMW370.
             config.SetUpdateType(2);
             config.SetMoveToPosition(3);
             config.m_strNewCtrlSbrName = "ETH3_CTRL";
             config.m_strNewCfgSbrName = "ETH3_CFG";
             config.m_strNewXfrSbrName = "ETH3_XFR";
             return p.EncodeCPQ9ProgramBlock(config, EX_EMQ4ModuleAddresses(config));
         },
         "ETH3_CTRL", "SMW370", "SMW270"},
        {[](PdWizardModulePrograms& p)
         {
             EX_InternetWizardConfiguration config = Internet();
             config.SetUpdateType(2);
             // From position 0 to 1 the byte SMB(234+50*p) goes from 234 to 284.
             config.SetMoveToPosition(1);
             config.m_strNewCtrlSbrName = "IT1_CTRL";
             config.m_strNewCfgSbrName = "IT1_CFG";
             config.m_strNewXfrSbrName = "IT1_XFR";
             config.m_strNewEmailSbrName = "IT1_EMAIL";
             config.m_strNewFtpSbrName = "IT1_FTPC";
             return p.EncodeInternetProgramBlock(config, EX_InternetModuleAddresses(config));
         },
         "IT1_EMAIL", "SMB284", "SMB234"},
        {[](PdWizardModulePrograms& p)
         {
             EX_EMQ2WizardConfiguration config = Modem();
             config.SetUpdateType(2);
             // From position 2 to 4 two steps of 50 are added, which takes SMB326 to SMB426.
             config.SetMoveToPosition(4);
             config.m_strNewInitSbrName = "MODEM4_CTRL";
             config.m_strNewMessageSbrName = "MODEM4_MSG";
             config.m_strNewPeerSbrName = "MODEM4_XFR";
             return p.EncodeEMQ2ProgramBlock(config, EX_EMQ2ModuleAddresses(config));
         },
         "MODEM4_MSG", "SMB426", "SMB326"},
        {[](PdWizardModulePrograms& p)
         {
             EX_ASiWizardConfiguration config = ASi(true, false, false);
             config.SetUpdateType(2);
             config.m_strNewControlName = "ASI1_CTRL";
             config.m_strNewReadName = "ASI1_READ";
             config.m_strNewWriteName = "ASI1_WRITE";
             // No module position is involved here. The move shows in the control byte, which is
             // QB5 instead of the QB2 set by ASi().
             config.m_ControlByte = PdWizardAddress(AREA_Q, OPSIZE_BYTE, 5);
             return p.EncodeASiProgramBlock(config, EX_ASIAddresses(config));
         },
         "ASI1_READ", "QB5", "QB2"},
        {[](PdWizardModulePrograms& p)
         {
             EX_EMQ6WizardConfiguration config = Position(0, false);
             config.SetUpdateType(2);
             config.SetMoveToPosition(1);
             // The new names are simply numbered, so POS1_0 is the control routine, the first in
             // the name table.
             for (int i = 0; i < EX_EMQ6WizardConfiguration::NameCount; ++i)
                 config.m_strNewNames[i] = CString("POS1_") + CString(std::to_string(i).c_str());
             return p.EncodeEMQ6ProgramBlock(config, EX_IMModuleAddresses(config));
         },
         "POS1_0", "SMB284", "SMB234"},
        {[](PdWizardModulePrograms& p)
         {
             EX_PTOWizardConfiguration config = Pulse(false, true);
             config.SetUpdateType(2);
             // The move is between outputs and not module positions: the routine has to use SMB181
             // in place of SMB171.
             config.SetNewGenerator(ePULSE_GENERATOR_1);
             config.m_strNewControlName = "PTO1_CTRL";
             config.m_strNewRunName = "PTO1_RUN";
             config.m_strNewAdvanceName = "PTO1_ADV";
             config.m_strNewManualName = "PTO1_MAN";
             config.m_strNewLoadPositionName = "PTO1_LDPOS";
             return p.EncodePTOProgramBlock(config);
         },
         "PTO1_CTRL", "SMB181", "SMB171"},
    };
    for (const Moved& test : cases)
    {
        const WORD units = UnitCount();
        ASSERT_EQ(test.generate(m_Programs), 0) << test.unit;
        // The new names belong to no unit yet, so a move has to add units; an equal count would
        // mean that existing ones had been overwritten.
        EXPECT_GT(UnitCount(), units) << test.unit;
        const std::string text = Text(test.unit);
        EXPECT_NE(text.find(test.newAddress), std::string::npos) << test.unit;
        EXPECT_EQ(text.find(test.oldAddress), std::string::npos) << test.unit;
    }
}

// A routine name that the user's own unit carries stops the run; the routines the run had
// generated before are gone again and the project is as it was.
TEST_F(ProgramProject, AFailureHalfWayLeavesTheProjectAsItWas)
{
    // The name is that of the third routine in the list. CTRL and MAN have already been generated
    // when the clash is met, so there is something to undo.
    Pd_ID user;
    g_WizDataMgr.GeneratePOU(PD_IDTYPE_SBR, "POS0_RUN", user);
    // The snapshot is taken after the user's unit has been added, since that unit has to survive
    // the failed run.
    const std::vector<BYTE> before = objkeeptest::StoredProject(*g_pProject);
    const WORD units = UnitCount();
    EX_EMQ6WizardConfiguration config = Position(0, false);
    EXPECT_EQ(m_Programs.EncodeEMQ6ProgramBlock(config, EX_IMModuleAddresses(config)), SC_WIZ_NAME_TAKEN);
    EXPECT_FALSE(Exists("POS0_CTRL"));
    EXPECT_FALSE(Exists("POS0_MAN"));
    EXPECT_EQ(UnitCount(), units);
    // Compared inside EXPECT_TRUE so that a failure does not print two whole projects byte by
    // byte.
    EXPECT_TRUE(objkeeptest::StoredProject(*g_pProject) == before);
}

// The e-mail routine's unit comment lists the configured e-mails by their numbers; the
// file-transfer routine's has no list.
TEST_F(ProgramProject, TheEmailRoutineCommentListsTheConfiguredMails)
{
    EX_InternetWizardConfiguration config = Internet();
    // The two numbers are neither adjacent nor at the start, so a comment that numbered the mails
    // by counting them would give 1 and 2 and fail.
    for (const int i : {3, 7})
    {
        EX_CPQ09_EMail mail;
        // These functions check the text before they store it and return 0 when they refuse it.
        ASSERT_NE(mail.ValidateAndSaveMailTo(CString("ops@plant.example")), 0);
        ASSERT_NE(mail.ValidateAndSaveMailSubject(CString(i == 3 ? "Oven hot" : "Line stop")), 0);
        ASSERT_NE(mail.ValidateAndSaveMailText(CString("See the panel.")), 0);
        config.m_EmailFile.SetEmailAt(i, mail);
    }
    ASSERT_EQ(m_Programs.EncodeInternetProgramBlock(config, EX_InternetModuleAddresses(config)), 0);
    PdString comment;
    ASSERT_EQ(g_PouDataMgr.GetComment(Unit("IT0_EMAIL"), comment), 0);
    const std::string text = comment.m_Text.Str();
    const std::string header = PdWizardText(15580).Str();
    // The first and the last place of the header are the same, so it is not repeated for the
    // second mail.
    EXPECT_EQ(text.find(header), text.rfind(header));
    EXPECT_NE(text.find(PdWizardFormat(15582, {3, "ops@plant.example", "Oven hot"}).Str()), std::string::npos);
    EXPECT_NE(text.find(PdWizardFormat(15582, {7, "ops@plant.example", "Line stop"}).Str()), std::string::npos);
    EXPECT_EQ(text.find(PdWizardText(15581).Str()), std::string::npos);
    ASSERT_EQ(g_PouDataMgr.GetComment(Unit("IT0_FTPC"), comment), 0);
    EXPECT_EQ(comment.m_Text.Find("Oven hot"), -1);

    // Without a configured e-mail the comment says so.
    EX_InternetWizardConfiguration empty = Internet();
    // Generates over the routines made above, so this also shows that the old list of mails is
    // replaced and does not stay in the comment.
    ASSERT_EQ(m_Programs.EncodeInternetProgramBlock(empty, EX_InternetModuleAddresses(empty)), 0);
    ASSERT_EQ(g_PouDataMgr.GetComment(Unit("IT0_EMAIL"), comment), 0);
    EXPECT_NE(comment.m_Text.Find(PdWizardText(15581)), -1);
}

// Which routines a configuration calls for: no configuration routine with the checksum flag,
// no transfer routine without a client connection; a pulse train without profiles has no
// profile routine, one with a triggered profile gets its advance routine first.
TEST_F(ProgramProject, OnlyTheRoutinesTheConfigurationCallsFor)
{
    // The three absent routines have three different causes: the checksum flag is set, there is no
    // client connection, and file transfer is switched off here.
    EX_InternetWizardConfiguration internet = Internet();
    internet.SetFTPEnabled(0);
    ASSERT_EQ(m_Programs.EncodeInternetProgramBlock(internet, EX_InternetModuleAddresses(internet)), 0);
    EXPECT_TRUE(Exists("IT0_CTRL"));
    EXPECT_TRUE(Exists("IT0_EMAIL"));
    for (const char* name : {"IT0_CFG", "IT0_XFR", "IT0_FTPC"})
        EXPECT_FALSE(Exists(name)) << name;

    // With the profiles removed there is neither a run nor an advance routine, and without the
    // counter there is no load-position routine.
    EX_PTOWizardConfiguration plain = Pulse(false, false);
    plain.RemoveAllProfiles();
    ASSERT_EQ(m_Programs.EncodePTOProgramBlock(plain), 0);
    EXPECT_TRUE(Exists("PTO0_CTRL"));
    EXPECT_TRUE(Exists("PTO0_MAN"));
    for (const char* name : {"PTO0_RUN", "PTO0_ADV", "PTO0_LDPOS"})
        EXPECT_FALSE(Exists(name)) << name;

    // Uses names of its own, so that its units are new and their numbers show the order in which
    // they were generated. The load-position name needs no change because this configuration has
    // no counter.
    EX_PTOWizardConfiguration triggered = Pulse(false, false);
    triggered.m_strControlName = "PTO9_CTRL";
    triggered.m_strRunName = "PTO9_RUN";
    triggered.m_strAdvanceName = "PTO9_ADV";
    triggered.m_strManualName = "PTO9_MAN";
    ASSERT_EQ(m_Programs.EncodePTOProgramBlock(triggered), 0);
    // A lower offset means that the unit was created earlier, so the order is advance, control,
    // run.
    EXPECT_LT(Unit("PTO9_ADV").offset, Unit("PTO9_CTRL").offset);
    EXPECT_LT(Unit("PTO9_CTRL").offset, Unit("PTO9_RUN").offset);

    // The pulse-width form without a counter consists of its run routine alone.
    EX_PTOWizardConfiguration pwm = Pulse(true, false);
    ASSERT_EQ(m_Programs.EncodePTOProgramBlock(pwm), 0);
    EXPECT_TRUE(Exists("PWM0_RUN"));
    EXPECT_FALSE(Exists("PWM0_LDPOS"));
}

// The data log's own configuration class gives its write routine, its number and its block.
TEST_F(ProgramProject, DataLogConfigurationGivesItsRoutine)
{
    EX_DataLogWizardConfiguration config;
    config.SetConfigurationName("Oven");
    config.SetUniqueIdentifier(2);
    config.SetStartingAddress(VByte(1400));
    config.SetWriteSubroutineName("DAT2_WRITE");
    // The fields belong to the record base class, so they are reached through a reference to it.
    // The existing fields are removed first, so the size depends on the one field added below and
    // not on defaults.
    EX_MemCartridgeRecord& record = config;
    while (record.GetNumberFields() > 0)
        record.RemoveFieldAt(0);
    ASSERT_EQ(record.InsertFieldAt(0), 1);
    record[0].SetName("Level");
    record[0].SetDataType(DATATYPE_DWORD);
    // The size is meaningful only once the field has its type, so it is calculated after the
    // record is complete.
    ASSERT_GT(config.CalculateConfigSize(), 0);
    ASSERT_EQ(m_Programs.EncodeDataLogProgramBlock(config), 0);
    const std::string text = Text("DAT2_WRITE");
    EXPECT_NE(text.find("2, VB1400"), std::string::npos) << text;
    // The reference names the block's start twice and then its length. The length stands whole in
    // one line as long as the block has no more than 255 bytes; a longer one would be split.
    const std::string reference = "VB1400, VB1400, " + std::to_string(config.CalculateConfigSize());
    EXPECT_NE(text.find(reference), std::string::npos) << text;
}

TEST_F(ProgramProject, TextDisplayOfTheFirstFormatGetsNoRoutine)
{
    // The first format is not an error: the call returns 0 and adds no unit.
    const WORD units = UnitCount();
    EXPECT_EQ(m_Programs.EncodeTDProgramBlock(TextDisplay(0)), 0);
    EXPECT_EQ(UnitCount(), units);
    ASSERT_EQ(m_Programs.EncodeTDProgramBlock(TextDisplay(2)), 0);
    // Any later version but 3 clears ten bytes with one fill.
    EXPECT_NE(Text("TD_CTRL").find("FILL"), std::string::npos);
}

// Through the program's encoders: storing a configuration twice leaves one set of routines
// with the same units, and deleting it leaves none of them.
TEST_F(ProgramProject, StoredTwiceThenDeletedThroughTheEncodersLeavesNothing)
{
    struct Kind
    {
        std::vector<const char*> units;
        // The calls below use three pairs of arguments: 0 and 0 to store a new configuration, 0
        // and 1 to store over the existing one, and 1 and 1 to delete it.
        std::function<LONG(int updateType, int existing)> store;
    };
    const Kind kinds[] = {
        {{"ETH1_CTRL", "ETH1_CFG", "ETH1_XFR"},
         [](int updateType, int existing)
         {
             EX_EMQ4WizardConfiguration config = Ethernet();
             // Storing needs more than generating does: the configuration also gets a name, a data
             // page and a symbol table, none of which the generator tests above set.
             config.SetConfigurationName("Eth");
             config.SetDataPageName("ETH1_PAGE");
             config.SetSymTableName("ETH1_SYM");
             config.m_IPAddress.InitializeFromString("192.168.2.10");
             config.m_SubnetMask.InitializeFromString("255.255.255.0");
             config.SetExistingConfig(existing);
             config.SetUpdateType(updateType);
             return g_PrjDataMgr.StoreEthernetWizardConfig(config);
         }},
        {{"MODEM2_CTRL"},
         [](int updateType, int existing)
         {
             EX_EMQ2WizardConfiguration config = Modem();
             config.SetConfigurationName("Modem");
             config.SetDataPageName("MODEM2_PAGE");
             config.SetSymTableName("MODEM2_SYM");
             // With paging and peer-to-peer off, the control routine is the only one expected.
             config.SetPagingEnabled(0);
             config.SetPeerToPeerEnabled(0);
             config.SetExistingConfig(existing);
             config.SetUpdateType(updateType);
             return g_PrjDataMgr.StoreModemModuleConfig(config);
         }},
        {{"RCP2_READ", "RCP2_WRITE"},
         [](int updateType, int existing)
         {
             EX_RecipeWizardConfiguration config = Recipe();
             config.SetDataPageName("RCP2_PAGE");
             config.SetSymTableName("RCP2_SYM");
             // The recipe gets exactly one field, whatever a new record holds at first.
             EX_MemCartridgeRecord& record = config;
             while (record.GetNumberFields() > 0)
                 record.RemoveFieldAt(0);
             record.InsertFieldAt(0);
             record[0].SetName("Speed");
             record[0].SetDataType(DATATYPE_WORD);
             config.SetExistingConfig(existing);
             config.SetUpdateType(updateType);
             return g_PrjDataMgr.StoreRecipeWizardConfig(config);
         }},
        {{"DAT1_WRITE"},
         [](int updateType, int existing)
         {
             EX_DataLogWizardConfiguration config;
             config.SetConfigurationName("Oven");
             config.SetUniqueIdentifier(1);
             config.SetStartingAddress(VByte(1400));
             config.SetDataPageName("DAT1_PAGE");
             config.SetSymTableName("DAT1_SYM");
             config.SetWriteSubroutineName("DAT1_WRITE");
             EX_MemCartridgeRecord& record = config;
             while (record.GetNumberFields() > 0)
                 record.RemoveFieldAt(0);
             record.InsertFieldAt(0);
             record[0].SetName("Level");
             record[0].SetDataType(DATATYPE_INT);
             config.SetExistingConfig(existing);
             config.SetUpdateType(updateType);
             return g_PrjDataMgr.StoreDataLogWizardConfig(config);
         }},
        {{"POS0_CTRL", "POS0_MAN", "POS0_RUN", "POS0_CFG"},
         [](int updateType, int existing)
         {
             // Only some of the eleven routines are named in the list; the unit counts below cover
             // the others.
             EX_EMQ6WizardConfiguration config = Position(0, false);
             config.SetConfigurationName("Axis");
             config.SetDataPageName("POS0_PAGE");
             config.SetSymTableName("POS0_SYM");
             config.SetExistingConfig(existing);
             config.SetUpdateType(updateType);
             return g_PrjDataMgr.StoreMotionModuleConfig(config);
         }},
        {{"PTO0_CTRL", "PTO0_MAN"},
         [](int updateType, int existing)
         {
             EX_PTOWizardConfiguration config = Pulse(false, false);
             // Without profiles and without the counter only the control and manual routines are
             // generated.
             config.RemoveAllProfiles();
             config.SetConfigurationName("Pto");
             config.SetDataPageName("PTO0_PAGE");
             config.SetSymTableName("PTO0_SYM");
             config.SetExistingConfig(existing);
             config.SetUpdateType(updateType);
             return g_PrjDataMgr.StorePTOConfig(config);
         }},
        {{"ASI_CTRL", "ASI_READ", "ASI_WRITE"},
         [](int updateType, int existing)
         {
             // This kind is stored with a symbol table name but without a data page name.
             EX_ASiWizardConfiguration config = ASi(true, false, false);
             config.SetConfigurationName("Asi");
             config.SetSymTableName("ASI_SYM");
             config.SetExistingConfig(existing);
             config.SetUpdateType(updateType);
             return g_PrjDataMgr.StoreASiWizardConfig(config);
         }},
    };
    for (const Kind& kind : kinds)
    {
        // The kinds run one after another in the same project, so the count is taken anew for each
        // and has to be reached again after the delete.
        const WORD before = UnitCount();
        ASSERT_EQ(kind.store(0, 0), 0) << kind.units[0];
        std::vector<std::pair<WORD, WORD>> first;
        for (const char* name : kind.units)
            first.emplace_back(Unit(name).type, Unit(name).offset);
        const WORD generated = UnitCount();
        EXPECT_GT(generated, before) << kind.units[0];
        ASSERT_EQ(kind.store(0, 1), 0) << kind.units[0];
        EXPECT_EQ(UnitCount(), generated) << kind.units[0];
        for (size_t i = 0; i < kind.units.size(); ++i)
            EXPECT_EQ(Unit(kind.units[i]).offset, first[i].second) << kind.units[i];
        // The delete is given a newly built configuration with the same names, not the object that
        // was stored, so the routines have to be found from what the configuration says.
        ASSERT_EQ(kind.store(1, 1), 0) << kind.units[0];
        // The count also catches a routine left behind that the list of names does not mention.
        EXPECT_EQ(UnitCount(), before) << kind.units[0];
        for (const char* name : kind.units)
            EXPECT_FALSE(Exists(name)) << name;
    }
}

TEST(WizardRoutinePasswords, AreSettingsWithTheBuiltInDefault)
{
    // The settings object is shared by the whole process, so the test must leave the value as it
    // found it in effect.
    auto& general = GetLocalMachineRegistryObject()->m_Product.m_Version.m_General;
    EXPECT_EQ(PdWizardRoutinePassword(WIZ_KIND_ETHERNET_MODULE), CString("Q9B6"));
    // The new value has to be returned on the next call, so the function may not keep an earlier
    // result.
    general.WriteStringValue("EthernetWizardPassword", "AB12");
    EXPECT_EQ(PdWizardRoutinePassword(WIZ_KIND_ETHERNET_MODULE), CString("AB12"));
    // Writes the default back explicitly, so that later tests which generate Ethernet routines get
    // the usual value.
    general.WriteStringValue("EthernetWizardPassword", "Q9B6");
    EXPECT_EQ(PdWizardRoutinePassword(WIZ_KIND_PULSE_OUTPUTS), CString("Z6D1"));
    EXPECT_EQ(PdWizardRoutinePassword(WIZ_KIND_HIGH_SPEED_COUNTER), CString());
}

} // namespace
