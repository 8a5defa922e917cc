// Tests of the Ethernet module configuration: access points, data block addresses, transfer
// texts, connection records and flag bytes, the configuration's sizes, flag word, local
// access points, IP checks, both stored forms with their older layouts, the module's
// addresses and the tree pages.
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// Runs the action at once and returns the status code it throws, or 0 if it throws nothing. Other
// kinds of exception are not caught and end the test, so a wrong exception is not mistaken for a
// refusal.
long Emq4StatusOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CStatusException& e)
    {
        return e.GetStatusCode();
    }
    return 0;
}

// Copies the whole file, wherever its position stands, and rewinds it again so the caller can go
// on reading from the start. An empty file skips the read, because the vector then has no storage
// to offer.
std::vector<BYTE> Emq4Bytes(CCompMemFile& file)
{
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    return bytes;
}

// Turns a literal into an address for the tests. A text that does not parse is reported, and the
// call still returns an address because EXPECT does not leave the function.
IPAddress Ip(const char* text)
{
    IPAddress address;
    EXPECT_EQ(address.InitializeFromString(text), 1) << text;
    return address;
}

// A read of 4 bytes from data block 1 byte 10 into VB100.
EX_EMQ4PeerMessage DataBlockRead()
{
    EX_EMQ4PeerMessage message;
    // The text gives direction, length and both addresses. The symbolic name is not part of it and
    // is set separately.
    EXPECT_EQ(message.InitFromString("R=4,VB100,DB1.DBB10"), 1);
    message.m_strSymbolicName = "Xfr0_0_0";
    return message;
}

// One client connection with one transfer and one server connection for an operator panel.
EX_EMQ4WizardConfiguration EthernetSample()
{
    EX_EMQ4WizardConfiguration config;
    config.SetConfigurationName("Line 3 Ethernet");
    config.SetDataPageName("ETH1_CTRL");
    config.SetSymTableName("ETH1_SYM");
    config.SetStartingAddress(100);
    config.SetModulePosition(1);
    config.SetCommandByte(2);
    config.m_IPAddress = Ip("192.168.0.10");
    config.m_SubnetMask = Ip("255.255.255.0");
    config.m_GatewayAddress = Ip("192.168.0.1");
    // Interval 45 and type 3 differ from the defaults 30 and 0, so a stored form that dropped them
    // would be noticed.
    config.m_nKeepAliveInterval = 45;
    config.m_nConnectionType = 3;
    config.m_strCtrlSbrName = "ETH1_CTRL";
    config.m_strXfrSbrName = "ETH1_XFR";
    config.m_strCfgSbrName = "ETH1_CFG";
    EX_EMQ4Connection client(1, 0);
    client.m_ServerAddress = Ip("192.168.0.20");
    client.m_PeerMessages.push_back(DataBlockRead());
    EX_EMQ4Connection server(1, 1);
    // A connection starts out as a client, so just the server has to change the flag.
    server.m_bClient = 0;
    server.m_bOperatorPanel = 1;
    server.m_bKeepAlive = 0;
    server.m_PartnerAddress = Ip("192.168.0.30");
    server.SetRemoteTSAP("03.01");
    // The order counts: the tests address the client as index 0 and the server as index 1, and the
    // index goes into a client's local access point.
    config.m_Connections = {client, server};
    return config;
}

// An access point is a 16-bit value shown as two hexadecimal bytes with a dot between them, high
// byte first.
TEST(EthernetTsapTest, TextFormsAndValues)
{
    EXPECT_EQ(Qn_TSAP().GenerateString(), CString("10.00"));
    Qn_TSAP tsap;
    tsap.Initialize(3, 1);
    // Initialize() takes a connection index and a position. The index is added to 0x10 for the
    // first byte, so 3 and 1 give "13.01".
    EXPECT_EQ(tsap.GenerateString(), CString("13.01"));
    EXPECT_EQ(Qn_TSAP(static_cast<unsigned short>(0x1001)).GenerateString(), CString("10.01"));
    EXPECT_EQ(static_cast<unsigned short>(Qn_TSAP(0x12, 0x34)), 0x1234);

    struct Case
    {
        const char* text;
        int accepted;
        unsigned short value;
    };
    // Exactly two digits are needed before the dot, so "1.01" and "100.01" are refused. The part
    // after it is looser: nothing reads as 0, and "1FF" keeps its low byte, FF. Refused texts
    // leave 0x7777, the value set beforehand.
    const Case cases[] = {{"10.01", 1, 0x1001},  {"02.00", 1, 0x0200}, {"4d.ff", 1, 0x4DFF},  {"10.", 1, 0x1000},
                          {"10.1FF", 1, 0x10FF}, {"1.01", 0, 0x7777},  {"100.01", 0, 0x7777}, {"G0.01", 0, 0x7777},
                          {"10.G1", 0, 0x7777},  {"", 0, 0x7777}};
    for (const Case& c : cases)
    {
        Qn_TSAP read(static_cast<unsigned short>(0x7777));
        EXPECT_EQ(read.InitializeFromString(c.text), c.accepted) << c.text;
        EXPECT_EQ(static_cast<unsigned short>(read), c.value) << c.text;
    }
}

