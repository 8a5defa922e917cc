// The wizard encoders: the Ethernet and Internet module blocks with their checksums, symbols,
// system block entries and read-back, the recipe's rows and symbols, and the frame every
// encoder shares: one page, table and unit set however often a configuration is encoded,
// nothing left after a delete, the user's own items left alone, and a failed encode that
// leaves the project as it was.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/data/PdCrossRefElementList.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/data/PdReference.h>
#include <Ifaceset/wizard/PdTextDisplayKind.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>

#include <testing/DocumentFixture.h>
#include <testing/KeypadFileBytes.h>
#include <testing/ObjkeepFixture.h>
#include "WizardStlText.h"

#include <gtest/gtest.h>
#include <testing/TempDir.h>

#include <fstream>
#include <functional>

#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace
{

using doctest::DocumentTest;

// Builds the units a program generator would, protected as generated units; a scripted
// status stands for a generator that fails.
class FakeProgramBlocks final : public IPdWizardProgramBlocks
{
public:
    LONG EncodeCPQ09ProgramBlock(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses&) override
    {
        ++m_nCalls;
        return Units({config.m_strCtrlSbrName});
    }
    LONG EncodeInternetProgramBlock(EX_InternetWizardConfiguration& config, const EX_InternetModuleAddresses&) override
    {
        ++m_nCalls;
        std::vector<CString> names = {config.m_strCtrlSbrName};
        if (config.IsEmailEnabled())
            names.push_back(config.m_strEmailSbrName);
        return Units(names);
    }
    LONG EncodeEMQ2ProgramBlock(EX_EMQ2WizardConfiguration& config, const EX_EMQ2ModuleAddresses&) override
    {
        ++m_nCalls;
        return Units({config.m_strInitSbrName});
    }
    LONG EncodeEMQ6ProgramBlock(EX_EMQ6WizardConfiguration& config, const EX_IMModuleAddresses&) override
    {
        ++m_nCalls;
        return Units({config.m_strNames[0]});
    }
    LONG EncodeDataLogProgramBlock(EX_DataLogWizardConfiguration& config) override
    {
        ++m_nCalls;
        return Units({config.GetWriteSubroutineName()});
    }
    LONG EncodePTOProgramBlock(EX_PTOWizardConfiguration& config) override
    {
        ++m_nCalls;
        return Units({config.m_strControlName});
    }
    LONG EncodeASiProgramBlock(EX_ASiWizardConfiguration& config, const EX_ASIAddresses&) override
    {
        ++m_nCalls;
        return Units({config.m_strControlName});
    }
    LONG EncodeRecipeProgramBlock(EX_RecipeWizardConfiguration& config) override
    {
        ++m_nCalls;
        return Units({config.GetReadSubroutineName(), config.GetWriteSubroutineName()});
    }
    LONG EncodeTDProgramBlock(EX_TDQ3WizardConfiguration& config, const CString&) override
    {
        ++m_nCalls;
        return Units({config.GetAlarmSubroutineName(), config.GetControlSubroutineName()});
    }
    LONG Units(const std::vector<CString>& names)
    {
        return ZelCatchStatus(
            [&]()
            {
                for (const CString& name : names)
                {
                    Pd_ID id;
                    bool bCreated = false;
                    g_WizDataMgr.FindOrGeneratePOU(PD_IDTYPE_SBR, name, id, bCreated);
                    g_WizDataMgr.ProtectPOU(id, "Q9B6");
                    g_WizDataMgr.GenerateNetwork(id, 0, "generated");
                }
                if (m_nFailure != 0)
                    THROW_STATUS(m_nFailure);
            });
    }
    LONG m_nFailure = 0;
    int m_nCalls = 0;
};

// A byte of V memory as the data page rows initialise it.
using VImage = std::map<DWORD, BYTE>;

unsigned short Crc16Arc(const VImage& image, DWORD first, DWORD last)
{
    unsigned short crc = 0;
    for (DWORD a = first; a <= last; ++a)
    {
        crc ^= image.at(a);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) != 0 ? static_cast<unsigned short>((crc >> 1) ^ 0xA001)
                                 : static_cast<unsigned short>(crc >> 1);
    }
    return crc;
}

CString Text(const VImage& image, DWORD a, int n)
{
    CString text;
    for (int i = 0; i < n; ++i)
        text += static_cast<char>(image.count(a + i) != 0 ? image.at(a + i) : '?');
    return text;
}

WORD Word(const VImage& image, DWORD a)
{
    return static_cast<WORD>((image.at(a) << 8) | image.at(a + 1));
}

class PdWizardEncodersTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_Encoders.SetProgramBlocks(&m_Blocks);
        m_pBefore = PdWizardDataMgr::InstallGenerators(&m_Encoders);
    }
    void TearDown() override
    {
        PdWizardEncoders::FailAtRow(0);
        PdWizardDataMgr::InstallGenerators(m_pBefore);
        DocumentTest::TearDown();
    }

    static EX_EMQ4WizardConfiguration Ethernet(int position = 0)
    {
        EX_EMQ4WizardConfiguration config;
        config.SetModulePosition(position);
        config.SetConfigurationName("Eth");
        config.SetStartingAddress(100);
        config.SetDataPageName("ETH0_PAGE");
        config.SetSymTableName("ETH0_SYM");
        config.m_strCtrlSbrName = "ETH0_CTRL";
        config.m_strXfrSbrName = "ETH0_XFR";
        config.m_strCfgSbrName = "ETH0_CFG";
        config.m_IPAddress.InitializeFromString("192.168.2.10");
        config.m_SubnetMask.InitializeFromString("255.255.255.0");
        config.m_GatewayAddress.InitializeFromString("192.168.2.1");
        config.SetKeepAliveInterval(45);
        return config;
    }
    // A client connection C1 to 192.168.2.20 with transfers of the texts given.
    static EX_EMQ4Connection Client(std::initializer_list<const char*> transfers)
    {
        EX_EMQ4Connection connection;
        connection.m_bClient = 1;
        connection.m_strSymbolicName = "C1";
        connection.m_ServerAddress.InitializeFromString("192.168.2.20");
        connection.SetRemoteTSAP("10.00");
        int n = 1;
        for (const char* text : transfers)
        {
            EX_EMQ4PeerMessage message;
            EXPECT_EQ(message.InitFromString(text), 1) << text;
            message.m_strSymbolicName.Format("T%d", n++);
            connection.m_PeerMessages.push_back(message);
        }
        return connection;
    }

    static Pd_ID Page(const CString& name)
    {
        Pd_ID page(5000, 0, 1, GUID_NULL);
        EXPECT_EQ(g_DBDataMgr.FindDataPageByName(name, page), 0) << static_cast<LPCSTR>(name);
        return page;
    }
    static bool HasPage(const CString& name)
    {
        Pd_ID page(5000, 0, 1, GUID_NULL);
        return g_DBDataMgr.FindDataPageByName(name, page) == 0;
    }
    static int Tables(const CString& name)
    {
        WORD count = 0;
        EXPECT_EQ(g_SymDataMgr.GetCount(3001, count), 0);
        int n = 0;
        for (WORD i = 0; i < count; ++i)
        {
            Pd_ID table;
            CString tableName;
            EXPECT_EQ(g_SymDataMgr.GetId(3001, i, table), 0);
            EXPECT_EQ(g_SymDataMgr.GetName(table, tableName), 0);
            n += tableName == name ? 1 : 0;
        }
        return n;
    }
    static bool FindUnit(const CString& name, Pd_ID& id) { return g_PouDataMgr.FindPouByName(name, id) == 0; }
    // The V memory the page's value rows initialise, and the number of value rows.
    static VImage Image(const CString& name, int* pRows = nullptr)
    {
        const Pd_ID page = Page(name);
        int lines = 0;
        EXPECT_EQ(g_DBDataMgr.GetLineCnt(page, lines), 0);
        VImage image;
        int values = 0;
        for (WORD line = 0; line < lines; ++line)
        {
            const PdDBLine* pLine = nullptr;
            EXPECT_EQ(g_DBDataMgr.GetLine(page, line, pLine), 0);
            if (pLine == nullptr || pLine->GetOperandCnt() == 0)
                continue;
            ++values;
            ADDRESS_STRUCT address;
            LITERAL_STRUCT literal;
            EXPECT_EQ(g_DBDataMgr.GetAddress(page, line, address), 0);
            EXPECT_EQ(g_DBDataMgr.GetLiteral(page, line, 1, literal), 0);
            DWORD a = address.m_ulOffset;
            const auto put = [&](BYTE byte)
            {
                EXPECT_EQ(image.count(a), 0u) << "byte written twice: " << a;
                image[a++] = byte;
            };
            if (literal.m_eType == LITERAL_ASCII)
                for (int i = 0; i < literal.m_Data.m_strText.GetLength(); ++i)
                    put(static_cast<BYTE>(literal.m_Data.m_strText[i]));
            else if (literal.m_eSize == OPSIZE_DWORD)
                for (int shift = 24; shift >= 0; shift -= 8)
                    put(static_cast<BYTE>(literal.m_Data.m_ulValue >> shift));
            else if (literal.m_eSize == OPSIZE_WORD)
            {
                put(static_cast<BYTE>(literal.m_Data.m_ulValue >> 8));
                put(static_cast<BYTE>(literal.m_Data.m_ulValue));
            }
            else
                put(static_cast<BYTE>(literal.m_Data.m_ulValue));
        }
        if (pRows != nullptr)
            *pRows = values;
        return image;
    }
    static CString Symbol(const ADDRESS_STRUCT& address)
    {
        PdGlobal symbol;
        if (g_SymDataMgr.GetSymbol(address, symbol, GUID_NULL) != 0)
            return CString();
        return symbol.GetName().m_Text;
    }
    static ADDRESS_STRUCT V(OPERAND_SIZE size, DWORD offset)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eSize = size;
        address.m_eArea = AREA_V;
        address.m_ulOffset = offset;
        return address;
    }
    static DWORD ModuleAddress(int position)
    {
        EXSBData data;
        EXPECT_EQ(PdPrjObjMgr().GetSystemBlockData(data), 0);
        const ADDRESS_STRUCT address = data.GetEMConfiguration().GetModuleAddress(position);
        return address.m_eArea == AREA_V ? address.m_ulOffset : 0xFFFFFFFF;
    }
    static std::vector<BYTE> Saved() { return objkeeptest::StoredProject(*g_pProject); }

    FakeProgramBlocks m_Blocks;
    PdWizardEncoders m_Encoders;
    IPdWizardGenerators* m_pBefore = nullptr;
};

// The fixed part, the eight connection entries and the data block of a configuration
// without connections: each checksum covers exactly its group, and the rows end where the
// 27-byte scratchpad of the 159 reserved bytes begins.
TEST_F(PdWizardEncodersTest, EthernetBlockWithoutConnectionsHasItsChecksumsAndSize)
{
    EX_EMQ4WizardConfiguration config = Ethernet(0);
    ASSERT_EQ(config.CalculateConfigSize(), 159);
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);

    int rows = 0;
    const VImage image = Image("ETH0_PAGE", &rows);
    EXPECT_EQ(image.begin()->first, 100u);
    EXPECT_EQ(image.rbegin()->first, 231u);
    EXPECT_EQ(image.size(), 132u) << "no gaps from VB100 to VB231";
    EXPECT_EQ(231u + 1 + 27, 100u + 159);
    EXPECT_EQ(image.at(100), 'C');
    EXPECT_EQ(image.at(104), '9');
    EXPECT_EQ(Word(image, 105), 0x006C);
    EXPECT_EQ(Word(image, 107), 0x0014);
    EXPECT_EQ(image.at(109), 0x01);
    EXPECT_EQ(Word(image, 127), 45);
    EXPECT_EQ(image.at(201), 0x82);
    EXPECT_EQ(Word(image, 206), Crc16Arc(image, 100, 205));
    EXPECT_EQ(Word(image, 228), 4);
    EXPECT_EQ(Word(image, 230), Crc16Arc(image, 228, 229));
    // Type row, 10 fixed values, 8 × 4 entry values, 3 values, 10 parameter rows, 2 data rows.
    EXPECT_EQ(rows, 1 + 10 + 32 + 3 + 10 + 2);
    EXPECT_EQ(ModuleAddress(0), 100u);
    EXPECT_EQ(Tables("ETH0_SYM"), 0) << "no client connection: no symbol table";
    Pd_ID unit;
    EXPECT_TRUE(FindUnit("ETH0_CTRL", unit));
}

