// Tests of the position module configuration: the defaults, the speed limits, the packed
// bytes, and the round trips through the project stream, the description parameter and
// the configuration list.
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/PdNode.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>
#include <afx/CFile.h>
#include <win/TaskMem.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

TEST(EMQ6WizardConfigurationTest, DefaultsLimitsAndSizes)
{
    EX_EMQ6WizardConfiguration config;
    config.InitializeFromRegistry();
    EXPECT_EQ(config.GetMaxSpeedPulses(), 200000UL);
    EXPECT_EQ(config.GetStartSpeedPulses(), 10000UL);
    EXPECT_EQ(config.GetJogSpeedPulses(), 10000UL);
    EXPECT_EQ(config.m_lRpFastSpeedPulses, 133333);
    EXPECT_EQ(config.m_lRpSlowSpeedPulses, 10000);
    EXPECT_EQ(config.UseEngineeringUnits(), 1);
    EXPECT_EQ(config.GetEngineeringUnitsString(), CString("cm"));
    EXPECT_EQ(config.GetPulsesPerRevolution(), 10000);
    // 10000 pulses per unit: the legal maximum is 20 units per second.
    EXPECT_FLOAT_EQ(config.GetMaxLegalSpeed(), 20.0F);
    EXPECT_NEAR(config.GetMinSpeed(1, 1.0, 0.0), 0.01, 1e-12);

    config.SetUseEngineeringUnits(0);
    const struct
    {
        double maximum;
        double minimum;
    } limits[] = {{2000, 20}, {2001, 100}, {10000, 100}, {50000, 500}, {50001, 2000}};
    for (const auto& l : limits)
        EXPECT_DOUBLE_EQ(config.GetMinSpeed(1, l.maximum, 0.0), l.minimum) << l.maximum;

    EXPECT_EQ(config.CalculateConfigSize(), 93);
    for (int i = 0; i < 3; ++i)
        config.AddProfile(MotionProfile());
    EXPECT_EQ(config.CalculateVMemoryForProfiles(), 105);
    EXPECT_EQ(config.CalculateConfigSize(), 198);
}

TEST(EMQ6WizardConfigurationTest, PackedBytes)
{
    EX_EMQ6WizardConfiguration config;
    config.DecodeFilterTimeConfig(0x45);
    EXPECT_EQ(config.m_nFilterTime1, 3);
    EXPECT_EQ(config.m_nFilterTime2, 5);
    config.DecodeInOutConfig(0xC5);
    EXPECT_EQ(config.m_bLmtPlusActiveLevel, 1);
    EXPECT_EQ(config.m_bLmtMinusActiveLevel, 0);
    EXPECT_EQ(config.m_bRpsActiveLevel, 1);
    EXPECT_EQ(config.m_bStpActiveLevel, 0);
    EXPECT_EQ(config.m_bOutputPolarity, 1);
    EXPECT_EQ(config.m_bDirectionalConfig, 1);
    EXPECT_EQ(config.GenerateInOutConfigByte(), 0xC5);
    config.DecodeRPConfig(0x83);
    EXPECT_EQ(config.GetUseReferencePoint(), 1);
    EXPECT_EQ(config.GenerateRPConfigByte(), 0x83);
    config.DecodeRPConfig(0x40);
    EXPECT_EQ(config.GetUseReferencePoint(), 0);
}