TEST(EthernetAddressTest, DataBlockTextsAndRanges)
{
    struct Case
    {
        const char* text;
        int accepted;
        LONG number;
        LONG offset;
    };
    // Case and a trailing blank do not matter. Numbers too large are limited, not refused: block
    // 70000 becomes 65535 and offset 99999999 becomes 0xFFFFFF. After a refusal both parts are -1.
    const Case cases[] = {{"db1.dbb10 ", 1, 1, 10},           {"DB70000.DBB5", 1, 65535, 5}, {"DB1.DBB", 0, -1, -1},
                          {"DB1.DBX10", 0, -1, -1},           {"VB10.DBB10", 0, -1, -1},     {"DB.DBB10", 0, -1, -1},
                          {"DB2.DBB99999999", 1, 2, 0xFFFFFF}};
    for (const Case& c : cases)
    {
        EX_ExtendedAddress address;
        // Starts in another area than V, so it shows whether the call has touched the address.
        address.m_Address.m_eArea = AREA_M;
        EXPECT_EQ(address.ValidateAsDataBlockAddress(c.text), c.accepted) << c.text;
        EXPECT_EQ(address.m_nDataBlockNumber, c.number) << c.text;
        EXPECT_EQ(address.m_nDataBlockOffset, c.offset) << c.text;
        // A refused text leaves the address as it was; a taken one is VB0 with the block.
        EXPECT_EQ(address.m_Address.m_eArea, c.accepted != 0 ? AREA_V : AREA_M) << c.text;
        EXPECT_EQ(address.IsDataBlockAddr(), c.accepted) << c.text;
    }

    EX_ExtendedAddress block;
    ASSERT_EQ(block.ValidateAsDataBlockAddress("DB1.DBB10"), 1);
    EXPECT_EQ(block.Render(), CString("DB1.DBB10"));
    // The end of a range of 4 bytes from byte 10 is 10 + 4 - 1 = 13. The call after it takes an
    // offset and not a length, so it reaches the same byte with 3.
    EXPECT_EQ(block.RenderEnd(4), CString("DB1.DBB13"));
    EXPECT_EQ(block.GenerateStringForEndingAddressWithOffset(3), CString("DB1.DBB13"));
    block.m_nDataBlockNumber = 0;
    // Block number 0 still counts as a data block. Code that tests the number for zero would take
    // this address for a plain one.
    EXPECT_EQ(block.IsDataBlockAddr(), 1);

    EX_ExtendedAddress plain;
    plain.m_Address.m_eArea = AREA_I;
    plain.m_Address.m_ulOffset = 3;
    EXPECT_EQ(plain.IsDataBlockAddr(), 0);
    EXPECT_EQ(plain.Render(), CString("IB3"));
    // Plain addresses use the same rule for the last byte: 3 + 16 - 1 = 18.
    EXPECT_EQ(plain.RenderEnd(16), CString("IB18"));
    EXPECT_TRUE(plain.GenerateStringForDataBlockAddress().IsEmpty());
}