// One client connection with the transfer R=4,VB100,DB1.DBB10: its entry in the network
// data block, the block's length and checksum, the transfer table and its symbols.
TEST_F(PdWizardEncodersTest, EthernetClientConnectionFillsTheDataBlockAndTransferTable)
{
    EX_EMQ4WizardConfiguration config = Ethernet(0);
    config.m_Connections.push_back(Client({"R=4,VB100,DB1.DBB10"}));
    ASSERT_EQ(config.CalculateConfigSize(), 183);
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);

    const VImage image = Image("ETH0_PAGE");
    EXPECT_EQ(image.at(230), 0x00);
    EXPECT_EQ(image.at(231), 0x02);
    EXPECT_EQ(image.at(232), 19);
    EXPECT_EQ(Text(image, 233, 19), "R=4,VB100,DB1.DBB10");
    EXPECT_EQ(Word(image, 228), 26);
    EXPECT_EQ(Word(image, 252), Crc16Arc(image, 228, 251));
    EXPECT_EQ(Word(image, 206), Crc16Arc(image, 100, 205));
    EXPECT_EQ(image.at(254), 0);
    EXPECT_EQ(image.at(255), 0);
    EXPECT_EQ(image.rbegin()->first, 255u);
    EXPECT_EQ(255u + 1 + 27, 100u + 183);
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 254)), "C1");
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 255)), "T1");
    EXPECT_EQ(Tables("ETH0_SYM"), 1);
}

// A comment text is no part of a checksum; the keep-alive interval is part of the fixed
// group's only.
TEST_F(PdWizardEncodersTest, EthernetChecksumsCoverTheirOwnGroups)
{
    EX_EMQ4WizardConfiguration config = Ethernet(0);
    config.m_Connections.push_back(Client({"R=4,VB100,DB1.DBB10"}));
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    const VImage first = Image("ETH0_PAGE");
    config.SetExistingConfig(1);
    config.SetKeepAliveInterval(46);
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    const VImage second = Image("ETH0_PAGE");
    EXPECT_NE(Word(first, 206), Word(second, 206));
    EXPECT_EQ(Word(first, 252), Word(second, 252));
}

// Decoding the page gives back every member the block carries; the names of client
// connections and transfers come from the symbols.
TEST_F(PdWizardEncodersTest, EthernetBlockDecodesToTheEncodedConfiguration)
{
    EX_EMQ4WizardConfiguration config = Ethernet(0);
    config.SetUseBOOTP(0);
    config.SetGenerateCRC(0);
    EX_EMQ4Connection server;
    server.m_bClient = 0;
    server.m_bKeepAlive = 0;
    server.m_PartnerAddress.InitializeFromString("192.168.2.30");
    server.SetRemoteTSAP("11.01");
    config.m_Connections.push_back(server);
    config.m_Connections.push_back(Client({"R=4,VB100,DB1.DBB10", "W=2,VB300,VB20"}));
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);

    EX_EMQ4WizardConfiguration read = Ethernet(0);
    read.SetKeepAliveInterval(1);
    read.m_IPAddress = 0ul;
    read.SetGenerateCRC(1);
    ASSERT_EQ(g_WizDataMgr.FindEthernetConfiguration(read), 0);
    EXPECT_EQ(static_cast<unsigned long>(read.m_IPAddress), static_cast<unsigned long>(config.m_IPAddress));
    EXPECT_EQ(static_cast<unsigned long>(read.m_SubnetMask), static_cast<unsigned long>(config.m_SubnetMask));
    EXPECT_EQ(static_cast<unsigned long>(read.m_GatewayAddress), static_cast<unsigned long>(config.m_GatewayAddress));
    EXPECT_EQ(read.GetKeepAliveInterval(), 45);
    EXPECT_EQ(read.GenerateCRC(), 0);
    EXPECT_EQ(read.GetUseBOOTP(), 0);
    ASSERT_EQ(read.GetNumberConnections(), 2);
    EXPECT_TRUE(read.m_Connections[0] == config.m_Connections[0]);
    EXPECT_TRUE(read.m_Connections[1] == config.m_Connections[1]);
    EXPECT_EQ(read.GetFirstDataBlockRow(), 3);
    EXPECT_GT(read.GetLastDataBlockRow(), read.GetFirstDataBlockRow());
}

// What the decoder refuses: another type string at the starting address, a row of another
// size there or none, and a fixed part whose network parameter length is not 20.
TEST_F(PdWizardEncodersTest, EthernetDecoderRefusesForeignRows)
{
    const CString name = "OTHER";
    Pd_ID page(5000, 0, 1, GUID_NULL);
    ASSERT_EQ(g_DBDataMgr.Insert(5000, page), 0);
    ASSERT_EQ(g_DBDataMgr.SetName(page, name), 0);
    LITERAL_STRUCT hex;
    hex.m_eType = LITERAL_HEX;
    hex.m_eSize = OPSIZE_BYTE;
    hex.m_Data.m_ulValue = 7;
    ASSERT_EQ(g_DBDataMgr.SetLine(page, 0, V(OPSIZE_BYTE, 300), hex, nullptr), 0);
    LITERAL_STRUCT word = hex;
    word.m_eSize = OPSIZE_WORD;
    ASSERT_EQ(g_DBDataMgr.SetLine(page, 1, V(OPSIZE_WORD, 400), word, nullptr), 0);

    EX_EMQ4WizardConfiguration read = Ethernet(0);
    read.SetDataPageName(name);
    read.SetStartingAddress(300);
    EXPECT_EQ(g_WizDataMgr.FindEthernetConfiguration(read), SC_WIZ_NOT_MODULE_TYPE);
    read.SetStartingAddress(400);
    EXPECT_EQ(g_WizDataMgr.FindEthernetConfiguration(read), SC_WIZ_CONFIG_NOT_FOUND);
    read.SetStartingAddress(500);
    EXPECT_EQ(g_WizDataMgr.FindEthernetConfiguration(read), SC_WIZ_CONFIG_NOT_FOUND);

    EX_EMQ4WizardConfiguration config = Ethernet(0);
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    const Pd_ID own = Page("ETH0_PAGE");
    LITERAL_STRUCT length = word;
    length.m_Data.m_ulValue = 21;
    ASSERT_EQ(g_DBDataMgr.SetLiteral(own, 5, 1, length), 0);
    read = Ethernet(0);
    EXPECT_EQ(g_WizDataMgr.FindEthernetConfiguration(read), SC_WIZ_BAD_MODULE_BLOCK);
}

// Encoding twice leaves one page, one table and one control unit, at the unit id of the
// first run; a delete leaves none of them and no system block entry.
TEST_F(PdWizardEncodersTest, EncodingTwiceReplacesAndDeleteRemovesEverything)
{
    EX_EMQ4WizardConfiguration config = Ethernet(1);
    config.m_Connections.push_back(Client({"R=4,VB100,DB1.DBB10"}));
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    Pd_ID first;
    ASSERT_TRUE(FindUnit("ETH0_CTRL", first));
    WORD pages = 0;
    ASSERT_EQ(g_DBDataMgr.GetCount(5000, pages), 0);

    config.SetExistingConfig(1);
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    Pd_ID second;
    ASSERT_TRUE(FindUnit("ETH0_CTRL", second));
    EXPECT_EQ(first.type, second.type);
    EXPECT_EQ(first.offset, second.offset);
    WORD pagesAfter = 0;
    ASSERT_EQ(g_DBDataMgr.GetCount(5000, pagesAfter), 0);
    EXPECT_EQ(pagesAfter, pages);
    EXPECT_EQ(Tables("ETH0_SYM"), 1);
    WORD units = 0;
    ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_SBR, units), 0);

    config.SetUpdateType(1);
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    EXPECT_FALSE(HasPage("ETH0_PAGE"));
    EXPECT_EQ(Tables("ETH0_SYM"), 0);
    EXPECT_FALSE(FindUnit("ETH0_CTRL", second));
    EXPECT_EQ(ModuleAddress(1), 0xFFFFFFFFu);
    WORD unitsAfter = 0;
    ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_SBR, unitsAfter), 0);
    EXPECT_EQ(unitsAfter + 1, units);
}

// A move writes the page and table under the new names, re-creates the control unit under
// its new name at its id, resets the old position's system block entry and sets the new one.
TEST_F(PdWizardEncodersTest, EthernetMoveRenamesAndMovesTheSystemBlockEntry)
{
    EX_EMQ4WizardConfiguration config = Ethernet(0);
    config.m_Connections.push_back(Client({"R=4,VB100,DB1.DBB10"}));
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    Pd_ID before;
    ASSERT_TRUE(FindUnit("ETH0_CTRL", before));
    ASSERT_EQ(ModuleAddress(0), 100u);

    config.SetExistingConfig(1);
    config.SetUpdateType(2);
    config.SetMoveToPosition(2);
    config.ValidateAndSetNewDataPageName("ETH2_PAGE");
    config.ValidateAndSetNewSymTableName("ETH2_SYM");
    config.m_strNewCtrlSbrName = "ETH2_CTRL";
    config.m_strNewXfrSbrName = "ETH2_XFR";
    config.m_strNewCfgSbrName = "ETH2_CFG";
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);

    EXPECT_FALSE(HasPage("ETH0_PAGE"));
    EXPECT_TRUE(HasPage("ETH2_PAGE"));
    EXPECT_EQ(Tables("ETH0_SYM"), 0);
    EXPECT_EQ(Tables("ETH2_SYM"), 1);
    Pd_ID after;
    EXPECT_FALSE(FindUnit("ETH0_CTRL", after));
    ASSERT_TRUE(FindUnit("ETH2_CTRL", after));
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.offset, before.offset);
    EXPECT_EQ(ModuleAddress(0), 0xFFFFFFFFu);
    EXPECT_EQ(ModuleAddress(2), 100u);
}

// A failure anywhere in an encode (a row half way through the page, the program generator at
// the end) puts back everything: the project saved after is the one saved before, byte for
// byte, the earlier run's page, table and unit included; the configuration is not stored.
TEST_F(PdWizardEncodersTest, FailedEncodeLeavesTheProjectAsItWas)
{
    EX_EMQ4WizardConfiguration config = Ethernet(0);
    config.m_Connections.push_back(Client({"R=4,VB100,DB1.DBB10"}));
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    config.SetExistingConfig(1);
    config.SetKeepAliveInterval(60);
    const std::vector<BYTE> before = Saved();

    PdWizardEncoders::FailAtRow(30);
    EXPECT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), SC_DB_TOO_MANY_PAGES);
    PdWizardEncoders::FailAtRow(0);
    EXPECT_EQ(Saved(), before);

    m_Blocks.m_nFailure = SC_WIZ_NAME_TAKEN;
    EXPECT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), SC_WIZ_NAME_TAKEN);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(config.m_strCtrlSbrName, "ETH0_CTRL");
}

// The removal deletes only what a wizard generated: a user's table of the configuration's
// table name stays; a user's page of its page name is not overwritten (the encode fails and
// changes nothing).
TEST_F(PdWizardEncodersTest, UsersItemsOfTheWizardsNamesAreLeftAlone)
{
    Pd_ID table;
    ASSERT_EQ(g_SymDataMgr.Insert(3001, table, FALSE), 0);
    ASSERT_EQ(g_SymDataMgr.SetName(table, "ETH0_SYM"), 0);
    EX_EMQ4WizardConfiguration config = Ethernet(0);
    config.m_Connections.push_back(Client({"R=4,VB100,DB1.DBB10"}));
    config.SetExistingConfig(1);
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    EXPECT_EQ(Tables("ETH0_SYM"), 2) << "the user's table and the wizard's";
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    EXPECT_EQ(Tables("ETH0_SYM"), 2);

    Pd_ID page(5000, 0, 1, GUID_NULL);
    ASSERT_EQ(g_DBDataMgr.Insert(5000, page), 0);
    ASSERT_EQ(g_DBDataMgr.SetName(page, "USER_PAGE"), 0);
    const std::vector<BYTE> before = Saved();
    EX_EMQ4WizardConfiguration other = Ethernet(1);
    other.SetDataPageName("USER_PAGE");
    other.SetSymTableName("ETH1_SYM");
    other.m_strCtrlSbrName = "ETH1_CTRL";
    other.SetExistingConfig(1);
    EXPECT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(other), SC_WIZ_ITEM_NOT_OWN);
    EXPECT_EQ(Saved(), before);
}

class PdInternetEncoderTest : public PdWizardEncodersTest
{
protected:
    static EX_InternetWizardConfiguration Internet()
    {
        EX_InternetWizardConfiguration config;
        static_cast<EX_EMQ4WizardConfiguration&>(config) = Ethernet(0);
        config.SetConfigType(WIZ_KIND_INTERNET_MODULE);
        config.SetEmailEnabled(1);
        config.SetHTTPtEnabled(1);
        config.m_strEmailSbrName = "ETH0_EMAIL";
        config.m_strFtpSbrName = "ETH0_FTP";
        config.m_UserFile.SetAllowWebAccess(1);
        EXPECT_EQ(config.m_UserFile.ValidateAndSaveAdminLogin("admin"), 1);
        EXPECT_EQ(config.m_UserFile.ValidateAndSaveAdminPassword("secret12"), 1);
        return config;
    }
};