TEST(EMQ6WizardConfigurationTest, RoundTrips)
{
    EX_EMQ6WizardConfiguration config;
    config.InitializeFromRegistry();
    config.SetConfigurationName("Axis");
    config.SetModulePosition(2);
    config.m_strNames[0] = "POS2_CTRL";
    config.m_strNames[10] = "POS2_CFG";
    config.m_nStpResponse = 2;
    config.m_fBacklashEngr = 0.25F;
    config.m_nRpzCount = 7;
    MotionProfile profile(1);
    profile.GetStep(0).m_fTargetPosEngr = 12.5F;
    config.AddProfile(profile);

    auto expectSame = [&](const EX_EMQ6WizardConfiguration& read)
    {
        EXPECT_EQ(read.GetModulePosition(), 2);
        EXPECT_EQ(read.m_strNames[10], CString("POS2_CFG"));
        EXPECT_EQ(read.GetNumProfiles(), config.GetNumProfiles());
    };
    {
        CCompMemFile file;
        config.Store(file);
        file.Seek(3, CFile::begin);
        EX_EMQ6WizardConfiguration read;
        ASSERT_EQ(read.Retrieve(file), 1);
        EXPECT_EQ(file.GetRemaining(), 0U);
        expectSame(read);
        EXPECT_EQ(read.m_nStpResponse, 2);
        EXPECT_FLOAT_EQ(read.m_fBacklashEngr, 0.25F);
        EXPECT_EQ(read.m_nRpzCount, 7);
        EXPECT_FLOAT_EQ(read.GetProfile(0).GetStep(0).m_fTargetPosEngr, 12.5F);
        EXPECT_EQ(read.GetMaxSpeedPulses(), 200000UL);
    }
    {
        CByteArray param;
        config.GetDescriptionParam(param);
        ASSERT_EQ(param.GetSize(), config.GetDescriptionParamSize());
        EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
        EX_EMQ6WizardConfiguration read;
        ASSERT_EQ(read.InitFromDescriptionParam(cursor), 1);
        EXPECT_EQ(cursor.GetRemaining(), 0U);
        EXPECT_EQ(read.GetModulePosition(), 2);
        EXPECT_EQ(read.m_strNames[0], CString("POS2_CTRL"));
    }
    {
        PdWizardConfigList list;
        list.StoreConfig(config, 1);
        CCompMemFile file;
        list.Store(file);
        file.SeekToBegin();
        PdWizardConfigList reopened;
        reopened.Retrieve(file);
        PdWizardConfiguration* pHeld = reopened.GetByName("Axis");
        ASSERT_NE(pHeld, nullptr);
        auto* pRead = static_cast<EX_EMQ6WizardConfiguration*>(pHeld->QueryBase(g_exEMQ6WizardConfigurationID));
        ASSERT_NE(pRead, nullptr);
        expectSame(*pRead);
    }
}

// Fills the data of a read record as the connection server would.
void Attach(sCOMMZel_MEM_STRUCT& record, const std::vector<BYTE>& bytes)
{
    record.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
    std::memcpy(record.m_pData, bytes.data(), bytes.size());
    record.m_nDataLength = static_cast<LONG>(bytes.size());
}

std::vector<BYTE> Le32(std::initializer_list<DWORD> values)
{
    std::vector<BYTE> bytes;
    for (DWORD v : values)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<BYTE>(v >> (8 * b)));
    return bytes;
}

TEST(EMQ6WizardConfigurationTest, RegistryDefaultsAreRead)
{
    CRegDeclKey* pKey = GetLocalMachineRegistryObject()->m_Product.m_Version.GetChildKey("PositionModuleWizard");
    pKey->WriteIntValue("MaxSpeed", 60000);
    pKey->WriteIntValue("UseEngineeringUnits", 0);
    pKey->WriteIntValue("RPZCount", 3);
    pKey->WriteStringValue("EngineeringUnit", CString("mm"));
    pKey->WriteStringValue("UnitsPerRevolution", CString("2.5"));
    EX_EMQ6WizardConfiguration config;
    const int result = config.InitializeFromRegistry();
    // Put the shared settings back before anything can fail.
    pKey->WriteIntValue("MaxSpeed", 200000);
    pKey->WriteIntValue("UseEngineeringUnits", 1);
    pKey->WriteIntValue("RPZCount", 1);
    pKey->WriteStringValue("EngineeringUnit", CString("cm"));
    pKey->WriteStringValue("UnitsPerRevolution", CString("1"));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(config.GetMaxSpeedPulses(), 60000UL);
    EXPECT_EQ(config.m_lRpFastSpeedPulses, 40000);
    EXPECT_EQ(config.UseEngineeringUnits(), 0);
    EXPECT_EQ(config.m_nRpzCount, 3);
    EXPECT_EQ(config.GetEngineeringUnitsString(), CString("mm"));
    EXPECT_FLOAT_EQ(config.GetUnitsPerRevolution(), 2.5F);
    EXPECT_EQ(config.GetStartSpeedPulses(), 10000UL); // not written: the fallback
}