TEST(EthernetTransferTest, MessageTextsBothWays)
{
    const EX_EMQ4PeerMessage read = DataBlockRead();
    EXPECT_EQ(read.GenerateMessageString(), CString("R=4,VB100,DB1.DBB10"));
    // The size is the length of the text plus 2. "R=4,VB100,DB1.DBB10" has 19 characters, which
    // gives 21.
    EXPECT_EQ(read.CalculateMessageSize(), 21);

    struct Case
    {
        const char* text;
        int accepted;
        const char* regenerated;
    };
    // The local side must be V memory. The remote side may be V, M, I, Q or a byte in a data
    // block, but S and DBX are refused. A null third column marks a refused row, for which the
    // starting text is expected.
    const Case cases[] = {
        {"W=2,VB0,MB5", 1, "W=2,VB0,MB5"}, {"r=8,vb20,ib3", 1, "R=8,VB20,IB3"},
        {"R=1,VB7,QB1", 1, "R=1,VB7,QB1"}, {"R=2,VB0,DB3.DBB7", 1, "R=2,VB0,DB3.DBB7"},
        {"X=2,VB0,MB5", 0, nullptr},       {"R=2,MB0,MB5", 0, nullptr},
        {"R=2,VB0", 0, nullptr},           {"R=2,VB0,SB5", 0, nullptr},
        {"R=2,VB0,DB3.DBX7", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        EX_EMQ4PeerMessage message = DataBlockRead();
        EXPECT_EQ(message.InitFromString(c.text), c.accepted) << c.text;
        // A refused text leaves the transfer as it was.
        EXPECT_EQ(message.GenerateMessageString(),
                  CString(c.regenerated != nullptr ? c.regenerated : "R=4,VB100,DB1.DBB10"))
            << c.text;
    }

    // A plain remote address read over a data block one drops the block.
    EX_EMQ4PeerMessage message = DataBlockRead();
    // The block parts are kept beside the plain address, so they have to be reset when a plain one
    // is read. Otherwise the transfer would still render as DB1.DBB10.
    ASSERT_EQ(message.InitFromString("R=2,VB0,VB7"), 1);
    EXPECT_EQ(message.m_RemoteAddress.IsDataBlockAddr(), 0);
    EXPECT_EQ(message.m_RemoteAddress.Render(), CString("VB7"));

    // Only V-memory local ranges form a transfer.
    message.m_LocalAddress.m_eArea = AREA_M;
    EXPECT_TRUE(message.GenerateMessageString().IsEmpty());
    // With no text the size formula still adds its 2, so a transfer that cannot be written is not
    // counted as 0 bytes.
    EXPECT_EQ(message.CalculateMessageSize(), 2);
    // The sample is taken again so the next check has a valid local area, and the direction alone
    // is what makes the text empty.
    message = DataBlockRead();
    message.m_nDirection = 2;
    EXPECT_TRUE(message.GenerateMessageString().IsEmpty());
}

TEST(EthernetConnectionTest, SizesFlagsAccessPointsAndRecords)
{
    EX_EMQ4Connection client;
    EXPECT_EQ(client.CalculateConnectionSize(), 3);
    EXPECT_EQ(client.AcceptAllConnectionRequests(), 1);
    client.m_PeerMessages.push_back(DataBlockRead());
    // An empty client takes 3 bytes, and its one transfer adds 21.
    EXPECT_EQ(client.CalculateConnectionSize(), 24);
    EX_EMQ4Connection server = client;
    server.m_bClient = 0;
    // The copy still holds the transfer, but a server adds nothing to the block whatever it holds.
    EXPECT_EQ(server.CalculateConnectionSize(), 0);
    server.m_PartnerAddress = Ip("10.0.0.9");
    // A server with no partner address accepts all requests, and naming a partner ends that.
    EXPECT_EQ(server.AcceptAllConnectionRequests(), 0);

    unsigned char flags = 0;
    CString comment;
    client.GenerateConnectionFlagByte(flags, comment);
    // 0x80 marks a connection in use, 0x02 is keep-alive and 0x01 is client, so a client with
    // keep-alive gives 0x83. The decoding below shows the same bits: 0x82 is a server with
    // keep-alive, and 0x00 returns 0 for a place not in use.
    EXPECT_EQ(flags, 0x83);
    EXPECT_EQ(comment, CString(EXString(14677)) + CString(EXString(14678)));
    server.m_bKeepAlive = 0;
    server.GenerateConnectionFlagByte(flags, comment);
    EXPECT_EQ(flags, 0x80);
    EX_EMQ4Connection decoded;
    EXPECT_EQ(decoded.DecodeConnectionFlagByte(0x00), 0);
    EXPECT_EQ(decoded.DecodeConnectionFlagByte(0x82), 1);
    EXPECT_EQ(decoded.m_bClient, 0);
    EXPECT_EQ(decoded.m_bKeepAlive, 1);

    struct Case
    {
        const char* text;
        int result;
        unsigned short held;
    };
    // A result of 0 does not mean that nothing changed. "01.00" and "FF.00" can be read and are
    // held although they are not accepted, while "X1.00" cannot be read and leaves the default
    // 0x1000.
    const Case cases[] = {{"03.01", 1, 0x0301}, {"10.00", 1, 0x1000}, {"02.05", 1, 0x0205},
                          {"01.00", 0, 0x0100}, {"FF.00", 0, 0xFF00}, {"X1.00", 0, 0x1000}};
    for (const Case& c : cases)
    {
        EX_EMQ4Connection connection;
        EXPECT_EQ(connection.SetRemoteTSAP(c.text), c.result) << c.text;
        EXPECT_EQ(static_cast<unsigned short>(connection.m_RemoteTSAP), c.held) << c.text;
    }

    // The record through the stream, and the version 0 record without the panel flag.
    server.m_bOperatorPanel = 1;
    server.m_RemoteTSAP = static_cast<unsigned short>(0x0301);
    CCompMemFile file;
    server.Store(file);
    file.SeekToBegin();
    EX_EMQ4Connection back;
    back.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_TRUE(back == server);

    CCompMemFile old;
    old.WriteByte(0);
    old.WriteByte(1);
    old.WriteWordString("Conn");
    old.WriteByte(1);
    old.WriteDWord(0);
    old.WriteDWord(0x0A000001);
    old.WriteWord(0x1001);
    old.WriteDWord(1);
    // A transfer of version 0: the remote address without the block's byte offset.
    old.WriteByte(0);
    old.WriteByte(1);
    old.WriteLong(2);
    old.WriteWordString("X");
    for (DWORD v : {0u, 2u, 16u, 4u})
        old.WriteDWord(v);
    // The last of these five values is the data block number, 7. The record has no byte offset
    // after it, so the offset must come back as -1.
    for (DWORD v : {0u, 2u, 16u, 0u, 7u})
        old.WriteDWord(v);
    old.SeekToBegin();
    // Set beforehand to show that reading a version 0 record clears the flag and does not leave an
    // old value in place.
    back.m_bOperatorPanel = 1;
    back.Retrieve(old);
    EXPECT_EQ(old.GetRemaining(), 0u);
    EXPECT_EQ(back.m_bOperatorPanel, 0);
    EXPECT_EQ(static_cast<unsigned long>(back.m_ServerAddress), 0x0A000001UL);
    // The connection already held a transfer from the record read before, so a count of 1 shows
    // that reading replaces the list.
    ASSERT_EQ(back.GetNumberPeerMessages(), 1);
    EXPECT_EQ(back.m_PeerMessages[0].m_RemoteAddress.m_nDataBlockNumber, 7);
    EXPECT_EQ(back.m_PeerMessages[0].m_RemoteAddress.m_nDataBlockOffset, -1);

    // A transfer count the record cannot hold, and a newer record version, are refused.
    CCompMemFile tooMany;
    client.Store(tooMany);
    std::vector<BYTE> bytes = Emq4Bytes(tooMany);
    // Adds up what comes before the transfer count: the version byte, a flag byte, the name with
    // its two-byte length, another flag byte, two addresses, the panel flag and the access point.
    const size_t countAt = 1 + 1 + 2 + client.m_strSymbolicName.GetLength() + 1 + 4 + 4 + 1 + 2;
    // The count takes four bytes, low byte first. Changing the highest one turns 1 into
    // 0x10000001, far more transfers than the record has data for.
    bytes[countAt + 3] = 0x10;
    CCompMemFile bad;
    bad.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    bad.SeekToBegin();
    EXPECT_EQ(Emq4StatusOf([&] { back.Retrieve(bad); }), SC_RECORD_VERSION_UNKNOWN);
    bytes[0] = 2;
    CCompMemFile newer;
    newer.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    newer.SeekToBegin();
    EXPECT_EQ(Emq4StatusOf([&] { back.Retrieve(newer); }), SC_RECORD_VERSION_UNKNOWN);
}

TEST(EthernetConfigTest, DefaultsSizesFlagWordAndLocalAccessPoints)
{
    EX_EMQ4WizardConfiguration config;
    EXPECT_EQ(config.GetConfigType(), 128);
    EXPECT_EQ(config.GetKeepAliveInterval(), 30);
    EXPECT_EQ(config.GetUseBOOTP(), 0);
    EXPECT_EQ(config.GenerateCRC(), 1);
    EXPECT_EQ(config.m_nConnectionType, 0);
    EXPECT_EQ(config.GetNumberConnections(), 0);
    EXPECT_EQ(static_cast<unsigned long>(config.m_IPAddress), 0UL);
    // This is the size without connections, and the sizes further down are this plus what the
    // connections add.
    EXPECT_EQ(config.CalculateConfigSize(), 159);
    config.SetStartingAddress(100);
    // The scratchpad is the last 27 bytes of the block: 100 + 159 - 27 = 232. It is computed from
    // the size, so it moves when a connection or transfer changes.
    EXPECT_EQ(config.GetScratchpadOffset(), 232);
    unsigned short flags = 0;
    CString text;
    config.GenerateCommonFlagByte(flags, text);
    EXPECT_EQ(flags, 0x0004);
    EXPECT_EQ(config.GetCommandBytePageID(), 614);

    struct FlagCase
    {
        int type;
        int bootp;
        int crc;
        unsigned short flags;
    };
    // The low bits hold 4 minus the connection type: type 1 gives 3, type 4 gives 0, and type 0
    // gives 4, which is bit 2. BOOTP adds 8. With the CRC off, the high byte is 0xAC. So type 4
    // with BOOTP and no CRC gives 0xAC08.
    const FlagCase flagCases[] = {
        {0, 0, 1, 0x0004}, {1, 0, 1, 0x0003}, {2, 1, 1, 0x000A}, {3, 0, 0, 0xAC01}, {4, 1, 0, 0xAC08}};
    for (const FlagCase& c : flagCases)
    {
        config.m_nConnectionType = c.type;
        config.SetUseBOOTP(c.bootp);
        config.SetGenerateCRC(c.crc);
        config.GenerateCommonFlagByte(flags, text);
        EXPECT_EQ(flags, c.flags) << c.type;
        // Decoded into a new configuration, so the fields cannot already hold the values of the
        // row.
        EX_EMQ4WizardConfiguration decoded;
        decoded.DecodeCommonFlagByte(c.flags);
        EXPECT_EQ(decoded.m_nConnectionType, c.type);
        EXPECT_EQ(decoded.GetUseBOOTP(), c.bootp);
        EXPECT_EQ(decoded.GenerateCRC(), c.crc);
    }
    // Bit 2 wins over the low bits.
    config.DecodeCommonFlagByte(0x0007);
    EXPECT_EQ(config.m_nConnectionType, 0);
    EXPECT_EQ(config.GetUseBOOTP(), 0);
    EXPECT_EQ(config.GenerateCRC(), 1);

    // Only a client connection adds to the block; the scratchpad moves with the size.
    EX_EMQ4WizardConfiguration sample = EthernetSample();
    // 159 plus 24 for the client: 3 bytes and its transfer of 21. The server adds none. The block
    // then ends at 100 + 183 - 1 = 282, and the scratchpad starts at 282 - 26 = 256.
    EXPECT_EQ(sample.CalculateConfigSize(), 183);
    EXPECT_EQ(sample.GetScratchpadOffset(), 256);
    EXPECT_EQ(sample.GetEndingAddressOffset(), 282);
    EXPECT_EQ(sample.GenerateDataTransferSBR(), 1);
    EXPECT_EQ(sample.OPConnectionExists(), 1);
    // For a client the first byte is 0x10 plus the index and the second is the module position. A
    // server for an operator panel has 0x02 as its first byte, so index 1 gives 0x0201, and the
    // client at index 2 gives 0x1201.
    EXPECT_EQ(sample.GenerateLocalTSAPString(0), CString("10.01"));
    EXPECT_EQ(sample.GenerateLocalTSAP(1), 0x0201);
    sample.m_Connections.push_back(EX_EMQ4Connection(1, 2));
    EXPECT_EQ(sample.GenerateLocalTSAP(2), 0x1201);
    sample.SetMoveToPosition(3);
    // With update type 2 the position the module moves to takes the place of the current one,
    // which changes the second byte from 1 to 3.
    sample.SetUpdateType(2);
    EXPECT_EQ(sample.GenerateLocalTSAP(1), 0x0203);
    sample.m_Connections.clear();
    // The transfer subroutine and the panel are derived from the connection list on each call, so
    // an empty list gives 0 for both.
    EXPECT_EQ(sample.GenerateDataTransferSBR(), 0);
    EXPECT_EQ(sample.OPConnectionExists(), 0);

    // The module's addresses: special memory by position, the channel bits in the scratchpad.
    EX_EMQ4WizardConfiguration placed = EthernetSample();
    const EX_EMQ4ModuleAddresses addresses(placed);
    EXPECT_EQ(addresses.m_GlobalState.m_ulOffset, 272u);
    EXPECT_EQ(addresses.m_GlobalState.m_eSize, OPSIZE_WORD);
    EXPECT_EQ(addresses.m_ModuleReady.m_ulOffset, 272u * 8 + 2);
    EXPECT_EQ(addresses.m_ChannelReady[7].m_ulOffset, (275u + 7) * 8 + 5);
    EXPECT_EQ(addresses.m_WorkSpace.m_ulOffset, 256u);
    EXPECT_EQ(addresses.m_WorkSpace.m_eSize, OPSIZE_DWORD);
    // Status bits in the scratchpad count from its start at byte 256. Channel 1's bit is bit 7 of
    // byte 267, and the bit checked next is in byte 282, the last of the block.
    EXPECT_EQ(addresses.m_ChannelCmdActive[1].m_ulOffset, (256u + 11) * 8 + 7);
    EXPECT_EQ(addresses.m_NotPresent.m_ulOffset, (256u + 26) * 8 + 3);
    EXPECT_EQ(addresses.m_NotPresent.m_eArea, AREA_V);
    EXPECT_EQ(addresses.m_CommandByte.m_ulOffset, 2u);
}

TEST(EthernetConfigTest, IPSettingChecks)
{
    struct Case
    {
        const char* ip;
        const char* mask;
        const char* gateway;
        int subnet;
        int gatewayValid;
    };
    const Case cases[] = {
        {"192.168.0.10", "255.255.255.0", "0.0.0.0", 1, 1},
        {"192.168.0.10", "255.255.0.0", "192.168.0.1", 0, 1},
        {"192.168.0.255", "255.255.255.0", "192.168.1.1", 0, 0},
        {"192.168.0.10", "255.255.255.255", "192.168.0.10", 0, 0},
        {"192.168.0.10", "255.255.0.255", "10.0.0.1", 0, 0},
        {"10.1.2.3", "255.255.0.0", "10.9.9.9", 1, 1},
        {"10.0.0.0", "255.255.0.0", "11.0.0.1", 0, 0},
        {"224.0.0.1", "255.255.255.0", "0.0.0.0", 0, 1},
    };
    for (const Case& c : cases)
    {
        EX_EMQ4WizardConfiguration config;
        config.m_IPAddress = Ip(c.ip);
        config.m_SubnetMask = Ip(c.mask);
        config.m_GatewayAddress = Ip(c.gateway);
        EXPECT_EQ(config.ValidateSubnetAgainstIPAddress(), c.subnet) << c.ip << " " << c.mask;
        EXPECT_EQ(config.ValidateGatewayAgainstIPAddress(), c.gatewayValid) << c.ip << " " << c.gateway;
    }

    EX_EMQ4WizardConfiguration config;
    config.m_IPAddress = Ip("192.168.0.10");
    config.m_SubnetMask = Ip("255.255.255.0");
    // Without a gateway a server must be in the module's own class network.
    EXPECT_EQ(config.ValidateServerAgainstIPAddress(Ip("192.168.0.99")), 1);
    EXPECT_EQ(config.ValidateServerAgainstIPAddress(Ip("192.168.7.99")), 0);
    EXPECT_EQ(config.ValidateServerAgainstIPAddress(Ip("10.0.0.1")), 0);
    EXPECT_EQ(config.ValidateAddressAgainstNetmask(Ip("192.168.3.3")), 1);
    EXPECT_EQ(config.ValidateAddressAgainstNetmask(Ip("224.0.0.1")), 0);

    struct RoleCase
    {
        const char* address;
        IPAddress::eADDRESS_TYPE type;
        int valid;
    };
    // No gateway is set while these rows run, so a partner in 192.168.1 fails. A gateway must not
    // be the module's own address, and broadcast, loopback and zero addresses are refused in the
    // roles tried here.
    const RoleCase roles[] = {
        {"192.168.0.20", IPAddress::PARTNER_ADDRESS, 1},  {"192.168.1.20", IPAddress::PARTNER_ADDRESS, 0},
        {"192.168.0.255", IPAddress::PARTNER_ADDRESS, 0}, {"192.168.0.10", IPAddress::GATEWAY_ADDRESS, 0},
        {"192.168.0.1", IPAddress::GATEWAY_ADDRESS, 1},   {"127.0.0.1", IPAddress::PARTNER_ADDRESS, 0},
        {"0.0.0.0", IPAddress::STATION_ADDRESS, 0},       {"255.255.255.255", IPAddress::PARTNER_ADDRESS, 0},
    };
    for (const RoleCase& r : roles)
        EXPECT_EQ(config.ValidateIPAddress(Ip(r.address), r.type), r.valid) << r.address << " " << r.type;
    // A partner of another class is reached through the gateway; its host part must be usable.
    config.m_GatewayAddress = Ip("192.168.0.1");
    config.m_SubnetMask = Ip("255.255.255.0");
    EXPECT_EQ(config.ValidateIPAddress(Ip("10.1.2.3"), IPAddress::PARTNER_ADDRESS), 1);
    EXPECT_EQ(config.ValidateIPAddress(Ip("10.0.0.0"), IPAddress::PARTNER_ADDRESS), 0);
}

TEST(EthernetConfigTest, ProjectStreamAndDescriptionParameter)
{
    EX_EMQ4WizardConfiguration config = EthernetSample();
    // Both fields are filled so that the checks after reading can tell a field that was not stored
    // from one that was empty anyway.
    config.m_strNewCtrlSbrName = "NEW_CTRL";
    config.m_nTransferTableOffset = 254;
    CCompMemFile file;
    config.Store(file);
    file.SeekToBegin();
    // Reading the byte and the type word leaves the position at 3, which is where Retrieve() has
    // to start.
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_EQ(file.ReadWord(), 128);
    EX_EMQ4WizardConfiguration read;
    ASSERT_EQ(read.Retrieve(file), 1);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(read.m_nKeepAliveInterval, 45);
    EXPECT_EQ(read.m_nConnectionType, 3);
    EXPECT_EQ(read.m_GatewayAddress, config.m_GatewayAddress);
    EXPECT_EQ(read.m_strCfgSbrName, CString("ETH1_CFG"));
    EXPECT_EQ(read.GetModulePosition(), 1);
    EXPECT_TRUE(read.m_Connections == config.m_Connections);
    // The new names and the transfer table offset are not stored.
    EXPECT_TRUE(read.m_strNewCtrlSbrName.IsEmpty());
    EXPECT_EQ(read.m_nTransferTableOffset, 0);

    // An Ethernet record of another version is refused.
    std::vector<BYTE> bytes = Emq4Bytes(file);
    EX_IMWizardConfiguration modulePart(WIZ_KIND_ETHERNET_MODULE);
    static_cast<PdWizardConfiguration&>(modulePart) = static_cast<const PdWizardConfiguration&>(config);
    CCompMemFile head;
    modulePart.Store(head);
    // The module part stored alone ends where the Ethernet record begins, so its length is the
    // offset of the version byte.
    const size_t versionAt = head.GetLength();
    bytes[versionAt] = 2;
    CCompMemFile newer;
    newer.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    newer.Seek(3, CFile::begin);
    EXPECT_EQ(Emq4StatusOf([&] { read.Retrieve(newer); }), SC_RECORD_VERSION_UNKNOWN);

    // The description parameter: the module part, then 16 bytes and the three names.
    EX_EMQ4WizardConfiguration named;
    named.m_strCtrlSbrName = "A";
    named.m_strXfrSbrName = "BC";
    EX_IMWizardConfiguration bare(WIZ_KIND_ETHERNET_MODULE);
    // The 16 fixed bytes plus names of 1, 2 and 0 characters make 19.
    EXPECT_EQ(named.GetDescriptionParamSize(), bare.GetDescriptionParamSize() + 19);

    CByteArray param;
    config.GetDescriptionParam(param);
    EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
    EX_EMQ4WizardConfiguration fromParam;
    // A connection is put in first to show that reading the parameter clears the list and does not
    // merely leave it alone.
    fromParam.m_Connections.push_back(EX_EMQ4Connection());
    ASSERT_EQ(fromParam.InitFromDescriptionParam(cursor), 1);
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    EXPECT_EQ(fromParam.m_nKeepAliveInterval, 45);
    EXPECT_EQ(fromParam.m_strXfrSbrName, CString("ETH1_XFR"));
    EXPECT_EQ(fromParam.GetModulePosition(), 1);
    // What the parameter does not carry has its default.
    EXPECT_EQ(fromParam.GetNumberConnections(), 0);
    EXPECT_EQ(static_cast<unsigned long>(fromParam.m_IPAddress), 0UL);

    // An Internet module's parameter is not read as an Ethernet module's, nor a wrong version.
    EX_EMQ4WizardConfiguration internet(WIZ_KIND_INTERNET_MODULE);
    internet.m_strCtrlSbrName = "INET";
    CByteArray other;
    internet.GetDescriptionParam(other);
    EX_DescriptionReader otherCursor(other.GetData(), other.GetData() + other.GetSize());
    EXPECT_EQ(fromParam.InitFromDescriptionParam(otherCursor), 0);
    EXPECT_EQ(otherCursor.GetPosition(), other.GetData());
    EXPECT_EQ(fromParam.GetConfigType(), 128);
    // Works back from the total size: without the 16 fixed bytes and the three names, what is left
    // is the module part, and the Ethernet version byte follows it.
    const int modulePartSize = config.GetDescriptionParamSize() - 16 - config.m_strCtrlSbrName.GetLength() -
                               config.m_strXfrSbrName.GetLength() - config.m_strCfgSbrName.GetLength();
    param[modulePartSize] = 7;
    EX_DescriptionReader wrongVersion(param.GetData(), param.GetData() + param.GetSize());
    EXPECT_EQ(fromParam.InitFromDescriptionParam(wrongVersion), 0);
    // A name longer than its field, or the parameter cut short, is refused.
    config.GetDescriptionParam(param);
    EX_DescriptionReader cut(param.GetData(), param.GetData() + param.GetSize() - 1);
    // A foreign type or version returns 0, but data that ends too early throws. Callers have to
    // handle both.
    EXPECT_EQ(Emq4StatusOf([&] { fromParam.InitFromDescriptionParam(cut); }), SC_RECORD_VERSION_UNKNOWN);
    config.m_strCfgSbrName = CString('N', 300);
    config.GetDescriptionParam(param);
    EX_DescriptionReader longName(param.GetData(), param.GetData() + param.GetSize());
    EXPECT_EQ(Emq4StatusOf([&] { fromParam.InitFromDescriptionParam(longName); }), SC_RECORD_VERSION_UNKNOWN);
}

TEST(EthernetConfigTest, OlderLayoutsOfBothForms)
{
    // The project stream before the module record: base form 0, then the whole layout.
    CCompMemFile old;
    old.WriteByte(0);
    old.WriteWord(128);
    old.WriteByte(0);
    old.WriteByte(0);
    old.WriteByte(3);
    // The two longs are the module position and the command byte, and the third is the keep-alive
    // interval, which is a long here.
    old.WriteLong(2);
    old.WriteLong(4);
    old.WriteLong(60);
    // The middle one of these three bytes switches the CRC off. The other two carry the BOOTP flag
    // and the connection type, which are both 1.
    old.WriteByte(1);
    old.WriteByte(0);
    old.WriteByte(1);
    old.WriteDWord(0x0A000001);
    old.WriteDWord(0xFF000000);
    old.WriteDWord(0);
    // The last of the four values is the starting offset, 500. The start is stored here as a full
    // address.
    for (DWORD v : {0u, 2u, 16u, 500u})
        old.WriteDWord(v);
    old.WriteWordString("C");
    old.WriteWordString("X");
    old.WriteWordString("F");
    old.WriteWordString("SYM");
    old.WriteDWord(0);
    old.Seek(3, CFile::begin);
    EX_EMQ4WizardConfiguration read;
    ASSERT_EQ(read.Retrieve(old), 1);
    EXPECT_EQ(old.GetRemaining(), 0u);
    EXPECT_EQ(read.GetModulePosition(), 2);
    EXPECT_EQ(read.GetCommandByte(), 4);
    EXPECT_EQ(read.m_nKeepAliveInterval, 60);
    EXPECT_EQ(read.m_nConnectionType, 1);
    EXPECT_EQ(read.GenerateCRC(), 0);
    EXPECT_EQ(read.GetUseBOOTP(), 1);
    EXPECT_EQ(read.GetStartingAddressOffset(), 500u);
    EXPECT_EQ(read.GetSymTableName(), CString("SYM"));
    EXPECT_EQ(read.m_strCfgSbrName, CString("F"));

    // Another base form than 0 or 5 is refused.
    CCompMemFile other;
    // In this stream the first byte is the base form itself. There is no type word in front, so
    // the reading starts at the beginning.
    other.WriteByte(3);
    other.WriteByte(0);
    other.SeekToBegin();
    EXPECT_EQ(Emq4StatusOf([&] { read.Retrieve(other); }), SC_RECORD_VERSION_UNKNOWN);

    // The older description parameter: type, 0, minor version, position, command byte,
    // keep-alive, four names and the starting offset.
    std::vector<BYTE> param = {128, 0, 0, 3, 5, 2, 20, 0};
    for (const char* text : {"CT", "XF", "", "SY"})
    {
        const auto n = static_cast<BYTE>(std::char_traits<char>::length(text));
        // A four-byte length comes before the characters. The empty third name writes its length
        // and nothing else, and it has to be there or the names after it would shift.
        param.insert(param.end(), {n, 0, 0, 0});
        param.insert(param.end(), text, text + n);
    }
    // Low byte first this is 0x012C, or 300. The area is not stored, and the address must come out
    // in V memory.
    param.insert(param.end(), {0x2C, 0x01});
    EX_DescriptionReader cursor(param.data(), param.data() + param.size());
    EX_EMQ4WizardConfiguration fromParam;
    ASSERT_EQ(fromParam.InitFromDescriptionParam(cursor), 1);
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    EXPECT_EQ(fromParam.GetModulePosition(), 5);
    EXPECT_EQ(fromParam.GetCommandByte(), 2);
    EXPECT_EQ(fromParam.m_nKeepAliveInterval, 20);
    EXPECT_EQ(fromParam.m_strXfrSbrName, CString("XF"));
    EXPECT_EQ(fromParam.GetStartingAddressOffset(), 300u);
    EXPECT_EQ(fromParam.GetStartingAddress().m_eArea, AREA_V);
    // The byte after the type must be 0 in this layout. Another value returns 0 and leaves the
    // reader where it was.
    param[2] = 1;
    EX_DescriptionReader flagged(param.data(), param.data() + param.size());
    EXPECT_EQ(fromParam.InitFromDescriptionParam(flagged), 0);
    EXPECT_EQ(flagged.GetPosition(), param.data());
}

// The list is the project tree's wizards folder: thirteen folders in their order, each stored
// configuration (with its page node) in the folder of its kind. A deleted or replaced
// configuration leaves its folder, and a list read back shows its configurations again.
TEST(EthernetConfigTest, ListFoldersHoldTheStoredConfigurations)
{
    PdWizardConfigList list;
    // The order is that of the folders and not of the numbers, so an index must come from
    // GetWizardFolderIndex() and not be worked out from the kind.
    const Pd_IDType kinds[] = {7000, 7011, 7002, 7001, 7003, 7010, 7004, 7012, 7005, 7006, 7007, 7008, 7009};
    ASSERT_EQ(list.GetNodeCnt(), PdWizardConfigList::WizardFolderCount);
    for (int i = 0; i < PdWizardConfigList::WizardFolderCount; ++i)
    {
        PdFolder* pFolder = list.GetWizardFolder(i);
        ASSERT_NE(pFolder, nullptr);
        EXPECT_EQ(list.GetNodeAt(i), pFolder->GetHandle()) << i;
        EXPECT_EQ(pFolder->GetIDType(), kinds[i]) << i;
        EXPECT_EQ(pFolder->GetIDOffset(), 0xFFFF) << i;
        EXPECT_EQ(pFolder->GetNodeCnt(), 0) << i;
        EXPECT_FALSE(CString(pFolder->GetName()).IsEmpty()) << i;
    }
    // These references stay in use while configurations are stored and removed below, which relies
    // on the list keeping its folders in place.
    PdFolder& ethernet = *list.GetWizardFolder(PdWizardConfigList::GetWizardFolderIndex(WIZ_KIND_ETHERNET_MODULE));
    PdFolder& pid = *list.GetWizardFolder(PdWizardConfigList::GetWizardFolderIndex(WIZ_KIND_PID));
    EXPECT_EQ(ethernet.GetIDType(), 7003);
    EXPECT_EQ(pid.GetIDType(), 7005);
    // Kinds without a folder give -1, which has to be checked before the value is used as an
    // index.
    EXPECT_EQ(PdWizardConfigList::GetWizardFolderIndex(WIZ_KIND_NONE), -1);
    EXPECT_EQ(PdWizardConfigList::GetWizardFolderIndex(WIZ_KIND_UNKNOWN), -1);

    EX_EMQ4WizardConfiguration first = EthernetSample();
    EX_EMQ4WizardConfiguration second = EthernetSample();
    second.SetModulePosition(4);
    second.SetConfigurationName("Line 4 Ethernet");
    EXPIDWizardConfiguration loop;
    loop.SetLoopNumber(2);
    // Stored in mixed order, so an index in the list differs from an index in a folder: the second
    // Ethernet module is entry 2 of the list but node 1 of its folder.
    list.StoreConfig(&first, 0);
    list.StoreConfig(&loop, 0);
    list.StoreConfig(&second, 0);
    ASSERT_EQ(ethernet.GetNodeCnt(), 2);
    ASSERT_EQ(pid.GetNodeCnt(), 1);
    EXPECT_EQ(ethernet.GetNodeAt(0), list.GetAt(0)->GetHandle());
    EXPECT_EQ(ethernet.GetNodeAt(1), list.GetAt(2)->GetHandle());
    EXPECT_EQ(pid.GetNodeAt(0), list.GetAt(1)->GetHandle());
    EXPECT_EQ(list.GetAt(2)->GetIDType(), 7003);
    // The offset tells nodes of one kind apart. It is the module position here and the loop number
    // for the PID loop.
    EXPECT_EQ(list.GetAt(2)->GetIDOffset(), 4);
    EXPECT_EQ(list.GetAt(1)->GetIDOffset(), 2);

    // Stored again: updated in place, one node with its page nodes built once.
    const int pages = list.GetAt(0)->GetNodeCnt();
    EXPECT_GE(pages, 1);
    first.SetConfigurationName("Line 3 renamed");
    list.StoreConfig(&first, 1);
    ASSERT_EQ(ethernet.GetNodeCnt(), 2);
    EXPECT_EQ(list.GetAt(0)->GetNodeCnt(), pages);
    // Find() must give 0, so the node's name begins with the configuration's name. More text may
    // follow it.
    EXPECT_TRUE(CString(list.GetAt(0)->GetName()).Find("Line 3 renamed") == 0)
        << CString(list.GetAt(0)->GetName()).GetString();

    // Deleted through its update type, and removed by index.
    EX_EMQ4WizardConfiguration gone = second;
    // Storing a configuration with update type 1 removes the matching entry and adds none. The
    // match here is the module at position 4, so the list goes from three entries to two.
    gone.SetUpdateType(1);
    list.StoreConfig(&gone, 0);
    ASSERT_EQ(list.GetSize(), 2);
    ASSERT_EQ(ethernet.GetNodeCnt(), 1);
    EXPECT_EQ(ethernet.GetNodeAt(0), list.GetAt(0)->GetHandle());
    // After the deletion the loop is still entry 1, and removing it by index has to take its node
    // out of the folder too.
    list.RemoveAt(1);
    EXPECT_EQ(pid.GetNodeCnt(), 0);

    // Read back: the configuration is in its folder again, the others stay empty.
    list.StoreConfig(&loop, 0);
    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();
    PdWizardConfigList read;
    read.Retrieve(file);
    ASSERT_EQ(read.GetSize(), 2);
    int listed = 0;
    for (int i = 0; i < PdWizardConfigList::WizardFolderCount; ++i)
        listed += read.GetWizardFolder(i)->GetNodeCnt();
    // The sum over the folders is 2. With one node found in each of the two folders checked next,
    // the others must be empty.
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(read.GetWizardFolder(PdWizardConfigList::GetWizardFolderIndex(WIZ_KIND_ETHERNET_MODULE))->GetNodeAt(0),
              read.GetAt(0)->GetHandle());
    EXPECT_EQ(read.GetWizardFolder(PdWizardConfigList::GetWizardFolderIndex(WIZ_KIND_PID))->GetNodeAt(0),
              read.GetAt(1)->GetHandle());
    // Empty() takes out the configurations but not the folders, so the list can be filled again
    // without building them anew.
    read.Empty();
    EXPECT_EQ(read.GetNodeCnt(), PdWizardConfigList::WizardFolderCount);
    for (int i = 0; i < PdWizardConfigList::WizardFolderCount; ++i)
        EXPECT_EQ(read.GetWizardFolder(i)->GetNodeCnt(), 0) << i;
}

TEST(EthernetConfigTest, ListTreeNamesAndComponents)
{
    PdWizardConfigList list;
    EX_EMQ4WizardConfiguration config = EthernetSample();
    // Without a name the list makes one up from a string resource and the module position.
    config.SetConfigurationName("");
    list.StoreConfig(&config, 0);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0)->GetClsId(), g_exEMQ4WizardConfigurationID);
    CString expected;
    expected.Format(static_cast<LPCSTR>(EXString(15593)), 1);
    EXPECT_EQ(list.GetNameForConfigAt(0), expected);
    // A second module at another position: its own default name, its own place.
    EX_EMQ4WizardConfiguration second = EthernetSample();
    second.SetConfigurationName("");
    second.SetModulePosition(2);
    list.StoreConfig(&second, 0);
    ASSERT_EQ(list.GetSize(), 2);
    CString secondName;
    secondName.Format(static_cast<LPCSTR>(EXString(15593)), 2);
    EXPECT_EQ(list.GetNameForConfigAt(1), secondName);

    CCompMemFile file;
    list.Store(file);
    PdWizardConfigList reopened;
    // Storing leaves the position behind the written data, so it has to be rewound before reading.
    file.SeekToBegin();
    reopened.Retrieve(file);
    ASSERT_EQ(reopened.GetSize(), 2);
    auto* pBack = static_cast<EX_EMQ4WizardConfiguration*>(reopened.GetAt(0)->QueryBase(g_exEMQ4WizardConfigurationID));
    // The pointer belongs to the list that was read back, so the checks below also cover names and
    // pages of a configuration that came from a stream.
    ASSERT_NE(pBack, nullptr);
    EXPECT_TRUE(pBack->m_Connections == config.m_Connections);
    // The first index is the connection and the second is the transfer in it. A transfer cannot be
    // named without its connection.
    EXPECT_EQ(pBack->GetItemName(WIZ_ITEMS_CONNECTION_TRANSFERS, 0, 0), CString("Xfr0_0_0"));
    EXPECT_EQ(pBack->GetItemKind(WIZ_ITEMS_CONNECTIONS, -1, 1), 0);

    CString title = pBack->GetWizardTitle(0, 1);
    EXPECT_EQ(title, CString(EXString(4820)) + " (" + expected + ")");

    CStringArray components;
    pBack->GetProjectComponentsStrings(components);
    // The data page, the control subroutine, the transfer subroutine and the symbol table.
    ASSERT_EQ(components.GetSize(), 4);
    // Turning the CRC off brings in the configuration subroutine. It takes index 2, so entries
    // after it move up by one.
    pBack->SetGenerateCRC(0);
    // Cleared first, so the count of 5 belongs to the second call alone.
    components.RemoveAll();
    pBack->GetProjectComponentsStrings(components);
    ASSERT_EQ(components.GetSize(), 5);
    CString cfg;
    cfg.Format(static_cast<LPCSTR>(EXString(10016)), "ETH1_CFG");
    EXPECT_EQ(components[2], cfg);

    // The folder and its pages: memory, command byte, connections, address and CRC.
    pBack->AddTreeNodesForConfig();
    EXPECT_EQ(pBack->GetIDType(), 7003);
    EXPECT_EQ(pBack->GetNodeType(), 65);
    EXPECT_EQ(pBack->GetIDOffset(), 1);
    ASSERT_EQ(pBack->GetNodeCnt(), 5);
    const PdNode* pMemory = pBack->GetNode(pBack->GetNodeAt(0));
    CString memory;
    // The page shows the whole block, from 100 to 100 + 183 - 1 = 282. The cast is needed because
    // a printf-style argument must be a plain pointer and not a string object.
    memory.Format("%s (VB100 - VB282)", static_cast<LPCSTR>(EXString(19003)));
    EXPECT_EQ(CString(pMemory->GetName()), memory);
    EXPECT_EQ(pMemory->GetIDOffset(), 500);
    EXPECT_EQ(pMemory->GetHelp(), 0x2BF87u);
    const PdNode* pConnections = pBack->GetNode(pBack->GetNodeAt(2));
    EXPECT_EQ(pConnections->GetIDOffset(), 614);
    // The help number of this page is its page number plus 0x20000.
    EXPECT_EQ(pConnections->GetHelp(), 614u + 0x20000);
    const PdNode* pAddress = pBack->GetNode(pBack->GetNodeAt(3));
    EXPECT_NE(CString(pAddress->GetName()).Find("192.168.0.10"), -1);
    // Built again, the pages are replaced, not added.
    pBack->AddTreeNodesForConfig();
    EXPECT_EQ(pBack->GetNodeCnt(), 5);
}

} // namespace