// The Internet data block after the network data block: its constant bytes, the login padded
// to 16 bytes, the switches and the checksum over its 65 bytes; decoding gives the account and
// switches back.
TEST_F(PdInternetEncoderTest, InternetBlockFollowsTheNetworkDataBlockAndDecodes)
{
    EX_InternetWizardConfiguration config = Internet();
    ASSERT_EQ(config.GetConfigType(), 129);
    ASSERT_EQ(g_PrjDataMgr.StoreInternetWizardConfig(config), 0);
    const VImage image = Image("ETH0_PAGE");
    EXPECT_EQ(image.at(109), 0x81);
    const DWORD b = 232;
    EXPECT_EQ(Word(image, b), 0x0043);
    EXPECT_EQ(image.at(b + 2), 0x32);
    EXPECT_EQ(image.at(b + 7), 0x81);
    EXPECT_EQ(image.at(b + 8), 1);
    EXPECT_EQ(Text(image, b + 9, 5), "admin");
    EXPECT_EQ(image.at(b + 9 + 5), 0);
    EXPECT_EQ(image.at(b + 24), 0);
    EXPECT_EQ(Word(image, b + 57), 1);
    EXPECT_EQ(Word(image, b + 59), 0);
    EXPECT_EQ(Word(image, b + 63), 1);
    EXPECT_EQ(Word(image, b + 65), Crc16Arc(image, b, b + 64));
    EXPECT_LE(image.rbegin()->first + 1, static_cast<DWORD>(config.GetScratchpadOffset()));
    Pd_ID unit;
    EXPECT_TRUE(FindUnit("ETH0_EMAIL", unit));

    EX_InternetWizardConfiguration read = Internet();
    read.SetEmailEnabled(0);
    read.SetHTTPtEnabled(0);
    read.m_UserFile.SetAllowWebAccess(0);
    ASSERT_EQ(g_WizDataMgr.FindInternetConfiguration(read), 0);
    EXPECT_EQ(read.IsEmailEnabled(), 1);
    EXPECT_EQ(read.IsHTTPEnabled(), 1);
    EXPECT_EQ(read.IsFTPEnabled(), 0);
    EXPECT_EQ(read.IsWebAccessEnabled(), 1);
    EXPECT_EQ(read.GetAdminLogin(), "admin");
    EXPECT_EQ(read.GetAdminPassword(), "secret12");
}

// A login over 16 bytes would spill into the password field: refused, and nothing changes.
TEST_F(PdInternetEncoderTest, LoginLongerThanItsFieldIsRefused)
{
    EX_InternetWizardConfiguration config = Internet();
    ASSERT_EQ(config.m_UserFile.ValidateAndSaveAdminLogin("administrator_xyz"), 1);
    const std::vector<BYTE> before = Saved();
    EXPECT_EQ(g_PrjDataMgr.StoreInternetWizardConfig(config), SC_WIZ_FIELD_TOO_LONG);
    EXPECT_EQ(Saved(), before);
    EXPECT_FALSE(HasPage("ETH0_PAGE"));
}

// A recipe or data log whose fields have the given types and names.
template <class Config> Config Record(DWORD start, std::vector<DATA_TYPE> types, std::vector<const char*> names)
{
    Config config;
    config.SetConfigurationName("R0");
    config.SetStartingAddress(static_cast<int>(start));
    config.SetDataPageName("RCP0_PAGE");
    config.SetSymTableName("RCP0_SYM");
    config.SetWriteSubroutineName("RCP0_WRITE");
    EX_MemCartridgeRecord& record = config;
    while (record.GetNumberFields() > 0)
        record.RemoveFieldAt(0);
    for (size_t i = 0; i < types.size(); ++i)
    {
        EXPECT_EQ(record.InsertFieldAt(static_cast<int>(i)), 1);
        record[static_cast<int>(i)].SetName(names[i]);
        record[static_cast<int>(i)].SetDataType(types[i]);
    }
    return config;
}

// The recipe: field symbols at their V addresses (a BOOL field as bit 0 of its byte) and the
// default value rows, its two subroutines; the data log the same with its one subroutine.
TEST_F(PdWizardEncodersTest, RecipeAndDataLogFieldsGetSymbolsAndDefaultRows)
{
    EX_RecipeWizardConfiguration config = Record<EX_RecipeWizardConfiguration>(
        100, {DATATYPE_BOOL, DATATYPE_WORD, DATATYPE_REAL}, {"Run", "Speed", "Ratio"});
    config.SetReadSubroutineName("RCP0_READ");
    ASSERT_EQ(config.CalculateConfigSize(), 7);
    ASSERT_EQ(g_PrjDataMgr.StoreRecipeWizardConfig(config), 0);
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 800)), "Run");
    EXPECT_EQ(Symbol(V(OPSIZE_WORD, 101)), "Speed");
    EXPECT_EQ(Symbol(V(OPSIZE_DWORD, 103)), "Ratio");
    int rows = 0;
    VImage image = Image("RCP0_PAGE", &rows);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(image.begin()->first, 100u);
    EXPECT_EQ(image.rbegin()->first, 106u);
    Pd_ID unit;
    EXPECT_TRUE(FindUnit("RCP0_READ", unit));
    EXPECT_TRUE(FindUnit("RCP0_WRITE", unit));
    config.SetExistingConfig(1);
    config.SetUpdateType(1);
    ASSERT_EQ(g_PrjDataMgr.StoreRecipeWizardConfig(config), 0);
    EXPECT_FALSE(HasPage("RCP0_PAGE"));
    EXPECT_FALSE(FindUnit("RCP0_READ", unit));

    EX_DataLogWizardConfiguration log = Record<EX_DataLogWizardConfiguration>(
        240, {DATATYPE_DWORD, DATATYPE_INT, DATATYPE_BOOL}, {"Count", "Level", "Alarm"});
    ASSERT_EQ(g_PrjDataMgr.StoreDataLogWizardConfig(log), 0);
    EXPECT_EQ(Symbol(V(OPSIZE_DWORD, 240)), "Count");
    EXPECT_EQ(Symbol(V(OPSIZE_WORD, 244)), "Level");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 1968)), "Alarm");
    image = Image("RCP0_PAGE", &rows);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(image.rbegin()->first, 246u);
    EXPECT_FALSE(FindUnit("RCP0_READ", unit));
    EXPECT_TRUE(FindUnit("RCP0_WRITE", unit));
}

class PdPidEncoderTest : public PdWizardEncodersTest
{
protected:
    static EXPIDWizardConfiguration Loop(int n)
    {
        EXPIDWizardConfiguration config;
        config.SetLoopNumber(n);
        CString text;
        text.Format("Loop%d", n);
        config.SetConfigurationName(text);
        config.SetStartingAddress(100 + 120 * n);
        text.Format("PID%d_PAGE", n);
        config.SetDataPageName(text);
        text.Format("PID%d_SYM", n);
        config.SetSymTableName(text);
        text.Format("PID%d_INIT", n);
        config.m_strSubroutineName = text;
        config.m_strInterruptName = "PID_EXE";
        ADDRESS_STRUCT timer = V(OPSIZE_BYTE, 34);
        timer.m_eArea = AREA_SM;
        config.SetSampleTimerAddress(timer);
        config.SetSampleTime(1.0F);
        return config;
    }
    // The loop numbers of the interrupt routine's sections (its labels) in order, with the
    // sample counts the sections compare with; empty when there is no routine.
    static std::vector<std::string> Sections()
    {
        Pd_ID unit;
        if (g_PouDataMgr.FindPouByName("PID_EXE", unit) != 0)
            return {};
        EXPECT_EQ(unit.type, PD_IDTYPE_INT);
        std::istringstream text(wiztest::WrittenStl(unit));
        const std::string label = wiztest::Mnemonic(798) + " ";
        const std::string compare = wiztest::Mnemonic(594) + " ";
        std::vector<std::string> sections;
        std::string count;
        for (std::string line; std::getline(text, line);)
        {
            if (line.rfind(compare, 0) == 0)
                count = line.substr(line.rfind(' ') + 1);
            if (line.rfind(label, 0) == 0)
                sections.push_back(line.substr(label.size()) + "/" + count);
        }
        return sections;
    }
    static int Interrupts()
    {
        WORD count = 0;
        EXPECT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_INT, count), 0);
        return count;
    }
};

// Three loops share one interrupt routine with a section each; editing loop 1 rebuilds it
// with the edited section in its place, deleting loop 1 rebuilds it without, and deleting
// the last loop leaves none.
TEST_F(PdPidEncoderTest, InterruptRoutineIsRebuiltOnEveryEditAndDelete)
{
    const int interrupts = Interrupts();
    std::vector<EXPIDWizardConfiguration> loops;
    for (int n = 0; n < 3; ++n)
    {
        loops.push_back(Loop(n));
        ASSERT_EQ(g_PrjDataMgr.StorePIDWizardConfig(loops.back()), 0) << n;
    }
    EXPECT_EQ(Sections(), (std::vector<std::string>{"0/10", "1/10", "2/10"}));
    EXPECT_EQ(Interrupts(), interrupts + 1);

    loops[1].SetExistingConfig(1);
    loops[1].SetSampleTime(2.5F);
    ASSERT_EQ(g_PrjDataMgr.StorePIDWizardConfig(loops[1]), 0);
    EXPECT_EQ(Sections(), (std::vector<std::string>{"0/10", "1/25", "2/10"}));
    EXPECT_EQ(Interrupts(), interrupts + 1);

    loops[1].SetUpdateType(1);
    ASSERT_EQ(g_PrjDataMgr.StorePIDWizardConfig(loops[1]), 0);
    EXPECT_EQ(Sections(), (std::vector<std::string>{"0/10", "2/10"}));
    EXPECT_FALSE(HasPage("PID1_PAGE"));
    Pd_ID unit;
    EXPECT_FALSE(FindUnit("PID1_INIT", unit));
    EXPECT_EQ(Tables("PID1_SYM"), 0);

    for (int n : {0, 2})
    {
        loops[static_cast<size_t>(n)].SetExistingConfig(1);
        loops[static_cast<size_t>(n)].SetUpdateType(1);
        ASSERT_EQ(g_PrjDataMgr.StorePIDWizardConfig(loops[static_cast<size_t>(n)]), 0);
    }
    EXPECT_TRUE(Sections().empty());
    EXPECT_EQ(Interrupts(), interrupts);
}

// The loop table's rows and the symbols behind it: with manual control, a digital output and
// both alarms the working words follow the 80-byte table; the page reads back.
TEST_F(PdPidEncoderTest, LoopTableRowsSymbolsAndReadBack)
{
    EXPIDWizardConfiguration config = Loop(0);
    config.SetEnableManualControl(1);
    config.SetOutputType(1);
    config.SetGain(2.5F);
    config.SetIntegralTime(4.0F);
    ASSERT_EQ(g_PrjDataMgr.StorePIDWizardConfig(config), 0);
    int rows = 0;
    Image("PID0_PAGE", &rows);
    EXPECT_EQ(rows, 23);
    EXPECT_EQ(Symbol(V(OPSIZE_WORD, 180)), "PID0_D_Counter");
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 182)), "PID0_WS");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 182 * 8)), "PID0_Mode");
    EXPECT_EQ(Symbol(V(OPSIZE_DWORD, 183)), "PID0_Dig_Timer");
    EXPECT_EQ(Symbol(V(OPSIZE_DWORD, 187)), "PID0_Output_D");

    config.SetExistingConfig(1);
    config.SetEnableHighAlarm(1);
    config.SetEnableLowAlarm(1);
    ASSERT_EQ(g_PrjDataMgr.StorePIDWizardConfig(config), 0);
    Image("PID0_PAGE", &rows);
    EXPECT_EQ(rows, 25);
    EXPECT_EQ(Symbol(V(OPSIZE_DWORD, 212)), "PID0_High_Alarm");
    EXPECT_EQ(Symbol(V(OPSIZE_DWORD, 216)), "PID0_Low_Alarm");
    EXPECT_EQ(Tables("PID0_SYM"), 1);

    EXPIDWizardConfiguration read = Loop(0);
    ASSERT_EQ(g_WizDataMgr.FindPIDConfiguration(read), 0);
    EXPECT_FLOAT_EQ(read.GetGain(), 2.5F);
    EXPECT_FLOAT_EQ(read.GetIntegralTime(), 4.0F);
    EXPECT_EQ(read.m_nFirstLoopRow, 4);
}

// A PID store that fails half way through the loop table leaves the project, the shared
// interrupt routine and the loop's subroutine included, as it was.
TEST_F(PdPidEncoderTest, FailedLoopEncodeLeavesTheProjectAsItWas)
{
    EXPIDWizardConfiguration first = Loop(0);
    EXPIDWizardConfiguration second = Loop(1);
    ASSERT_EQ(g_PrjDataMgr.StorePIDWizardConfig(first), 0);
    ASSERT_EQ(g_PrjDataMgr.StorePIDWizardConfig(second), 0);
    second.SetExistingConfig(1);
    second.SetSampleTime(3.0F);
    const std::vector<BYTE> before = Saved();
    PdWizardEncoders::FailAtRow(12);
    EXPECT_EQ(g_PrjDataMgr.StorePIDWizardConfig(second), SC_DB_TOO_MANY_PAGES);
    PdWizardEncoders::FailAtRow(0);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Sections(), (std::vector<std::string>{"0/10", "1/10"}));
}