TEST(EMQ6WizardConfigurationTest, ModuleAddresses)
{
    EX_EMQ6WizardConfiguration config;
    config.SetModulePosition(1);
    config.SetStartingAddress(100);
    ASSERT_EQ(config.CalculateConfigSize(), 93); // L = 192
    struct Case
    {
        int entry;
        MEMORY_AREA_MASK area;
        OPERAND_SIZE size;
        DWORD offset;
    };
    const Case cases[] = {
        {0, AREA_SM, OPSIZE_BIT, 272 * 8 + 7}, {1, AREA_SM, OPSIZE_BIT, 273 * 8 + 1},
        {3, AREA_SM, OPSIZE_BYTE, 274},        {5, AREA_SM, OPSIZE_DWORD, 276},
        {8, AREA_SM, OPSIZE_BIT, 284 * 8 + 7}, {10, AREA_SM, OPSIZE_DWORD, 296},
        {11, AREA_V, OPSIZE_BYTE, 100},        {12, AREA_V, OPSIZE_DWORD, 162},
        {14, AREA_V, OPSIZE_DWORD, 174},       {15, AREA_V, OPSIZE_BYTE, 178},
        {17, AREA_V, OPSIZE_DWORD, 184},       {18, AREA_V, OPSIZE_BIT, 192 * 8},
        {20, AREA_V, OPSIZE_WORD, 193},        {22, AREA_V, OPSIZE_WORD, 195},
        {24, AREA_V, OPSIZE_BIT, 192 * 8 + 4},
    };
    const EX_EMQ6ModuleAddresses addresses(config);
    EXPECT_EQ(addresses.m_StatusWord.m_ulOffset, 270u);
    for (const Case& c : cases)
    {
        const ADDRESS_STRUCT& a = addresses.m_Addresses[c.entry];
        EXPECT_EQ(a.m_eMode, ADDR_DIRECT) << c.entry;
        EXPECT_EQ(a.m_eArea, c.area) << c.entry;
        EXPECT_EQ(a.m_eSize, c.size) << c.entry;
        EXPECT_EQ(a.m_ulOffset, c.offset) << c.entry;
    }
    // While a move is pending the module's addresses are those of the new position.
    config.SetMoveToPosition(3);
    config.SetUpdateType(2);
    EXPECT_EQ(EX_EMQ6ModuleAddresses(config).m_Addresses[3].m_ulOffset, 374u);
}

TEST(EMQ6WizardConfigurationTest, TransferBuffers)
{
    EX_EMQ6WizardConfiguration config;
    config.InitializeFromRegistry();
    config.SetStartingAddress(500);
    config.SetUseEngineeringUnits(0);
    // Nothing to decode or encode before the buffers are built.
    EXPECT_EQ(config.DecodeConfigAnyPtrs(), 0);
    EXPECT_EQ(config.EncodeConfigAnyPtrs(), 0);
    EXPECT_EQ(config.DecodeSpeedAnyPtrs(), 0);

    sCOMMZel_MEM_STRUCT* pRecords = nullptr;
    int nCount = 0;
    ASSERT_EQ(config.BuildConfigAnyPtrsForRead(pRecords, nCount), 1);
    ASSERT_EQ(nCount, 7);
    EXPECT_EQ(pRecords[1].m_sAddress.m_nByteOffset, 513);
    EXPECT_EQ(pRecords[1].m_nNumberOfAddr, 7);
    EXPECT_EQ(pRecords[3].m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_DINT);
    EXPECT_EQ(pRecords[5].m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_REAL);
    EXPECT_EQ(pRecords[6].m_sAddress.m_dwMemoryArea, static_cast<DWORD>(eCOMMZel_MEM_AREA_V));

    // What the module answered: two profiles, in/out byte 0xC5, responses 2, 0, 1, filter
    // 0x45, pulse mode, reference-point byte 0x82, ramps 300/400 ms, jerk 7, 4000 pulses per
    // revolution, 0.5 units per revolution, RPZ count 2.
    Attach(pRecords[0], {'M', 'Q', '0', '6', 'A', 78, 14, 34, 8, 4, 2});
    Attach(pRecords[1], {0xC5, 2, 0, 1, 0x45, 0, 0});
    Attach(pRecords[2], {'x', 'x', 'x', 'x', 0x82, 0});
    Attach(pRecords[3], Le32({300, 400, 0, 7}));
    Attach(pRecords[4], Le32({4000}));
    Attach(pRecords[5], Le32({0x3F000000}));
    Attach(pRecords[6], {2, 0, 0}); // shorter than its value: the block is not taken
    EXPECT_EQ(config.DecodeConfigAnyPtrs(), 0);
    EXPECT_EQ(config.GetAccelTime(), 1000);
    CoTaskMemFree(pRecords[6].m_pData);
    Attach(pRecords[6], Le32({2}));
    ASSERT_EQ(config.DecodeConfigAnyPtrs(), 1);
    EXPECT_EQ(config.GetNumProfiles(), 2);
    EXPECT_EQ(config.m_bDirectionalConfig, 1);
    EXPECT_EQ(config.m_nStpResponse, 2);
    EXPECT_EQ(config.m_nLmtPlusResponse, 1);
    EXPECT_EQ(config.m_nFilterTime1, 3);
    EXPECT_EQ(config.m_nRpSearchSequence, 2);
    EXPECT_EQ(config.m_bRpSearchDirection, 1);
    EXPECT_EQ(config.GetAccelTime(), 300);
    EXPECT_EQ(config.GetDecelTime(), 400);
    EXPECT_EQ(config.GetJerkTime(), 7);
    EXPECT_EQ(config.GetPulsesPerRevolution(), 4000);
    EXPECT_FLOAT_EQ(config.GetUnitsPerRevolution(), 0.5F);
    EXPECT_EQ(config.m_nRpzCount, 2);

    // Another module's block is refused.
    EX_EMQ6WizardConfiguration other;
    other.InitializeFromRegistry();
    ASSERT_EQ(other.BuildConfigAnyPtrsForRead(pRecords, nCount), 1);
    Attach(pRecords[0], {'M', 'Q', '0', '2', 'A', 0, 0, 0, 0, 0, 2});
    for (int i = 1; i < 7; ++i)
        Attach(pRecords[i], std::vector<BYTE>(16, 0));
    EXPECT_EQ(other.DecodeConfigAnyPtrs(), 0);

    // Encoding writes what decoding reads, the speeds in pulses.
    ASSERT_EQ(config.BuildSpeedAnyPtrsForRead(pRecords, nCount), 1);
    ASSERT_EQ(nCount, 3);
    EXPECT_EQ(pRecords[0].m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_DWORD);
    config.ValidateAndSetJerkTime(9);
    config.m_nBacklashPulses = 12;
    ASSERT_EQ(config.EncodeConfigAnyPtrs(), 1);
    EX_EMQ6WizardConfiguration copy(config);
    EXPECT_TRUE(copy.HasConfigBuffer());
    EXPECT_NE(copy.GetConfigBuffer().GetRecords(), config.GetConfigBuffer().GetRecords());
    EXPECT_NE(copy.GetConfigBuffer().GetData(3, 16), config.GetConfigBuffer().GetData(3, 16));
    copy.ValidateAndSetJerkTime(0);
    copy.m_nBacklashPulses = 0;
    ASSERT_EQ(copy.DecodeConfigAnyPtrs(), 1);
    ASSERT_EQ(copy.DecodeSpeedAnyPtrs(), 1);
    EXPECT_EQ(copy.GetJerkTime(), 9);
    EXPECT_EQ(copy.m_nBacklashPulses, 12);
    EXPECT_EQ(copy.GetMaxSpeedPulses(), 200000UL);

    // The interactive block: integers only in pulse mode, reals only with engineering units.
    ASSERT_EQ(config.BuildInteractiveBlockAnyPtrsForRead(pRecords, nCount), 1);
    ASSERT_EQ(nCount, 2);
    EXPECT_EQ(pRecords[0].m_sAddress.m_nByteOffset, 578);
    EXPECT_EQ(config.EncodeInteractiveBlockAnyPtrs(static_cast<EMQ6_MOVE_CMD>(5), 1.0F, 2.0F, 3.0F), 0);
    ASSERT_EQ(config.EncodeInteractiveBlockAnyPtrs(static_cast<EMQ6_MOVE_CMD>(5), -10, 20, 30), 1);
    EMQ6_MOVE_CMD cmd = EMQ6_MOVE_CMD_NONE;
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(config.DecodeInteractiveBlockAnyPtrs(cmd, a, b, c), 1);
    EXPECT_EQ(cmd, 5);
    EXPECT_EQ(a, -10);
    EXPECT_EQ(c, 30);
    config.SetUseEngineeringUnits(1);
    float fa = 0, fb = 0, fc = 0;
    EXPECT_EQ(config.DecodeInteractiveBlockAnyPtrs(cmd, a, b, c), 0);
    ASSERT_EQ(config.EncodeInteractiveBlockAnyPtrs(EMQ6_MOVE_CMD_NONE, 1.5F, 2.5F, 3.5F), 1);
    ASSERT_EQ(config.DecodeInteractiveBlockAnyPtrs(cmd, fa, fb, fc), 1);
    EXPECT_FLOAT_EQ(fb, 2.5F);

    // A new start releases them.
    config.InitializeFromRegistry();
    EXPECT_FALSE(config.HasConfigBuffer());
    EXPECT_FALSE(config.HasInteractiveBuffer());
}