class PdModemEncoderTest : public PdWizardEncodersTest
{
protected:
    // Callback to 2468, messaging with one paging number of a 12-character text form and
    // the message "Hello", at VB100.
    static EX_EMQ2WizardConfiguration Modem()
    {
        EX_EMQ2WizardConfiguration config;
        config.SetModulePosition(1);
        config.SetConfigurationName("Modem");
        config.SetStartingAddress(100);
        config.SetDataPageName("MDM1_PAGE");
        config.SetSymTableName("MDM1_SYM");
        config.m_strInitSbrName = "MDM1_INIT";
        config.m_strMessageSbrName = "MDM1_MSG";
        config.m_strPeerSbrName = "MDM1_PEER";
        config.SetCallbackEnabled(1);
        EXPagingPhoneNumber callback;
        callback.m_strPhoneNumber = "2468";
        config.m_CallbackNumbers.push_back(callback);
        config.SetPagingEnabled(1);
        EXPagingPhoneNumber number;
        number.m_strPhoneNumber = "5551234";
        number.m_nProtocol = 0;
        number.m_nModemStandard = 0;
        number.m_strSymbolName = "Office";
        config.m_PagingNumbers.push_back(number);
        config.m_MessageTexts.push_back("Hello");
        config.m_MessageNames.push_back("Greeting");
        config.SetPasswordEnabled(1);
        config.m_strPassword = "secret";
        return config;
    }
};

// The worked example: the callback entry, the phone number, the message table and record,
// the index bytes with their symbols, inside the 55 reserved bytes; and the page decodes
// back to the configuration.
TEST_F(PdModemEncoderTest, ModemBlockFollowsTheLayoutAndDecodes)
{
    EX_EMQ2WizardConfiguration config = Modem();
    ASSERT_EQ(config.m_PagingNumbers[0].GenerateDBString().GetLength(), 12);
    ASSERT_EQ(config.CalculateConfigSize(), 55);
    ASSERT_EQ(g_PrjDataMgr.StoreModemModuleConfig(config), 0);

    const VImage image = Image("MDM1_PAGE");
    EXPECT_EQ(Text(image, 100, 5), "MQ02A");
    EXPECT_EQ(image.at(105), 24);
    EXPECT_EQ(Text(image, 116, 8), CString("secret") + '\0' + '\0');
    EXPECT_EQ(image.at(124), 4);
    EXPECT_EQ(Text(image, 125, 4), "2468");
    EXPECT_EQ(image.at(129), 12);
    EXPECT_EQ(Text(image, 130, 12), "5551234/////");
    EXPECT_EQ(Word(image, 142), 145);
    EXPECT_EQ(image.at(144), 6);
    EXPECT_EQ(image.at(145), 5);
    EXPECT_EQ(Text(image, 146, 5), "Hello");
    EXPECT_EQ(image.at(151), 1);
    EXPECT_EQ(image.at(152), 1);
    EXPECT_EQ(image.rbegin()->first, 152u);
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 151)), "Office");
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 152)), "Greeting");
    EXPECT_EQ(ModuleAddress(1), 100u);

    EX_EMQ2WizardConfiguration read = Modem();
    read.m_CallbackNumbers.clear();
    read.m_PagingNumbers.clear();
    read.m_MessageTexts.clear();
    read.m_MessageNames.clear();
    read.m_strPassword.Empty();
    ASSERT_EQ(g_WizDataMgr.FindEMQ2Configuration(read), 0);
    ASSERT_EQ(read.m_CallbackNumbers.size(), 1u);
    EXPECT_EQ(read.m_CallbackNumbers[0].m_strPhoneNumber, "2468");
    ASSERT_EQ(read.m_PagingNumbers.size(), 1u);
    EXPECT_TRUE(read.m_PagingNumbers[0] == config.m_PagingNumbers[0]);
    EXPECT_EQ(read.m_PagingNumbers[0].m_strSymbolName, "Office");
    ASSERT_EQ(read.m_MessageTexts.size(), 1u);
    EXPECT_EQ(read.m_MessageTexts[0], "Hello");
    EXPECT_EQ(read.m_MessageNames[0], "Greeting");
    EXPECT_EQ(read.m_strPassword, "secret");
    EXPECT_EQ(read.GetFirstDataBlockRow(), 3);
}

// Messaging on without any message would put a row on the byte the module's symbols use: the
// encode is refused and the project stays as it was. A password over 8 characters is refused.
TEST_F(PdModemEncoderTest, RowsThatWouldLeaveTheReservedBytesAreRefused)
{
    EX_EMQ2WizardConfiguration config = Modem();
    config.m_MessageTexts.clear();
    config.m_MessageNames.clear();
    const std::vector<BYTE> before = Saved();
    EXPECT_EQ(g_PrjDataMgr.StoreModemModuleConfig(config), SC_WIZ_SIZE_MISMATCH);
    EXPECT_EQ(Saved(), before);

    config = Modem();
    config.m_strPassword = "toolongpw";
    EXPECT_EQ(g_PrjDataMgr.StoreModemModuleConfig(config), SC_WIZ_FIELD_TOO_LONG);
    EXPECT_EQ(Saved(), before);
}

// The value rows of a page, by their line numbers.
std::vector<WORD> ValueLines(const Pd_ID& page)
{
    int lines = 0;
    EXPECT_EQ(g_DBDataMgr.GetLineCnt(page, lines), 0);
    std::vector<WORD> values;
    for (WORD line = 0; line < lines; ++line)
    {
        const PdDBLine* pLine = nullptr;
        if (g_DBDataMgr.GetLine(page, line, pLine) == 0 && pLine != nullptr && pLine->GetOperandCnt() != 0)
            values.push_back(line);
    }
    return values;
}

// The line of the value row at byte offset `offset` of V memory.
WORD LineAt(const Pd_ID& page, DWORD offset)
{
    for (const WORD line : ValueLines(page))
    {
        ADDRESS_STRUCT address;
        EXPECT_EQ(g_DBDataMgr.GetAddress(page, line, address), 0);
        if (address.m_ulOffset == offset)
            return line;
    }
    ADD_FAILURE() << "no row at VB" << offset;
    return 0;
}

void SetText(const Pd_ID& page, WORD line, const CString& text)
{
    LITERAL_STRUCT literal;
    ASSERT_EQ(g_DBDataMgr.GetLiteral(page, line, 1, literal), 0);
    literal.m_Data.m_strText = text;
    ASSERT_EQ(g_DBDataMgr.SetLiteral(page, line, 1, literal), 0);
}

// The decoder over pages the encoder wrote and then changed as an older program, another
// module or a hand edit leaves them: what each rebuilds, and the status of each that does not
// have the module's form.
TEST_F(PdModemEncoderTest, DecoderRebuildsWhatTheRowsHoldAndRefusesWhatIsNoModemBlock)
{
    struct Case
    {
        const char* what;
        std::function<void(EX_EMQ2WizardConfiguration&)> configure;
        std::function<void(const Pd_ID&)> change;
        LONG status;
        std::function<void(const EX_EMQ2WizardConfiguration&)> check;
    };
    const auto none = [](const Pd_ID&) {};
    const auto fixedOnly = [](EX_EMQ2WizardConfiguration& config)
    {
        config.SetCallbackEnabled(0);
        config.m_CallbackNumbers.clear();
        config.SetPagingEnabled(0);
        config.m_PagingNumbers.clear();
        config.m_MessageTexts.clear();
        config.m_MessageNames.clear();
    };
    const auto withTransfer = [](EX_EMQ2WizardConfiguration& config)
    {
        config.SetPeerToPeerEnabled(1);
        EXPagingPhoneNumber peer;
        peer.m_strPhoneNumber = "5559876";
        peer.m_nProtocol = 6;
        peer.m_strSymbolName = "Plant";
        config.m_PeerNumbers.push_back(peer);
        EXPeerPagingMessage transfer;
        ASSERT_EQ(transfer.InitFromString("R=2,VW0,VW10"), 1);
        transfer.m_strName = "Pull";
        config.m_PeerTransfers.push_back(transfer);
    };
    const std::vector<Case> cases = {
        {"the fixed rows alone", fixedOnly, none, 0,
         [](const EX_EMQ2WizardConfiguration& read)
         {
             EXPECT_EQ(read.GetCallbackEnabled(), 0);
             EXPECT_TRUE(read.m_CallbackNumbers.empty());
             EXPECT_TRUE(read.m_PagingNumbers.empty());
             EXPECT_EQ(read.m_strPassword, "secret");
             EXPECT_EQ(read.GetLastDataBlockRow(), 15);
         }},
        {"callback to any number",
         [&](EX_EMQ2WizardConfiguration& config)
         {
             fixedOnly(config);
             config.SetCallbackEnabled(1);
             config.m_bCallbackAnyNumber = 1;
         },
         none, 0,
         [](const EX_EMQ2WizardConfiguration& read)
         {
             EXPECT_EQ(read.m_bCallbackAnyNumber, 1);
             EXPECT_TRUE(read.m_CallbackNumbers.empty());
         }},
        {"callback on without a row at VB u+24",
         [&](EX_EMQ2WizardConfiguration& config)
         {
             fixedOnly(config);
             config.SetCallbackEnabled(1);
             config.m_CallbackNumbers.resize(1);
             config.m_CallbackNumbers[0].m_strPhoneNumber = "2468";
         },
         [](const Pd_ID& page)
         {
             const WORD length = LineAt(page, 124);
             ASSERT_EQ(g_DBDataMgr.DeleteLine(page, length, 2), 0);
         },
         SC_WIZ_CONFIG_NOT_FOUND, nullptr},
        {"a callback text that is no phone number", nullptr,
         [](const Pd_ID& page) { SetText(page, LineAt(page, 125), "////"); }, SC_WIZ_CONFIG_NOT_FOUND, nullptr},
        {"a message that reads as a transfer",
         [](EX_EMQ2WizardConfiguration& config) { config.m_MessageTexts[0] = "R=1,VW0,VW2"; }, none, 0,
         [](const EX_EMQ2WizardConfiguration& read)
         {
             EXPECT_TRUE(read.m_MessageTexts.empty());
             ASSERT_EQ(read.m_PeerTransfers.size(), 1u);
             EXPECT_EQ(read.m_PeerTransfers[0].GenerateMessageString().Trim(), CString("R=1,VW0,VW2"));
             EXPECT_EQ(read.m_PeerTransfers[0].m_strName, "Greeting");
         }},
        {"another module's type string", nullptr, [](const Pd_ID& page) { SetText(page, LineAt(page, 100), "MQ04A"); },
         SC_WIZ_OTHER_MODULE, nullptr},
        {"a number at the starting address", nullptr,
         [](const Pd_ID& page)
         {
             const WORD line = LineAt(page, 100);
             LITERAL_STRUCT number;
             number.m_eType = LITERAL_UNSIGNED;
             number.m_eSize = OPSIZE_BYTE;
             number.m_Data.m_ulValue = 7;
             ASSERT_EQ(g_DBDataMgr.SetLiteral(page, line, 1, number), 0);
         },
         SC_WIZ_CONFIG_NOT_FOUND, nullptr},
        // Numbers 1 (paging), 2 (peer), then messages 1 (message), 2 (transfer): without the
        // paging number's index row the 2 ends the paging numbers and names the peer.
        {"an index beyond the paging numbers names the next phase's entry", withTransfer,
         [](const Pd_ID& page)
         {
             const std::vector<WORD> values = ValueLines(page);
             ASSERT_GE(values.size(), 4u);
             ASSERT_EQ(g_DBDataMgr.DeleteLine(page, values[values.size() - 4], 1), 0);
         },
         0,
         [](const EX_EMQ2WizardConfiguration& read)
         {
             ASSERT_EQ(read.m_PeerNumbers.size(), 1u);
             EXPECT_EQ(read.m_PeerNumbers[0].m_strSymbolName, "Plant");
             ASSERT_EQ(read.m_MessageNames.size(), 1u);
             EXPECT_EQ(read.m_MessageNames[0], "Greeting");
             ASSERT_EQ(read.m_PeerTransfers.size(), 1u);
             EXPECT_EQ(read.m_PeerTransfers[0].m_strName, "Pull");
         }},
        {"an index beyond the transfers", withTransfer,
         [](const Pd_ID& page)
         {
             const std::vector<WORD> values = ValueLines(page);
             LITERAL_STRUCT literal;
             ASSERT_EQ(g_DBDataMgr.GetLiteral(page, values.back(), 1, literal), 0);
             literal.m_Data.m_ulValue = 3;
             ASSERT_EQ(g_DBDataMgr.SetLiteral(page, values.back(), 1, literal), 0);
         },
         SC_WIZ_CONFIG_NOT_FOUND, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WORD project = 0;
        ASSERT_EQ(NewProject(project), 0);
        Use(project);
        EX_EMQ2WizardConfiguration config = Modem();
        if (c.configure)
            c.configure(config);
        ASSERT_EQ(g_PrjDataMgr.StoreModemModuleConfig(config), 0);
        c.change(Page("MDM1_PAGE"));
        EX_EMQ2WizardConfiguration read = config;
        EXPECT_EQ(g_WizDataMgr.FindEMQ2Configuration(read), c.status);
        if (c.status == 0 && c.check)
            c.check(read);
    }
}

class PdPositionEncoderTest : public PdWizardEncodersTest
{
protected:
    // Three profiles at VB100; profile 1 has two steps.
    static EX_EMQ6WizardConfiguration Position()
    {
        EX_EMQ6WizardConfiguration config;
        config.SetModulePosition(0);
        config.SetConfigurationName("Axis");
        config.SetStartingAddress(100);
        config.SetDataPageName("POS0_PAGE");
        config.SetSymTableName("POS0_SYM");
        for (int i = 0; i < EX_EMQ6WizardConfiguration::NameCount; ++i)
            config.m_strNames[i].Format("POS0_R%d", i);
        config.RemoveAllProfiles();
        for (int k = 0; k < 3; ++k)
        {
            MotionProfile profile;
            CString name;
            name.Format("Prof%d", k);
            profile.SetSymbolicName(name);
            profile.RemoveAllSteps();
            for (int j = 0; j < (k == 1 ? 2 : 1); ++j)
            {
                MotionStep step;
                step.m_lTargetPosPulses = 1000 * (k + 1) + j;
                step.m_dwEndingSpeedPulses = 500 + static_cast<DWORD>(j);
                profile.AddStep(step);
            }
            config.AddProfile(profile);
        }
        return config;
    }
};

// The profiles follow the fixed 92 bytes, 34 bytes each with four steps (the unused ones
// zero); their index bytes follow them and carry the profiles' symbols; decoding gives the
// profiles back with their own number of steps.
TEST_F(PdPositionEncoderTest, ProfilesAndIndexBytesFollowTheFixedBlockAndDecode)
{
    EX_EMQ6WizardConfiguration config = Position();
    ASSERT_EQ(config.CalculateConfigSize(), 93 + 105);
    ASSERT_EQ(g_PrjDataMgr.StoreMotionModuleConfig(config), 0);
    const VImage image = Image("POS0_PAGE");
    EXPECT_EQ(Text(image, 100, 5), "MQ06A");
    EXPECT_EQ(image.at(105), 78);
    EXPECT_EQ(image.at(110), 3);
    EXPECT_EQ(image.at(118), 0) << "pulses, not engineering units";
    EXPECT_EQ(Text(image, 128, 4), "    ");
    EXPECT_EQ(image.at(192), 1) << "profile 0: one step";
    EXPECT_EQ(image.at(226), 2) << "profile 1: two steps";
    EXPECT_EQ(image.at(294), 0);
    EXPECT_EQ(image.at(295), 1);
    EXPECT_EQ(image.at(296), 2);
    EXPECT_EQ(image.rbegin()->first, 296u);
    EXPECT_EQ(image.size(), 197u) << "every byte from VB100 to VB296";
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 295)), "Prof1");
    EXPECT_EQ(ModuleAddress(0), 100u);

    EX_EMQ6WizardConfiguration read = Position();
    read.RemoveAllProfiles();
    ASSERT_EQ(g_WizDataMgr.FindEMQ6Configuration(read), 0);
    ASSERT_EQ(read.GetNumProfiles(), 3);
    EXPECT_EQ(read.GetProfile(1).GetNumSteps(), 2);
    EXPECT_EQ(read.GetProfile(1).GetStep(1).m_lTargetPosPulses, 2001);
    EXPECT_EQ(read.GetProfile(2).GetSymbolicName(), "Prof2");
}