TEST(EMQ6WizardConfigurationTest, PackedByteTexts)
{
    EX_EMQ6WizardConfiguration config;
    config.DecodeInOutConfig(0xC5);
    config.DecodeRPConfig(0x42);
    BYTE value = 0;
    CString text;
    config.GenerateInOutConfig(value, text);
    EXPECT_EQ(value, 0xC5);
    EXPECT_EQ(std::string(text).rfind(" LMT- ", 0), 0u);
    EXPECT_NE(std::string(text).find(", LMT+ "), std::string::npos);
    EXPECT_NE(std::string(text).find(", RPS "), std::string::npos);
    config.GenerateRPConfig(value, text);
    EXPECT_EQ(value, 0x42);
    EXPECT_NE(std::string(text).find("2"), std::string::npos); // the search sequence
    config.DecodeRPConfig(0x40);
    EXPECT_EQ(config.GetUseReferencePoint(), 0); // search sequence 0
}

// The wizard's first conversion of the pulse defaults into engineering units, through the
// model's setters: 4000 pulses per 10 units are 400 pulses per unit, so start 2000 and
// maximum 20000 pulses per second give start 5, maximum 50, jog 5, slow reference-point
// speed 5 and fast 33 units per second.
TEST(EMQ6WizardConfigurationTest, PulseDefaultsInEngineeringUnits)
{
    EX_EMQ6WizardConfiguration config;
    config.InitializeFromRegistry();
    ASSERT_EQ(config.EX_PositionControlBase::ValidateAndSetStartSpeedPulses(2000), 1);
    ASSERT_EQ(config.EX_PositionControlBase::ValidateAndSetMaxSpeedPulses(20000), 1);
    config.SetUseEngineeringUnits(1);
    ASSERT_EQ(config.EX_PositionControlBase::ValidateAndSetPulsesPerRevolution(4000), 1);
    ASSERT_EQ(config.EX_PositionControlBase::ValidateAndSetUnitsPerRevolution(10.0F), 1);
    const float perUnit = config.GetPulsesPerEngrUnit();
    EXPECT_FLOAT_EQ(perUnit, 400.0F);
    ASSERT_EQ(config.EX_PositionControlBase::ValidateAndSetStartSpeedEngr(
                  static_cast<double>(config.GetStartSpeedPulses()) / perUnit),
              1);
    ASSERT_EQ(config.EX_PositionControlBase::ValidateAndSetMaxSpeedEngr(
                  static_cast<double>(config.GetMaxSpeedPulses()) / perUnit),
              1);
    ASSERT_EQ(config.EX_PositionControlBase::ValidateAndSetJogSpeedEngr(config.GetStartSpeedEngr()), 1);
    config.m_fRpSlowSpeedEngr = static_cast<float>(config.GetStartSpeedEngr());
    config.m_fRpFastSpeedEngr = static_cast<float>(static_cast<long>(2 * config.GetMaxSpeedEngr()) / 3);
    EXPECT_DOUBLE_EQ(config.GetStartSpeedEngr(), 5.0);
    EXPECT_DOUBLE_EQ(config.GetMaxSpeedEngr(), 50.0);
    EXPECT_DOUBLE_EQ(config.GetJogSpeedEngr(), 5.0);
    EXPECT_FLOAT_EQ(config.m_fRpSlowSpeedEngr, 5.0F);
    EXPECT_FLOAT_EQ(config.m_fRpFastSpeedEngr, 33.0F);
    // The jog speed may not fall below the module's minimum (500 pulses per second here).
    EXPECT_EQ(config.EX_PositionControlBase::ValidateAndSetJogSpeedEngr(1.0), 0);
    EXPECT_DOUBLE_EQ(config.GetJogSpeedEngr(), 5.0);
}

TEST(EMQ6WizardConfigurationTest, NamesComponentsAndTreePages)
{
    PdWizardConfigList list; // default names are checked against a list
    EX_EMQ6WizardConfiguration config(&list);
    config.InitializeFromRegistry();
    config.SetModulePosition(2);
    config.SetMoveToPosition(5);
    config.AssignDefaultName(CString());
    CString name;
    config.GetConfigurationName(name);
    EXPECT_NE(std::string(name).find('2'), std::string::npos); // the stored position

    config.m_strNames[0] = "POS2_CTRL";
    config.m_strNewNames[0] = "POS5_CTRL";
    config.SetSymTableName("POS2_SYM");
    CStringArray texts;
    config.GetProjectComponentsStrings(texts);
    ASSERT_EQ(texts.GetSize(), 3); // data page, subroutines, note: no profiles, no table
    EXPECT_NE(std::string(texts[1]).find("POS2_CTRL"), std::string::npos);
    config.AddProfile(MotionProfile());
    texts.RemoveAll();
    config.GetProjectComponentsStrings(texts);
    ASSERT_EQ(texts.GetSize(), 4);
    EXPECT_NE(std::string(texts[1]).find("POS2_SYM"), std::string::npos);
    EXPECT_NE(std::string(config.GetCompletionUsageText()).find("POS2_CTRL"), std::string::npos);
    config.SetUpdateType(2);
    EXPECT_NE(std::string(config.GetCompletionUsageText()).find("POS5_CTRL"), std::string::npos);
    config.SetUpdateType(0);

    // Memory, command byte, units, motor, reference point (386 used, 466 not) and profiles.
    config.AddTreeNodesForConfig();
    ASSERT_EQ(config.GetNodeCnt(), 6);
    std::vector<int> pages;
    for (int i = 0; i < config.GetNodeCnt(); ++i)
        pages.push_back(config.GetNode(config.GetNodeAt(i))->GetIDOffset());
    EXPECT_EQ(pages, (std::vector<int>{500, 408, 384, 419, 386, 383}));
    EXPECT_NE(std::string(CString(config.GetNode(config.GetNodeAt(2))->GetName())).find("(cm)"), std::string::npos);
    EX_EMQ6WizardConfiguration noReference;
    noReference.SetUseReferencePoint(0);
    noReference.AddTreeNodesForConfig();
    EXPECT_EQ(noReference.GetNode(noReference.GetNodeAt(4))->GetIDOffset(), 466);
}

} // namespace