// An STP response the module does not know stops the encode and changes nothing.
TEST_F(PdPositionEncoderTest, UnknownResponseIsRefused)
{
    EX_EMQ6WizardConfiguration config = Position();
    config.m_nStpResponse = 3;
    const std::vector<BYTE> before = Saved();
    EXPECT_EQ(g_PrjDataMgr.StoreMotionModuleConfig(config), SC_INTERNAL_BAD_LITERAL_WIDTH);
    EXPECT_EQ(Saved(), before);
}

// Network read/write: a read of 2 bytes and a write of 16 at VB100, port 0.
EXNETWizardConfiguration NetReadWrite()
{
    EXNETWizardConfiguration config;
    config.SetConfigurationName("Net");
    config.SetStartingAddress(100);
    config.SetSymTableName("NET_SYM");
    config.SetSubroutineName("NET_EXE");
    config.SetPort(0);
    config.GetTransfers().clear();
    for (int i = 0; i < 2; ++i)
    {
        EXNetTransfer transfer;
        transfer.m_nOpType = i;
        transfer.m_nRemoteAddress = 3;
        transfer.m_nDataLength = i == 0 ? 2 : 16;
        transfer.m_LocalTableStart.m_eMode = ADDR_DIRECT;
        transfer.m_LocalTableStart.m_eSize = OPSIZE_BYTE;
        transfer.m_LocalTableStart.m_eArea = AREA_V;
        transfer.m_LocalTableStart.m_ulOffset = 200 + 20 * static_cast<DWORD>(i);
        transfer.m_RemoteTableStart = transfer.m_LocalTableStart;
        config.GetTransfers().push_back(transfer);
    }
    return config;
}

// The step bits of a new chain are the first 2n + 1 free S bits; the tables follow the
// flag byte and the timeout word, each 7 bytes and its data; the subroutine runs each
// operation on its table and is generated once however often the configuration is stored.
TEST_F(PdWizardEncodersTest, NetworkReadWriteChainTablesAndSubroutine)
{
    // The project is edited in ladder: the subroutine is compiled and converted for real.
    PdSetNetCompiler(&PdNetcompileCompilers());
    EXNETWizardConfiguration config = NetReadWrite();
    ASSERT_EQ(g_WizDataMgr.AssignNET_SCRs(config), 0);
    EXPECT_EQ(config.GetBaseStepBit().m_eArea, AREA_S);
    EXPECT_EQ(config.GetBaseStepBit().m_ulOffset, 0u);
    EXPECT_EQ(config.GetTransfers()[1].m_StepBit1.m_ulOffset, 3u);
    EXPECT_EQ(config.GetTransfers()[1].m_StepBit2.m_ulOffset, 4u);
    ASSERT_EQ(g_PrjDataMgr.StoreNETWizardConfig(config), 0);
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 103)), "NETR1_Table");
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 112)), "NETW2_Table");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 803)), "NET_Timeout");
    Pd_ID unit;
    ASSERT_TRUE(FindUnit("NET_EXE", unit));
    const std::string stl = wiztest::CompiledStl(unit);
    EXPECT_NE(stl.find(wiztest::Mnemonic(562) + " VB103, 0"), std::string::npos) << stl;
    EXPECT_NE(stl.find(wiztest::Mnemonic(563) + " VB112, 0"), std::string::npos) << stl;
    Pd_PROTECTION level = 0;
    ASSERT_EQ(g_PouDataMgr.GetProtection(unit, level), 0);
    EXPECT_EQ(level, 0x400);

    config.SetExistingConfig(1);
    ASSERT_EQ(g_PrjDataMgr.StoreNETWizardConfig(config), 0);
    Pd_ID again;
    ASSERT_TRUE(FindUnit("NET_EXE", again));
    EXPECT_EQ(again.offset, unit.offset);
    EXPECT_EQ(Tables("NET_SYM"), 1);
    config.SetUpdateType(1);
    ASSERT_EQ(g_PrjDataMgr.StoreNETWizardConfig(config), 0);
    EXPECT_FALSE(FindUnit("NET_EXE", again));
    EXPECT_EQ(Tables("NET_SYM"), 0);
}

// A pulse-train output without profiles writes its header and the three scratch bytes, 26
// bytes in all, and the result codes as constants of a table protected at the unit level; a
// pulse-width modulation gets its routines only.
TEST_F(PdWizardEncodersTest, PulseOutputHeaderAndPulseWidthModulation)
{
    EX_PTOWizardConfiguration config;
    config.SetConfigurationName("Pto");
    config.SetStartingAddress(100);
    config.SetDataPageName("PTO0_PAGE");
    config.SetSymTableName("PTO0_SYM");
    config.m_strControlName = "PTO0_CTRL";
    config.m_strManualName = "PTO0_MAN";
    config.RemoveAllProfiles();
    ASSERT_EQ(config.CalculateConfigSize(), 26);
    ASSERT_EQ(g_PrjDataMgr.StorePTOConfig(config), 0);
    int rows = 0;
    const VImage image = Image("PTO0_PAGE", &rows);
    EXPECT_EQ(Text(image, 100, 4), "PTOA");
    EXPECT_EQ(image.at(122), 0);
    EXPECT_EQ(image.size(), 26u);
    EXPECT_EQ(image.rbegin()->first, 125u);
    EXPECT_EQ(rows, 7 + 3);
    Pd_ID table;
    WORD row = 0;
    ASSERT_EQ(g_SymDataMgr.FindSymbol(CString("PTO_BUSY"), table, row), 0);
    Pd_PROTECTION level = 0;
    ASSERT_EQ(g_SymDataMgr.GetProtection(table, level), 0);
    EXPECT_EQ(level, 0x400);
    Pd_ID unit;
    EXPECT_TRUE(FindUnit("PTO0_CTRL", unit));

    config.SetExistingConfig(1);
    config.SetPulseConfigType(ePULSE_CONFIG_PWM);
    ASSERT_EQ(g_PrjDataMgr.StorePTOConfig(config), 0);
    EXPECT_FALSE(HasPage("PTO0_PAGE"));
    EXPECT_EQ(Tables("PTO0_SYM"), 0);
    EXPECT_TRUE(FindUnit("PTO0_CTRL", unit));
}

// AS-Interface: digital channels at their bits (standard slaves, starting offset 0), analog
// input channels at consecutive words behind the digital area with each slave's first offset
// recorded, the analog input filters of the module's words switched off; the names read back.
TEST_F(PdWizardEncodersTest, ASiSlaveChannelsGetTheirSymbolsAndFiltersGoOff)
{
    EX_ASiWizardConfiguration config;
    config.SetModulePosition(0);
    config.SetConfigurationName("Asi");
    config.SetStartingAddress(0);
    config.SetSymTableName("ASI_SYM");
    config.m_strControlName = "ASI_CTRL";
    config.SetConfigureStandardSlaves(1);
    config.m_AnalogInputsStart.m_eMode = ADDR_DIRECT;
    config.m_AnalogInputsStart.m_eArea = AREA_AI;
    config.m_AnalogInputsStart.m_eSize = OPSIZE_WORD;
    config.m_AnalogInputsStart.m_ulOffset = 8;
    const auto slave = [&](BYTE key, ASIWIZ_SLAVE_PROFILE profile, std::vector<std::pair<int, const char*>> names)
    {
        ASIWIZ_ASI_SLAVE record;
        record.SetAddress(key);
        record.SetProfile(profile);
        for (const auto& [n, name] : names)
            record.Symbol(n).m_strName = name;
        config.GetSlaves()[key] = record;
    };
    slave(5, 7, {{1, "S5_IN1"}});
    slave(6, 7, {{1, "S6_IN1"}, {5, "S6_OUT2"}});
    slave(3, '2', {{0, "S3_A0"}, {1, "S3_A1"}});
    slave(7, '1', {{0, "S7_A0"}});
    EXSBData data;
    ASSERT_EQ(PdPrjObjMgr().GetSystemBlockData(data), 0);
    for (int i = 0; i < 32; ++i)
        data.GetAnalogInputFilters().SetFilter(i, 1);
    ASSERT_EQ(PdPrjObjMgr().SetSystemBlockData(data), 0);

    ASSERT_EQ(g_PrjDataMgr.StoreASiWizardConfig(config), 0);
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 2 * 8 + 1)), "S5_IN1");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 3 * 8 + 5)), "S6_IN1");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 19 * 8 + 5)), "S6_OUT2");
    const auto digital = static_cast<DWORD>(config.GetDigitalSize());
    EXPECT_EQ(Symbol(V(OPSIZE_WORD, digital)), "S3_A0");
    EXPECT_EQ(Symbol(V(OPSIZE_WORD, digital + 2)), "S3_A1");
    EXPECT_EQ(Symbol(V(OPSIZE_WORD, digital + 4)), "S7_A0");
    EXPECT_EQ(config.GetSlaves()[7].GetChannelOffset(), 4);
    ASSERT_EQ(PdPrjObjMgr().GetSystemBlockData(data), 0);
    EXPECT_EQ(data.GetAnalogInputFilters().GetFilter(3), 1);
    EXPECT_EQ(data.GetAnalogInputFilters().GetFilter(4), 0);
    EXPECT_EQ(data.GetAnalogInputFilters().GetFilter(11), 0);
    EXPECT_EQ(data.GetAnalogInputFilters().GetFilter(12), 1);

    for (auto& [key, record] : config.GetSlaves())
        for (int n = 0; n < 8; ++n)
            record.Symbol(n).m_strName.Empty();
    ASSERT_EQ(g_WizDataMgr.FindASiConfiguratedSymbols(config), 0);
    EXPECT_EQ(config.GetSlaves()[6].Symbol(5).m_strName, "S6_OUT2");
    EXPECT_EQ(config.GetSlaves()[3].Symbol(1).m_strName, "S3_A1");
}

// The debug symbols follow the registry setting: none by default; with it on, the module's
// special memory and scratchpad are named for the module position (71 more symbols).
TEST_F(PdWizardEncodersTest, EthernetDebugSymbolsFollowTheSetting)
{
    auto& setting = GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug.m_GenerateWizardsDebugSymbols;
    EX_EMQ4WizardConfiguration config = Ethernet(2);
    config.m_Connections.push_back(Client({"R=4,VB100,DB1.DBB10"}));
    setting.SetValue(0);
    ASSERT_EQ(g_PrjDataMgr.StoreEthernetWizardConfig(config), 0);
    Pd_ID table;
    WORD row = 0;
    ASSERT_EQ(g_SymDataMgr.FindSymbol(CString("C1"), table, row), 0);
    WORD plain = 0;
    ASSERT_EQ(g_SymDataMgr.GetNumberRows(table, plain), 0);
    EXPECT_NE(g_SymDataMgr.FindSymbol(CString("ETH2_Status"), table, row), 0);

    setting.SetValue(1);
    config.SetExistingConfig(1);
    const LONG status = g_PrjDataMgr.StoreEthernetWizardConfig(config);
    setting.SetValue(0);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(g_SymDataMgr.FindSymbol(CString("C1"), table, row), 0);
    WORD debug = 0;
    ASSERT_EQ(g_SymDataMgr.GetNumberRows(table, debug), 0);
    EXPECT_EQ(debug, plain + 71);
    ADDRESS_STRUCT status320;
    status320.m_eMode = ADDR_DIRECT;
    status320.m_eArea = AREA_SM;
    status320.m_eSize = OPSIZE_WORD;
    status320.m_ulOffset = 320;
    EXPECT_EQ(Symbol(status320), "ETH2_Status");
    ADDRESS_STRUCT ready = status320;
    ready.m_eSize = OPSIZE_BIT;
    ready.m_ulOffset = 332 * 8 + 5;
    EXPECT_EQ(Symbol(ready), "ETH2_Ch7_Ready");
}

// Configured e-mails 3 and 7 and FTP operation 0 get index rows holding 3, 7 and 0 after the
// transfer table, named by their symbols; decoding gives each its symbol back.
TEST_F(PdInternetEncoderTest, MailAndFtpIndexRowsCarryTheirSymbols)
{
    EX_InternetWizardConfiguration config = Internet();
    for (int k : {3, 7})
    {
        EX_CPQ09_EMail mail = config.m_EmailFile.GetEmailAt(k);
        ASSERT_EQ(mail.ValidateAndSaveMailTo("ops@example.com"), 1);
        CString symbol;
        symbol.Format("Mail%d", k);
        ASSERT_EQ(mail.ValidateAndSaveSymbol(symbol), 1);
        config.m_EmailFile.SetEmailAt(k, mail);
    }
    EX_CPQ09_FtpOperation* pOperation = config.m_FtpFile.GetFtpOpPointer(0);
    ASSERT_NE(pOperation, nullptr);
    ASSERT_EQ(pOperation->ValidateAndSaveAddressOffset(10), 1);
    ASSERT_EQ(pOperation->ValidateAndSaveSymbolicName("Upload"), 1);
    ASSERT_EQ(g_PrjDataMgr.StoreInternetWizardConfig(config), 0);

    const VImage image = Image("ETH0_PAGE");
    const DWORD t = 232 + 67;
    EXPECT_EQ(image.at(t), 3);
    EXPECT_EQ(image.at(t + 1), 7);
    EXPECT_EQ(image.at(t + 2), 0);
    EXPECT_EQ(image.rbegin()->first, t + 2);
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, t)), "Mail3");
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, t + 2)), "Upload");

    EX_InternetWizardConfiguration read = config;
    for (int k : {3, 7})
    {
        EX_CPQ09_EMail mail = read.m_EmailFile.GetEmailAt(k);
        mail.ValidateAndSaveSymbol("Other");
        read.m_EmailFile.SetEmailAt(k, mail);
    }
    ASSERT_EQ(g_WizDataMgr.FindInternetConfiguration(read), 0);
    EXPECT_EQ(read.m_EmailFile.GetEmailAt(7).GetMailSymbol(), "Mail7");
    EXPECT_EQ(read.m_FtpFile.GetFtpOpAt(0).GetSymbolicName(), "Upload");
}

// The program's uses decide the sample timer and the step bits: the first free candidate of
// SMB34, SMB35, T96 and T32 (the first one, with a status, when all are used); the first run
// of 2n + 1 free S bits, or a status when none starts at S0.0 to S24.7.
TEST_F(PdWizardEncodersTest, SampleTimerAndStepBitsAvoidTheProgramsUses)
{
    PdCrossRefElementList* pUses = g_pProject->GetElementList();
    ASSERT_NE(pUses, nullptr);
    const auto use = [&](MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = area;
        address.m_eSize = size;
        address.m_ulOffset = offset;
        pUses->AddReference(address, PdReference());
    };
    EXPIDWizardConfiguration loop;
    use(AREA_SM, OPSIZE_BYTE, 34);
    use(AREA_SM, OPSIZE_BYTE, 35);
    use(AREA_T, OPSIZE_WORD, 96);
    ASSERT_EQ(g_WizDataMgr.AssignPIDSampleTimer(loop), 0);
    EXPECT_EQ(loop.GetSampleTimerAddress().m_eArea, AREA_T);
    EXPECT_EQ(loop.GetSampleTimerAddress().m_ulOffset, 32u);
    use(AREA_T, OPSIZE_WORD, 32);
    EXPECT_EQ(g_WizDataMgr.AssignPIDSampleTimer(loop), SC_WIZ_NO_SAMPLE_TIMER);
    EXPECT_EQ(loop.GetSampleTimerAddress().m_eArea, AREA_SM);
    EXPECT_EQ(loop.GetSampleTimerAddress().m_ulOffset, 34u);

    EXNETWizardConfiguration net = NetReadWrite();
    use(AREA_S, OPSIZE_BIT, 2);
    ASSERT_EQ(g_WizDataMgr.AssignNET_SCRs(net), 0);
    EXPECT_EQ(net.GetBaseStepBit().m_ulOffset, 3u) << "S0.3 is the first of five free bits";
    EXPECT_EQ(net.GetTransfers()[1].m_StepBit2.m_ulOffset, 7u);
    for (DWORD bit = 0; bit < 210; bit += 4)
        use(AREA_S, OPSIZE_BIT, bit);
    net = NetReadWrite();
    EXPECT_EQ(g_WizDataMgr.AssignNET_SCRs(net), SC_WIZ_NO_STEP_BITS);
}

// ---- text display ----

class PdTextDisplayEncoderTest : public PdWizardEncodersTest
{
protected:
    // A display of the hardware version with its two subroutine names.
    static EX_TDQ3WizardConfiguration Display(int version)
    {
        EX_TDQ3WizardConfiguration display;
        display.SetHardwareVersion(version);
        display.SetSubroutineNames("TD_ALM_0", "TD_CTRL_0");
        return display;
    }
    // A TDQ3 at VB200, password off, update rate 3: alarm 0 "Hi" with an editable value,
    // alarm 1 with acknowledgement; menu choices "Run" (two topic screens, the second with an
    // editable value and one that is not), "Stop" (none) and "Info" (one, the default).
    static EX_TDQ3WizardConfiguration SmallTDQ3()
    {
        EX_TDQ3WizardConfiguration display = Display(2);
        display.SetEnablePassword(FALSE);
        display.SetUpdateRate(3);
        EXPECT_TRUE(display.ValidateAndSetNumMessagePerSet(2));
        display.GetMessageRefAt(0).ValidateAndSetSymbolicName("Alm0");
        display.GetMessageRefAt(0).SetTextAtCharOffset(0, "H");
        display.GetMessageRefAt(0).SetTextAtCharOffset(1, "i");
        display.GetMessageRefAt(1).ValidateAndSetSymbolicName("Alm1");
        display.GetMessageRefAt(1).SetRequireAcknowledge(TRUE);
        display.GetMessageRefAt(1).ValidateAndSetAckSymbolicName("Ack1");
        EXTDOperatorMenu& menu = display.GetOperatorMenuRef();
        menu.GetAt(0).ValidateAndSaveChoiceString("Run");
        menu.GetAt(1).ValidateAndSaveChoiceString("Stop");
        menu.GetAt(2).ValidateAndSaveChoiceString("Info");
        display.GetLanguageSets().AddTopicScreenAt(0);
        display.GetLanguageSets().AddTopicScreenAt(0);
        display.GetLanguageSets().AddTopicScreenAt(2);
        menu.SetDefaultTopicScreen(2, 0, TRUE);
        const auto item = [](int offset, BOOL bEdit, const char* symbol)
        {
            EX_TDQ3EmbeddedData data(offset);
            data.SetLength(4);
            data.SetEditAllowed(bEdit);
            EXPECT_TRUE(data.ValdateAndSaveAddress(V(OPSIZE_WORD, 100)));
            EXPECT_TRUE(data.ValidateAndSaveEditNotifySymbol(symbol));
            return data;
        };
        EXPECT_EQ(display.GetMessageRefAt(0).AddData(item(4, TRUE, "Edit0")), 0);
        EXPECT_EQ(menu.GetTopicScreenRefAt(1).AddData(item(0, FALSE, "NoEdit")), 0);
        EXPECT_EQ(menu.GetTopicScreenRefAt(1).AddData(item(8, TRUE, "Edit1")), 1);
        return display;
    }
    static PdWizardConfiguration Config(const EX_TDQ3WizardConfiguration& display, int start)
    {
        PdWizardConfiguration config(WIZ_KIND_TEXT_DISPLAY);
        config.SetConfigurationName("Panel");
        config.SetStartingAddress(start);
        config.SetUniqueIdentifier(start);
        config.SetDataPageName("TD_DATA_0");
        config.SetSymTableName("TD_SYM_0");
        PdWriteTextDisplayKind(display, config);
        return config;
    }
    // Every byte the page's rows initialise, all values of a row in order; the number of value
    // rows and of comment rows, and the comments the value rows carry.
    struct Page
    {
        VImage m_Image;
        int m_nValueRows = 0;
        int m_nCommentRows = 0;
        std::vector<CString> m_Comments;
    };
    static Page Read(const CString& name)
    {
        const Pd_ID page = PdWizardEncodersTest::Page(name);
        int lines = 0;
        EXPECT_EQ(g_DBDataMgr.GetLineCnt(page, lines), 0);
        Page result;
        for (WORD line = 0; line < lines; ++line)
        {
            const PdDBLine* pLine = nullptr;
            EXPECT_EQ(g_DBDataMgr.GetLine(page, line, pLine), 0);
            if (pLine == nullptr || pLine->GetOperandCnt() == 0)
            {
                ++result.m_nCommentRows;
                continue;
            }
            ++result.m_nValueRows;
            const PdComment* pComment = nullptr;
            if (g_DBDataMgr.GetLine(page, line, pComment) == 0 && pComment != nullptr && !pComment->m_Text.IsEmpty())
                result.m_Comments.push_back(pComment->m_Text);
            ADDRESS_STRUCT address;
            EXPECT_EQ(g_DBDataMgr.GetAddress(page, line, address), 0);
            DWORD a = address.m_ulOffset;
            const auto put = [&](BYTE byte)
            {
                EXPECT_EQ(result.m_Image.count(a), 0u) << "byte written twice: " << a;
                result.m_Image[a++] = byte;
            };
            for (WORD n = 1; n < pLine->GetOperandCnt(); ++n)
            {
                LITERAL_STRUCT literal;
                EXPECT_EQ(g_DBDataMgr.GetLiteral(page, line, n, literal), 0);
                if (literal.m_eType == LITERAL_ASCII)
                    for (int i = 0; i < literal.m_Data.m_strText.GetLength(); ++i)
                        put(static_cast<BYTE>(literal.m_Data.m_strText[i]));
                else if (literal.m_eSize == OPSIZE_WORD)
                {
                    put(static_cast<BYTE>(literal.m_Data.m_ulValue >> 8));
                    put(static_cast<BYTE>(literal.m_Data.m_ulValue));
                }
                else
                    put(static_cast<BYTE>(literal.m_Data.m_ulValue));
            }
        }
        return result;
    }
    static std::vector<BYTE> Bytes(const VImage& image, DWORD first, size_t count)
    {
        std::vector<BYTE> bytes;
        for (DWORD a = first; a < first + count; ++a)
            bytes.push_back(image.count(a) != 0 ? image.at(a) : BYTE{0xEE});
        return bytes;
    }
    // The image holds exactly the bytes from first on, without gaps.
    static void ExpectContiguous(const VImage& image, DWORD first, size_t count)
    {
        VImage block = image;
        block.erase(0);
        block.erase(1);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(block.begin()->first, first);
        EXPECT_EQ(block.rbegin()->first, first + count - 1);
        EXPECT_EQ(block.size(), count);
    }
    static std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts)
    {
        std::vector<BYTE> all;
        for (const std::vector<BYTE>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    static std::vector<BYTE> Choice(const char* text, BYTE firstScreen)
    {
        std::vector<BYTE> bytes(20, ' ');
        for (size_t i = 0; text[i] != 0; ++i)
            bytes[i] = static_cast<BYTE>(text[i]);
        bytes.push_back(firstScreen);
        return bytes;
    }
    static bool HasSymbol(const char* name)
    {
        Pd_ID table;
        WORD row = 0;
        return g_SymDataMgr.FindSymbol(CString(name), table, row) == 0;
    }
    static void SetDebugSymbols(int value)
    {
        GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug.m_GenerateWizardsDebugSymbols.SetValue(value);
    }
};

// The whole block of a small TDQ3 at VB200, byte for byte: the pointer word, the parameter
// block (password off, no keypad), one directory entry without its comment lines, the
// 19-byte alarm-enables block, the flags of two alarms and three screens, then the texts:
// the menu choice without screens points nowhere (255), the one after it at screen 2.
TEST_F(PdTextDisplayEncoderTest, SmallTDQ3BlockByteForByte)
{
    SetDebugSymbols(0);
    EX_TDQ3WizardConfiguration display = SmallTDQ3();
    display.ValidateAnSetStartingAddressOffset(200);
    ASSERT_EQ(display.CalculateConfigSize(), 332);
    PdWizardConfiguration config = Config(display, 200);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);

    const Page page = Read("TD_DATA_0");
    EXPECT_EQ(Bytes(page.m_Image, 0, 2), (std::vector<BYTE>{0x00, 200}));
    ExpectContiguous(page.m_Image, 200, 332);
    std::vector<BYTE> modes;
    display.EncodeSetBitKeyModeBytes(modes);
    ASSERT_EQ(modes.size(), 5u);
    const std::vector<BYTE> parameters =
        Concat({{'t', 'd', 22, 1, 3, 0x0F, 0, 0x07, 0, 0, 1, 2, 3, 3, 2, 0xFF, 0xFF}, modes});
    EXPECT_EQ(Bytes(page.m_Image, 200, 22), parameters);
    std::vector<BYTE> entry;
    display.GetLanguageSets().GetAt(0).EncodeLangSetDirectoryEntry(entry);
    EXPECT_EQ(Bytes(page.m_Image, 222, 23), entry);
    EXPECT_EQ(Bytes(page.m_Image, 245, 19),
              (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(page.m_Image, 264, 5), (std::vector<BYTE>{0x00, 0x40, 0x80, 0x40, 0xC0}));
    std::vector<BYTE> alarm0, alarm1, screen0, screen1, screen2;
    display.EncodeAlarmAt(0, alarm0);
    display.EncodeAlarmAt(1, alarm1);
    display.EncodeTopicScreenAt(0, screen0);
    display.EncodeTopicScreenAt(1, screen1);
    display.EncodeTopicScreenAt(2, screen2);
    ASSERT_EQ(alarm0.size(), 40u);
    EXPECT_EQ(alarm0[0], 'H');
    const std::vector<BYTE> texts =
        Concat({alarm0, alarm1, Choice("Run", 0), Choice("Stop", 255), Choice("Info", 2), screen0, screen1, screen2});
    EXPECT_EQ(Bytes(page.m_Image, 269, 263), texts);
    // Header, alarm-enables and language-set comment lines; no directory or keypad lines.
    EXPECT_EQ(page.m_nCommentRows, 4 + 3 + 3);
    // Without the debug switch only the command byte and the enable bytes carry comments.
    ASSERT_FALSE(WizLoadText(18565).IsEmpty());
    std::vector<CString> expected(1, WizLoadText(18562));
    expected.insert(expected.end(), 10, WizLoadText(18565));
    EXPECT_EQ(page.m_Comments, expected);

    // The symbols: enable and acknowledge bits, the reset bit, the current topic screen; one
    // language set has no current-set byte.
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 246 * 8 + 7)), "Alm0");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 246 * 8 + 6)), "Alm1");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 265 * 8 + 7)), "Ack1");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 264 * 8 + 0)), "Edit0");
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 267 * 8 + 1)), "Edit1") << "screen 1's second value";
    EXPECT_FALSE(HasSymbol("NoEdit"));
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 245 * 8)), WizFormat(18568, {200}));
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 263)), WizFormat(18570, {200}));
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 262)), CString());
    Pd_ID table;
    WORD row = 0;
    ASSERT_EQ(g_SymDataMgr.FindSymbol(CString("Alm0"), table, row), 0);
    Pd_PROTECTION level = 0;
    ASSERT_EQ(g_SymDataMgr.GetProtection(table, level), 0);
    EXPECT_EQ(level, 0x40);
    Pd_ID unit;
    EXPECT_TRUE(FindUnit("TD_ALM_0", unit));
    EXPECT_TRUE(FindUnit("TD_CTRL_0", unit));
    EXPECT_EQ(g_pProject->GetWizardListPointer()->GetSize(), 1);

    // The debug switch gives the parameter rows their labels.
    SetDebugSymbols(1);
    config.SetExistingConfig(1);
    const LONG status = g_PrjDataMgr.StoreTDQ3WizardConfig(config);
    SetDebugSymbols(0);
    ASSERT_EQ(status, 0);
    const Page debug = Read("TD_DATA_0");
    EXPECT_EQ(debug.m_Image, page.m_Image);
    const auto has = [&](const char* text)
    { return std::find(debug.m_Comments.begin(), debug.m_Comments.end(), CString(text)) != debug.m_Comments.end(); };
    for (const char* label : {"PARAM_LEN", "PASSWORD", "SET BIT KEY MODE 4", "KEY FLAGS", "Set Bit Buttons 4",
                              "Alarm 1 Flag", "Topic Screen 2 Flag", "Language Set 0 "})
        EXPECT_TRUE(has(label)) << label;
}

// A TDQ5 with two language sets and password 1234 at VB300: its own version and mode byte,
// the password word, the directory with its comment lines and entries 23 bytes apart, the
// alarm lengths table before the texts of each set, and the current-set byte as a symbol.
TEST_F(PdTextDisplayEncoderTest, TDQ5WithTwoLanguageSets)
{
    EX_TDQ3WizardConfiguration display = Display(5);
    display.SetEnablePassword(TRUE);
    display.ValidateAndSetPassword(1234);
    ASSERT_TRUE(display.ValidateAndSetNumMessagePerSet(1));
    display.GetMessageRefAt(0).ValidateAndSetSymbolicName("Alm0");
    display.GetMessageRefAt(0).SetTextAtCharOffset(0, "A");
    display.AddLanguageSetAsCopyOf(0);
    display.GetLanguageSets().GetAt(1).SetSymbolicName("Second");
    display.GetLanguageSets().GetAt(1).GetMessageRefAt(0).SetTextAtCharOffset(0, "B");
    display.SetCurrentLanguageSet(1);
    display.ValidateAnSetStartingAddressOffset(300);
    ASSERT_EQ(display.CalculateConfigSize(), 187);
    PdWizardConfiguration config = Config(display, 300);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);

    const Page page = Read("TD_DATA_0");
    ExpectContiguous(page.m_Image, 300, 187);
    std::vector<BYTE> modes;
    display.EncodeSetBitKeyModeBytes(modes);
    const std::vector<BYTE> parameters = Concat({{'t', 'd', 22, 40, 0, 0x0F, 0, 0x0D, 0, 0, 2, 1, 0, 0,
                                                  static_cast<BYTE>(display.GetDefaultTopicScreen()), 0x04, 0xD2},
                                                 modes});
    EXPECT_EQ(Bytes(page.m_Image, 300, 22), parameters);
    std::vector<BYTE> first, second;
    display.GetLanguageSets().GetAt(0).EncodeLangSetDirectoryEntry(first);
    display.GetLanguageSets().GetAt(1).EncodeLangSetDirectoryEntry(second);
    EXPECT_EQ(Bytes(page.m_Image, 322, 46), Concat({first, second}));
    EXPECT_EQ(page.m_Image.at(368), 1) << "the reset command byte";
    EXPECT_EQ(page.m_Image.at(387), 0x00) << "the alarm's flag";
    EXPECT_EQ(page.m_Image.at(388), 49) << "the alarm lengths table";
    std::vector<BYTE> alarmA, alarmB;
    display.SetCurrentLanguageSet(0);
    display.EncodeAlarmAt(0, alarmA);
    display.SetCurrentLanguageSet(1);
    display.EncodeAlarmAt(0, alarmB);
    ASSERT_EQ(alarmA.size(), 49u);
    EXPECT_EQ(alarmA[1], 'A');
    EXPECT_EQ(alarmB[1], 'B');
    EXPECT_EQ(Bytes(page.m_Image, 389, 98), Concat({alarmA, alarmB})) << "each set's texts in set order";
    // Header, directory, alarm enables, and the lines of each language set.
    EXPECT_EQ(page.m_nCommentRows, 4 + 3 + 3 + 3 + 3);
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 385)), WizFormat(18645, {300}));
    EXPECT_EQ(Symbol(V(OPSIZE_BYTE, 386)), WizFormat(18570, {300}));
    EXPECT_EQ(Symbol(V(OPSIZE_BIT, 369 * 8 + 7)), "Alm0");
}

// Encoding an existing display again replaces its page, table and subroutines (same ids);
// a user's table of the wizard's table name stays throughout; a delete leaves nothing of the
// wizard's behind and creates no empty subroutines.
TEST_F(PdTextDisplayEncoderTest, EncodingTwiceReplacesAndDeleteRemovesEverything)
{
    Pd_ID user;
    ASSERT_EQ(g_SymDataMgr.Insert(3001, user, FALSE), 0);
    ASSERT_EQ(g_SymDataMgr.SetName(user, "TD_SYM_0"), 0);
    PdWizardConfiguration config = Config(SmallTDQ3(), 200);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);
    Pd_ID alarm, control;
    ASSERT_TRUE(FindUnit("TD_ALM_0", alarm));
    ASSERT_TRUE(FindUnit("TD_CTRL_0", control));
    WORD pages = 0, units = 0;
    ASSERT_EQ(g_DBDataMgr.GetCount(5000, pages), 0);
    ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_SBR, units), 0);
    const VImage image = Read("TD_DATA_0").m_Image;

    config.SetExistingConfig(1);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);
    Pd_ID again;
    ASSERT_TRUE(FindUnit("TD_ALM_0", again));
    EXPECT_EQ(again.offset, alarm.offset);
    ASSERT_TRUE(FindUnit("TD_CTRL_0", again));
    EXPECT_EQ(again.offset, control.offset);
    WORD pagesAfter = 0, unitsAfter = 0;
    ASSERT_EQ(g_DBDataMgr.GetCount(5000, pagesAfter), 0);
    ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_SBR, unitsAfter), 0);
    EXPECT_EQ(pagesAfter, pages);
    EXPECT_EQ(unitsAfter, units);
    EXPECT_EQ(Tables("TD_SYM_0"), 2) << "the user's table and the wizard's";
    EXPECT_EQ(Read("TD_DATA_0").m_Image, image);

    config.SetUpdateType(1);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);
    EXPECT_FALSE(HasPage("TD_DATA_0"));
    EXPECT_EQ(Tables("TD_SYM_0"), 1) << "the user's table stays";
    EXPECT_FALSE(FindUnit("TD_ALM_0", again));
    EXPECT_FALSE(FindUnit("TD_CTRL_0", again));
    ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_SBR, unitsAfter), 0);
    EXPECT_EQ(unitsAfter + 2, units);
    EXPECT_FALSE(HasSymbol("Alm0"));
}

// A move takes the configuration's new page and table names; the subroutines, whose names the
// display part keeps, stay where and what they are.
TEST_F(PdTextDisplayEncoderTest, MoveRenamesPageAndTable)
{
    PdWizardConfiguration config = Config(SmallTDQ3(), 200);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);
    Pd_ID alarm;
    ASSERT_TRUE(FindUnit("TD_ALM_0", alarm));

    config.SetExistingConfig(1);
    config.SetUpdateType(2);
    config.ValidateAndSetNewDataPageName("TD_DATA_1");
    config.ValidateAndSetNewSymTableName("TD_SYM_1");
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);
    EXPECT_FALSE(HasPage("TD_DATA_0"));
    EXPECT_TRUE(HasPage("TD_DATA_1"));
    EXPECT_EQ(Tables("TD_SYM_0"), 0);
    EXPECT_EQ(Tables("TD_SYM_1"), 1);
    EXPECT_EQ(config.GetDataPageName(), "TD_DATA_1");
    EXPECT_EQ(config.GetSymTableName(), "TD_SYM_1");
    Pd_ID again;
    ASSERT_TRUE(FindUnit("TD_ALM_0", again));
    EXPECT_EQ(again.offset, alarm.offset);
    EX_TDQ3WizardConfiguration display;
    ASSERT_TRUE(PdReadTextDisplayKind(config, display));
    EXPECT_EQ(display.GetAlarmSubroutineName(), "TD_ALM_0");
}

// The wizard's list finds the stored display by its reference; deleting through the reference
// removes what the encoder generated and the configuration with it.
TEST_F(PdTextDisplayEncoderTest, DeleteThroughTheReferenceRemovesEverything)
{
    PdWizardConfiguration config = Config(SmallTDQ3(), 200);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);
    EXTDQ3ConfigReferenceArray references;
    ASSERT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
    ASSERT_EQ(references.GetSize(), 1);
    ASSERT_EQ(g_WizDataMgr.DeleteTDQ3WizardComponentsAndConfig(references[0]), 0);
    EXPECT_FALSE(HasPage("TD_DATA_0"));
    EXPECT_EQ(Tables("TD_SYM_0"), 0);
    Pd_ID unit;
    EXPECT_FALSE(FindUnit("TD_ALM_0", unit));
    EXPECT_FALSE(FindUnit("TD_CTRL_0", unit));
    EXPECT_EQ(g_pProject->GetWizardListPointer()->GetSize(), 0);
}

// A user's page or subroutine that merely bears the wizard's name is neither deleted nor
// taken over: the encode fails and the project stays as it was.
TEST_F(PdTextDisplayEncoderTest, UsersPageAndSubroutineOfTheWizardsNamesAreLeftAlone)
{
    Pd_ID page(5000, 0, 1, GUID_NULL);
    ASSERT_EQ(g_DBDataMgr.Insert(5000, page), 0);
    ASSERT_EQ(g_DBDataMgr.SetName(page, "TD_DATA_0"), 0);
    PdWizardConfiguration config = Config(SmallTDQ3(), 200);
    config.SetExistingConfig(1);
    std::vector<BYTE> before = Saved();
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), SC_WIZ_ITEM_NOT_OWN);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(g_DBDataMgr.Delete(page), 0);

    Pd_ID unit;
    ASSERT_EQ(g_PouDataMgr.Insert(PD_IDTYPE_SBR, unit, PD_LANG_LAD), 0);
    ASSERT_EQ(g_PouDataMgr.SetName(unit, "TD_CTRL_0"), 0);
    before = Saved();
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), SC_WIZ_NAME_TAKEN);
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(FindUnit("TD_CTRL_0", unit));
}

// A failure half way through the page, or in the program generator at the end, puts the
// project back byte for byte, the earlier run's page, table and subroutines included; the
// configuration is not stored and keeps its display part.
TEST_F(PdTextDisplayEncoderTest, FailedEncodeLeavesTheProjectAsItWas)
{
    PdWizardConfiguration config = Config(SmallTDQ3(), 200);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);
    EX_TDQ3WizardConfiguration changed = SmallTDQ3();
    ASSERT_TRUE(changed.ValidateAndSetNumMessagePerSet(5));
    PdWizardConfiguration edit = Config(changed, 200);
    edit.SetExistingConfig(1);
    const auto Kind = [](const PdWizardConfiguration& c)
    { return std::vector<BYTE>(c.GetKindData().GetData(), c.GetKindData().GetData() + c.GetKindData().GetSize()); };
    const std::vector<BYTE> kind = Kind(edit);
    const std::vector<BYTE> before = Saved();

    for (int failAt : {1, 20, 45})
    {
        PdWizardEncoders::FailAtRow(failAt);
        EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(edit), SC_DB_TOO_MANY_PAGES) << failAt;
        PdWizardEncoders::FailAtRow(0);
        EXPECT_EQ(Saved(), before) << failAt;
    }
    m_Blocks.m_nFailure = SC_WIZ_NAME_TAKEN;
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(edit), SC_WIZ_NAME_TAKEN);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Kind(edit), kind);
}

// A display part that does not read is refused before anything changes; a first-generation
// display goes to its own writer, which keeps it as data page rows only.
TEST_F(PdTextDisplayEncoderTest, UnreadableAndFirstGenerationDisplays)
{
    PdWizardConfiguration broken(WIZ_KIND_TEXT_DISPLAY);
    broken.SetStartingAddress(200);
    CByteArray junk;
    junk.Add(7);
    broken.SetKindData(junk);
    const std::vector<BYTE> before = Saved();
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(broken), SC_RECORD_VERSION_UNKNOWN);
    EXPECT_EQ(Saved(), before);

    EX_TDQ3WizardConfiguration original = Display(0);
    PdWizardConfiguration first = Config(original, 0);
    EXPECT_EQ(g_WizDataMgr.EncodeTD(first), SC_WIZ_CONFIG_NOT_FOUND);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(first), 0);
    EXPECT_EQ(Tables("TD_SYM_0"), 0);
    EXPECT_EQ(g_pProject->GetWizardListPointer()->GetSize(), 0);
    EXTDQ3ConfigReferenceArray references;
    ASSERT_EQ(g_WizDataMgr.FindTDConfigurations(references), 0);
    EXPECT_EQ(references.GetSize(), 1);
}

// A custom keypad of each model: the key description rows (TDQ3 four of 4 and four of 16
// bytes, TDQ1 four of 4 and four of 10) behind their comment lines, then one row per button
// (TDQ3 20 of 2 bytes, TDQ1 14 of 1, TDQ5 15 of 2, TDQ5 without a key description), all
// directly behind the parameter block; the set-bit keys and the Enter key get their symbols.
TEST_F(PdTextDisplayEncoderTest, CustomKeypadOfEachModel)
{
    zeltest::TempDir dir;
    const std::string path = (dir / "panel.kpd").string();
    {
        const std::vector<BYTE> file = keypadfile::File(
            "TQ3", "R01.00", {{1, "K1", 1, {1, 2, 17}}, {2, "K2", 1, {3}}, {3, "OK", 41, {40, 41}}}, {}, nullptr, 0);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    const struct
    {
        int m_nVersion;
        int m_nLength;
        size_t m_nKeyRows;
        size_t m_nButtonRows;
        int m_nKeyComments;
    } models[] = {{2, 120, 8, 20, 6}, {3, 70, 8, 14, 6}, {5, 30, 0, 15, 3}};
    for (const auto& model : models)
    {
        SCOPED_TRACE(model.m_nVersion);
        EX_TDQ3WizardConfiguration display = Display(model.m_nVersion);
        ASSERT_TRUE(display.SetUseCustomPanel(CString(path.c_str())));
        ASSERT_EQ(display.GetKeyboardDefinitionLength(), model.m_nLength);
        display.ValidateAnSetStartingAddressOffset(200);
        PdWizardConfiguration config = Config(display, 200);
        config.SetExistingConfig(model.m_nVersion != 2 ? 1 : 0);
        ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);

        const Page page = Read("TD_DATA_0");
        std::vector<BYTE> keyMap, functions;
        ASSERT_TRUE(display.EncodeKeyboardDescription(keyMap, functions));
        const int parameters = display.GetParameterBlockLength();
        EXPECT_EQ(page.m_Image.at(200 + 9), model.m_nLength);
        const std::vector<BYTE> expected = model.m_nKeyRows != 0 ? Concat({keyMap, functions}) : functions;
        ASSERT_EQ(expected.size(), static_cast<size_t>(model.m_nLength));
        EXPECT_EQ(Bytes(page.m_Image, 200 + parameters, expected.size()), expected);
        EXPECT_EQ(page.m_Image.count(200 + parameters + model.m_nLength), 1u) << "the directory follows";
        // Pointer word, parameter rows, keypad rows, directory, 19 or 11 enable rows.
        const size_t parameterRows = 1 + 1 + 13 + 1 + (model.m_nVersion == 3 ? 2 : 5);
        const size_t enableRows = display.GetAlarmEnableBlockLength();
        EXPECT_EQ(static_cast<size_t>(page.m_nValueRows),
                  parameterRows + model.m_nKeyRows + model.m_nButtonRows + 1 + enableRows);
        EXPECT_EQ(page.m_nCommentRows, 4 + model.m_nKeyComments + 3 + 3);

        const int keys = display.GetAddressOffsetForKeyFlags() * 8;
        EXPECT_EQ(Symbol(V(OPSIZE_BIT, keys + 2)), WizFormat(19037, {200}));
        EXPECT_EQ(Symbol(V(OPSIZE_BIT, keys)), CString()) << "no Up key";
        ASSERT_EQ(display.GetNumSetBitButtons(), 2);
        const EX_TDPanelButton* pKey = display.GetSetBitButtonRefAt(1);
        ASSERT_FALSE(pKey->m_strSymbolName.IsEmpty());
        EXPECT_EQ(Symbol(V(OPSIZE_BIT, display.GetAddressOffsetForSetBitButtonAt(pKey->m_nKey, pKey->m_bShifted))),
                  pKey->m_strSymbolName);
    }
}

// A keypad whose keys do not fit the model's key map is refused before anything changes: the
// display does not take it (the keypad page tells why), so no configuration is generated with
// a keypad the display cannot hold; the display keeps its standard keypad and generates.
TEST_F(PdTextDisplayEncoderTest, KeypadThatDoesNotFitIsRefused)
{
    zeltest::TempDir dir;
    const std::string path = (dir / "panel.kpd").string();
    {
        const std::vector<BYTE> file = keypadfile::File("TQ1", "R01.00", keypadfile::SampleKeys(), {}, nullptr, 0);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    PdWizardConfiguration stored = Config(Display(3), 200);
    ASSERT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(stored), 0);
    EX_TDQ3WizardConfiguration display = Display(3);
    const std::vector<BYTE> before = Saved();
    EX_TDQ3WizardConfiguration::KeypadRefusal eWhy = EX_TDQ3WizardConfiguration::KeypadRefusal::None;
    EXPECT_FALSE(display.SetUseCustomPanel(CString(path.c_str()), &eWhy));
    EXPECT_EQ(eWhy, EX_TDQ3WizardConfiguration::KeypadRefusal::OffTheKeyMap);
    EXPECT_FALSE(display.GetUseCustomPanel());
    EXPECT_EQ(Saved(), before);
    PdWizardConfiguration config = Config(display, 200);
    config.SetExistingConfig(1);
    EXPECT_EQ(g_PrjDataMgr.StoreTDQ3WizardConfig(config), 0);
}

// The pulse output's debug symbols follow the setting; on the second output the outputs'
// names carry 1 and the counter's 3, and without the counter its four symbols are left out.
TEST_F(PdWizardEncodersTest, PulseOutputDebugSymbolsFollowTheSetting)
{
    const auto has = [](const char* name)
    {
        Pd_ID table;
        WORD row = 0;
        return g_SymDataMgr.FindSymbol(CString(name), table, row) == 0;
    };
    auto& setting = GetLocalMachineRegistryObject()->m_Product.m_Version.m_Debug.m_GenerateWizardsDebugSymbols;
    EX_PTOWizardConfiguration config;
    config.SetConfigurationName("Pto");
    config.SetPulseGenerator(ePULSE_GENERATOR_1);
    config.SetStartingAddress(100);
    config.SetDataPageName("PTO1_PAGE");
    config.SetSymTableName("PTO1_SYM");
    config.m_strControlName = "PTO1_CTRL";
    config.m_strManualName = "PTO1_MAN";
    config.RemoveAllProfiles();
    config.SetUseHSC(1);
    setting.SetValue(0);
    ASSERT_EQ(g_PrjDataMgr.StorePTOConfig(config), 0);
    EXPECT_TRUE(has("PTO_BUSY"));
    EXPECT_FALSE(has("PTO1_STATUS_REG"));

    setting.SetValue(1);
    config.SetExistingConfig(1);
    LONG status = g_PrjDataMgr.StorePTOConfig(config);
    EXPECT_EQ(status, 0);
    const EX_PTOAddresses addresses(config);
    EXPECT_EQ(Symbol(addresses.m_Addresses[0]), "PTO1_STATUS_REG");
    EXPECT_EQ(Symbol(addresses.m_Addresses[6]), "PTO1_MAN_SPEED");
    EXPECT_EQ(Symbol(addresses.m_Addresses[14]), "HSC3_Ctrl");
    EXPECT_EQ(Symbol(addresses.m_Addresses[23]), "PTO1_HSC_Error_Code");
    EXPECT_TRUE(has("PTO1_COUNTER"));

    config.SetUseHSC(0);
    status = g_PrjDataMgr.StorePTOConfig(config);
    setting.SetValue(0);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(has("PTO1_Int_Error"));
    for (const char* name : {"PTO1_COUNTER", "HSC3_Ctrl", "HSC3_CV", "HSC3_Enable"})
        EXPECT_FALSE(has(name)) << name;
}

} // namespace
