// Tests of the modem module configuration: the text forms of phone numbers and peer
// transfers, the configuration's defaults, counts, sizes and feature byte, both stored forms
// with their older layouts, and the module's addresses.
#include <afx/CDumpContext.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>
#include <afx/CFile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Parses the text and then sets the symbol name, which the slash-separated text does not carry.
// EXPECT is used rather than ASSERT because ASSERT needs a function that returns void. A refused
// text is therefore reported with its content, and the entry still goes back to the caller.
EXPagingPhoneNumber Number(const char* text, const char* symbol)
{
    EXPagingPhoneNumber number;
    EXPECT_EQ(number.InitFromString(text), 1) << text;
    number.m_strSymbolName = symbol;
    return number;
}

TEST(ModemRecordTest, PhoneNumberTextsAndSymbols)
{
    EXPagingPhoneNumber number;
    number.m_strPhoneNumber = "2468";
    number.m_nProtocol = 0;
    // The text has six fields split by slashes: number, pager identifier, password, protocol,
    // standard and format. A protocol of 0 is written as an empty field, so only the standard, 9,
    // appears after the number.
    EXPECT_EQ(number.GenerateDBString(), CString("2468////9/"));

    struct Case
    {
        const char* text;
        int accepted;
        const char* phone;
        const char* pager;
        const char* password;
        LONG protocol;
        LONG standard;
        LONG category;
    };
    // The second and first rows differ in one point: an empty protocol field reads as 0, while a
    // text that ends before that field leaves the protocol at 1. Refusal does not roll back. The
    // seven-field row returns 0 but keeps 555, 1, 2, 3 and 4, and the row with protocol -1 keeps
    // the number and password read before it.
    const Case cases[] = {
        {"2468", 1, "2468", "", "", 1, 9, 3},
        {"2468////9/", 1, "2468", "", "", 0, 9, 2},
        {" 555 / 77 /pw/6/3/8N1", 1, "555", "77", "pw", 6, 3, 4},
        {"555/1/2/3/4/5/6", 0, "555", "1", "2", 3, 4, 3},
        {"/77", 0, "", "", "", 1, 9, 3},
        {"555//x/-1", 0, "555", "", "x", 1, 9, 3},
    };
    for (const Case& c : cases)
    {
        // A new entry for each row, so a value the text does not set shows the constructor's
        // default and not a leftover from the row before.
        EXPagingPhoneNumber read;
        EXPECT_EQ(read.InitFromString(c.text), c.accepted) << c.text;
        EXPECT_EQ(read.m_strPhoneNumber, CString(c.phone)) << c.text;
        EXPECT_EQ(read.m_strPagerID, CString(c.pager)) << c.text;
        EXPECT_EQ(read.m_strPassword, CString(c.password)) << c.text;
        EXPECT_EQ(read.m_nProtocol, c.protocol) << c.text;
        EXPECT_EQ(read.m_nModemStandard, c.standard) << c.text;
        EXPECT_EQ(read.m_nCategory, c.category) << c.text;
    }
    // Written and read again, an entry keeps its fields.
    EXPagingPhoneNumber full = Number(" 555 / 77 /pw/6/3/8N1", "Pump");
    // The blanks around 555 and 77 are trimmed on the first read, so the comparison is between two
    // generated texts and not with the literal.
    EXPagingPhoneNumber again;
    ASSERT_EQ(again.InitFromString(full.GenerateDBString()), 1);
    EXPECT_EQ(again.GenerateDBString(), full.GenerateDBString());
    EXPECT_EQ(full.GenerateUniqueIDWithSymbol(), CString("555/77 (Pump)"));
    // Equal by number and pager identifier only.
    again.m_strDescription = "other";
    // The two entries also differ in symbol name, since "Pump" was set on one of them after
    // parsing. Code that needs to tell such entries apart cannot rely on this operator.
    EXPECT_TRUE(again == full);

    // A name is cut at the first '#' and trimmed, so "Plant #2 alarm" gives "Plant". Inner blanks
    // become underscores, and the result stops at 19 characters: "Main_pump_station_" is 18, which
    // leaves room for just the "o" of "outlet".
    EXPECT_EQ(EXPagingPhoneNumber::SymbolNameOf("Plant #2 alarm"), CString("Plant"));
    EXPECT_EQ(EXPagingPhoneNumber::SymbolNameOf("Main pump station outlet"), CString("Main_pump_station_o"));
    EXPECT_EQ(EXPagingPhoneNumber::SymbolNameOf(" Night shift "), CString("Night_shift"));
}

TEST(ModemRecordTest, PeerTransferTexts)
{
    struct Case
    {
        const char* text;
        int accepted;
        LONG kind;
        LONG readWords, readLocal, readRemote;
        LONG writeWords, writeLocal, writeRemote;
    };
    // The kind is 0 for a read, 1 for a write and 2 for both, whichever block comes first. It
    // follows from which of R= and W= the text holds, even if the text is then refused: "R=5,VW0"
    // leaves 0, and "HELLO", with neither, leaves 2. A block that is absent from an accepted text
    // stays at 1 word and offsets 0.
    const Case cases[] = {
        {"R=5,VW0,VW10 W=2,VW20,VW30", 1, 2, 5, 0, 10, 2, 20, 30},
        {"W=2,VW20,VW30 R=5,VW0,VW10", 1, 2, 5, 0, 10, 2, 20, 30},
        {"r=7,vw4,vw8", 1, 0, 7, 4, 8, 1, 0, 0},
        {"W=3,VW6,VW9", 1, 1, 1, 0, 0, 3, 6, 9},
        {"X R=5,VW0,VW10", 0, 0, 1, 0, 0, 1, 0, 0},
        {"W=1,VW0,VW2 X R=5,VW4,VW6", 0, 2, 1, 0, 0, 1, 0, 0},
        {"R=5,VW0", 0, 0, 1, 0, 0, 1, 0, 0},
        {"R=5,VB0,VW10", 0, 0, 1, 0, 0, 1, 0, 0},
        {"HELLO", 0, 2, 1, 0, 0, 1, 0, 0},
        // The read part fails: the transfer is refused even though the write part reads.
        {"R=5,VW0,X W=2,VW20,VW30", 0, 2, 1, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPeerPagingMessage transfer;
        EXPECT_EQ(transfer.InitFromString(c.text), c.accepted) << c.text;
        EXPECT_EQ(transfer.m_nKind, c.kind) << c.text;
        // For a refused text just the result and the kind are pinned down. The block columns of
        // those rows are fillers and must not be taken as expected values.
        if (c.accepted == 0)
            continue;
        EXPECT_EQ(transfer.m_Read.m_nWords, c.readWords) << c.text;
        EXPECT_EQ(transfer.m_Read.m_nLocalOffset, c.readLocal) << c.text;
        EXPECT_EQ(transfer.m_Read.m_nRemoteOffset, c.readRemote) << c.text;
        EXPECT_EQ(transfer.m_Write.m_nWords, c.writeWords) << c.text;
        EXPECT_EQ(transfer.m_Write.m_nLocalOffset, c.writeLocal) << c.text;
        EXPECT_EQ(transfer.m_Write.m_nRemoteOffset, c.writeRemote) << c.text;
    }
    // A refused block clears its flags.
    EXPeerDataMove move;
    // The block is read here without the transfer around it. The remote address is missing, so the
    // text is refused as a whole.
    EXPECT_EQ(move.InitFromString("R=5,VW0"), 0);
    EXPECT_EQ(move.m_bFlag1, 0);
    EXPECT_EQ(move.m_bFlag2, 0);

    EXPeerPagingMessage read;
    read.m_nKind = 0;
    read.m_Read.m_nWords = 10;
    read.m_Read.m_nLocalOffset = 100;
    read.m_Read.m_nRemoteOffset = 200;
    // Kind 0 writes the read block alone, and a block's text ends with a blank. Exact comparisons
    // and length calculations must count that blank.
    EXPECT_EQ(read.GenerateMessageString(), CString("R=10,VW100,VW200 "));
    CString first, last;
    read.m_Read.GetLocalAddressStrings(first, last);
    EXPECT_EQ(first, CString("VW100"));
    // Offsets are in bytes and a word takes two, so the last of 10 words from VW100 starts at 100
    // + 9 * 2 = 118.
    EXPECT_EQ(last, CString("VW118"));
    EXPeerPagingMessage both;
    ASSERT_EQ(both.InitFromString("R=5,VW0,VW10 W=2,VW20,VW30"), 1);
    EXPECT_EQ(both.GenerateMessageString(), CString("R=5,VW0,VW10 W=2,VW20,VW30 "));
    EXPeerPagingMessage named(1, 2);
    CString name;
    // The expected name is built from the same string resource as the default name, so the check
    // does not depend on the wording of that resource.
    name.Format(static_cast<LPCSTR>(EXString(14258)), 1, 2);
    EXPECT_EQ(named.m_strName, name);
}

// The worked example of a module block: callback to 2468, one paging number of 12
// characters in its text form and one 5-character message.
EX_EMQ2WizardConfiguration ModemSample()
{
    // The sizes and addresses expected in the tests below are worked out from these values. A
    // longer text, another start or another command byte here changes those numbers too.
    EX_EMQ2WizardConfiguration config;
    config.SetConfigurationName("Pump station");
    config.SetStartingAddress(100);
    config.SetModulePosition(1);
    config.SetCommandByte(2);
    config.SetCallbackEnabled(1);
    config.m_CallbackNumbers.push_back(Number("2468", "Back"));
    config.SetPagingEnabled(1);
    EXPagingPhoneNumber pager = Number("555123", "Pager");
    // A standard of 0 is written as an empty field. With protocol 3 the text becomes
    // "555123///3//", which is 6 digits, 5 slashes and 1 digit: the 12 characters the size test
    // expects.
    pager.m_nModemStandard = 0;
    pager.m_nProtocol = 3;
    config.m_PagingNumbers.push_back(pager);
    config.m_MessageTexts.push_back("Alarm");
    config.m_MessageNames.push_back("Msg0");
    config.m_strInitSbrName = "MOD1_CTRL";
    config.m_strMessageSbrName = "MOD1_MSG";
    config.m_strPeerSbrName = "MOD1_XFR";
    return config;
}

// One configuration is followed from its defaults through Empty() to a full feature byte, and the
// sample is extended step by step. The order of the steps matters, because later checks build on
// the state left by earlier ones.
TEST(ModemConfigTest, DefaultsCountsSizesAndFeatures)
{
    EX_EMQ2WizardConfiguration config;
    EXPECT_EQ(config.GetConfigType(), 32);
    EXPECT_EQ(config.m_bBlindDialing, 1);
    EXPECT_EQ(config.GetAnswerRingNumber(), 1);
    EXPECT_EQ(config.GetCommandBytePageID(), 517);
    EXPECT_EQ(config.CalculateConfigSize(), 25);
    config.m_strInitSbrName = "KEEP";
    config.m_MessageTexts.push_back("x");
    // Empty() does not return to the constructor's state. Blind dialing goes to 0 although a new
    // configuration has 1, the messages are dropped and the subroutine names stay.
    config.Empty();
    EXPECT_EQ(config.m_bBlindDialing, 0);
    EXPECT_EQ(config.m_strInitSbrName, CString("KEEP"));
    EXPECT_EQ(config.GetCountAlphaPagingMessages(), 0);

    EX_EMQ2WizardConfiguration sample = ModemSample();
    // The sizes below rest on this length, so the test stops here if the text form changes.
    ASSERT_EQ(sample.m_PagingNumbers[0].GenerateDBString().GetLength(), 12);
    // A longest length is one more than the text: "2468" gives 5, the 12-character pager text
    // gives 13 and "Alarm" gives 6.
    EXPECT_EQ(sample.GetMaxCallbackLength(), 5);
    EXPECT_EQ(sample.GetMaxPageNumberLength(), 13);
    EXPECT_EQ(sample.GetMaxPageMessageLength(), 6);
    EXPECT_EQ(sample.CalculateConfigSize(), 55);
    // With callback to any number allowed, the listed numbers after the first no longer count. The
    // count is 1 and the length stays 5, although "1357911" would otherwise give 8.
    sample.m_bCallbackAnyNumber = 1;
    sample.m_CallbackNumbers.push_back(Number("13579", "B2"));
    sample.m_CallbackNumbers.push_back(Number("1357911", "B3"));
    EXPECT_EQ(sample.GetCountCallbackNumbers(), 1);
    EXPECT_EQ(sample.GetMaxCallbackLength(), 5);
    EXPeerPagingMessage transfer;
    ASSERT_EQ(transfer.InitFromString("R=5,VW0,VW10 W=2,VW20,VW30"), 1);
    sample.m_PeerTransfers.push_back(transfer);
    sample.m_PeerNumbers.push_back(Number("777/ /  /6", "Peer"));
    // Peer transfers and their numbers are counted together with the alphanumeric ones, so one of
    // each makes 2.
    EXPECT_EQ(sample.GetCountPagingMessages(), 2);
    EXPECT_EQ(sample.GetCountPagingNumbers(), 2);
    // The generated transfer text is now the longest message: 13 characters for the read block and
    // 14 for the write block, blanks included, plus one makes 28.
    EXPECT_EQ(sample.GetMaxPageMessageLength(), 28);

    BYTE feature = 0;
    CString text;
    config.GenerateFeatureByte(feature, text);
    // The byte is 0 because Empty() above switched blind dialing off. A newly constructed
    // configuration would not give this value. With no feature on, the description is a text of
    // its own.
    EXPECT_EQ(feature, 0);
    EXPECT_EQ(text, CString(EXString(12968)));
    config.m_nDialingType = 1;
    config.SetCallbackEnabled(1);
    config.SetPasswordEnabled(1);
    config.SetModbusEnabled(1);
    config.m_bBlindDialing = 1;
    config.GenerateFeatureByte(feature, text);
    // The five settings just switched on fill the five upper bits, 0x80 down to 0x08, which add up
    // to 0xF8.
    EXPECT_EQ(feature, 0xF8);
    // The first separator sits exactly where string 12964 would end, so that part opens the
    // description and the parts are joined by a comma and a blank.
    EXPECT_EQ(text.Find(", "), CString(EXString(12964)).GetLength());
    EX_EMQ2WizardConfiguration decoded;
    // 0x48 is 0x40 plus 0x08. Between them these two bits carry callback and blind dialing, and
    // the settings whose bits are clear come out as 0.
    decoded.DecodeFeatureByte(0x48);
    EXPECT_EQ(decoded.GetCallbackEnabled(), 1);
    EXPECT_EQ(decoded.m_bBlindDialing, 1);
    EXPECT_EQ(decoded.GetPasswordEnabled(), 0);
    EXPECT_EQ(decoded.m_nDialingType, 0);

    // The module's addresses: the command bit moves to bit 0; the last byte of the block.
    EX_EMQ2WizardConfiguration placed = ModemSample();
    const EX_EMQ2ModuleAddresses addresses(placed);
    // A bit address is the byte times 8 plus the bit, so command byte 2 with bit 0 gives 16.
    EXPECT_EQ(addresses.m_CommandBit.m_ulOffset, 16u);
    EXPECT_EQ(addresses.m_Addresses[0].m_ulOffset, 276u);
    EXPECT_EQ(addresses.m_Addresses[5].m_eSize, OPSIZE_DWORD);
    // The block starts at byte 100 and is 55 bytes long, so its last byte is 100 + 55 - 1 = 154.
    // The two bit addresses checked here are bits 1 and 0 of that byte.
    EXPECT_EQ(addresses.m_Addresses[6].m_ulOffset, 154u * 8 + 1);
    EXPECT_EQ(addresses.m_Addresses[7].m_ulOffset, 154u * 8);
}

TEST(ModemConfigTest, StoredFormsAndOlderLayouts)
{
    EX_EMQ2WizardConfiguration config = ModemSample();
    config.SetAnswerRingNumber(4);
    config.SetModbusAddress(17);
    config.m_nRecordByte = 9;
    config.m_strNewInitSbrName = "NEW";
    for (int v11 : {0, 1})
    {
        config.SetProgramV11Features(v11);
        CCompMemFile file;
        config.Store(file);
        // Store() writes three bytes ahead of the part that Retrieve() reads. The caller must step
        // over them first, or the read starts in the wrong place.
        file.Seek(3, CFile::begin);
        EX_EMQ2WizardConfiguration read;
        // These presets differ from both the stored values and the defaults. Without them a
        // Retrieve() that left the fields alone would still show 1 and 0 and pass.
        read.SetAnswerRingNumber(8);
        read.SetModbusAddress(5);
        ASSERT_EQ(read.Retrieve(file), 1);
        EXPECT_EQ(file.GetRemaining(), 0u);
        EXPECT_EQ(read.m_nRecordByte, 9);
        EXPECT_EQ(read.m_strPeerSbrName, CString("MOD1_XFR"));
        EXPECT_TRUE(read.m_strNewInitSbrName.IsEmpty());
        EXPECT_EQ(read.GetProgramV11Features(), v11);
        // Without the version 1.1 features the ring number and Modbus address reset.
        EXPECT_EQ(read.GetAnswerRingNumber(), v11 != 0 ? 4 : 1);
        EXPECT_EQ(read.GetModusAddress(), v11 != 0 ? 17 : 0);
        // Numbers, messages and the password are not in the stream.
        EXPECT_EQ(read.GetCountAlphaPagingPhoneNumbers(), 0);

        CByteArray param;
        config.GetDescriptionParam(param);
        EX_IMWizardConfiguration modulePart(WIZ_KIND_MODEM_MODULE);
        static_cast<PdWizardConfiguration&>(modulePart) = static_cast<const PdWizardConfiguration&>(config);
        // The modem part has 15 fixed bytes and the three names of 9, 8 and 8 characters. The
        // version 1.1 features add 8 bytes. The qualified call gives the size of the module part
        // alone, where the modem part begins.
        EXPECT_EQ(param.GetSize(),
                  config.EX_IMWizardConfiguration::GetDescriptionParamSize() + 15 + 9 + 8 + 8 + (v11 != 0 ? 8 : 0));
        EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
        EX_EMQ2WizardConfiguration fromParam;
        ASSERT_EQ(fromParam.InitFromDescriptionParam(cursor), 1);
        EXPECT_EQ(cursor.GetRemaining(), 0u);
        EXPECT_EQ(fromParam.m_strMessageSbrName, CString("MOD1_MSG"));
        EXPECT_EQ(fromParam.GetAnswerRingNumber(), v11 != 0 ? 4 : 1);
        // The major version is what tells the two layouts apart on reading: 2 with the version 1.1
        // features and 1 without them.
        EXPECT_EQ(fromParam.GetVersion().m_byMajor, v11 != 0 ? 2 : 1);
    }

    // A format above 2 is refused in both forms.
    CCompMemFile file;
    config.Store(file);
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    EX_IMWizardConfiguration modulePart(WIZ_KIND_MODEM_MODULE);
    static_cast<PdWizardConfiguration&>(modulePart) = static_cast<const PdWizardConfiguration&>(config);
    CCompMemFile head;
    modulePart.Store(head);
    // The module part is stored on its own to learn its length, which is also the offset of the
    // modem record's format byte. Copying the base part first keeps texts such as the
    // configuration name equally long in both streams.
    bytes[head.GetLength()] = 3;
    CCompMemFile later;
    later.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    later.Seek(3, CFile::begin);
    EX_EMQ2WizardConfiguration read;
    long status = 0;
    try
    {
        read.Retrieve(later);
    }
    catch (const CStatusException& e)
    {
        status = e.GetStatusCode();
    }
    EXPECT_EQ(status, SC_RECORD_VERSION_UNKNOWN);
    CByteArray param;
    config.GetDescriptionParam(param);
    param[config.EX_IMWizardConfiguration::GetDescriptionParamSize()] = 3;
    EX_DescriptionReader laterCursor(param.GetData(), param.GetData() + param.GetSize());
    // The two forms refuse differently. The stream throws a status, while the parameter returns 0
    // and leaves the reader at its start, so the caller can still try another reading.
    EXPECT_EQ(read.InitFromDescriptionParam(laterCursor), 0);
    EXPECT_EQ(laterCursor.GetPosition(), param.GetData());

    // The older stream behind base form 0.
    CCompMemFile old;
    old.WriteByte(0);
    old.WriteByte(0);
    old.WriteByte(1);
    old.WriteByte(2);
    // The two longs are the module position and the command byte, and the byte after them is the
    // record byte. The values differ from one another, so a field read out of order would show.
    old.WriteLong(3);
    old.WriteLong(4);
    old.WriteByte(6);
    for (const char* name : {"INIT", "MSG", "XFR", "MOD3_SYM"})
        old.WriteWordString(name);
    // The word is the starting offset. The two short texts after it have no check of their own,
    // but they must be consumed for the remaining count to be 0.
    old.WriteWord(640);
    old.WriteByteString("a");
    old.WriteByteString("b");
    old.SeekToBegin();
    EX_EMQ2WizardConfiguration fromOld;
    ASSERT_EQ(fromOld.Retrieve(old), 1);
    EXPECT_EQ(old.GetRemaining(), 0u);
    EXPECT_EQ(fromOld.GetModulePosition(), 3);
    EXPECT_EQ(fromOld.GetCommandByte(), 4);
    EXPECT_EQ(fromOld.m_nRecordByte, 6);
    EXPECT_EQ(fromOld.GetSymTableName(), CString("MOD3_SYM"));
    EXPECT_EQ(fromOld.GetStartingAddressOffset(), 640u);

    // The older parameter.
    std::vector<BYTE> older = {32, 0, 0, 7, 0, 2, 3, 5};
    for (const char* name : {"I", "M", "X", "S"})
    {
        // A name is stored as a four-byte length, low byte first, followed by its characters
        // without a terminator.
        older.insert(older.end(), {1, 0, 0, 0});
        older.push_back(static_cast<BYTE>(name[0]));
    }
    // Low byte first, 0x2C and 0x01 make 0x012C, a starting offset of 300.
    older.insert(older.end(), {0x2C, 0x01});
    EX_DescriptionReader olderCursor(older.data(), older.data() + older.size());
    EX_EMQ2WizardConfiguration fromOlder;
    ASSERT_EQ(fromOlder.InitFromDescriptionParam(olderCursor), 1);
    EXPECT_EQ(olderCursor.GetRemaining(), 0u);
    EXPECT_EQ(fromOlder.GetModulePosition(), 2);
    EXPECT_EQ(fromOlder.GetCommandByte(), 3);
    EXPECT_EQ(fromOlder.m_nRecordByte, 5);
    EXPECT_EQ(fromOlder.GetVersion().m_byMinor, 7);
    EXPECT_EQ(fromOlder.GetStartingAddressOffset(), 300u);
    // The third byte has to be 0 for this older layout. With 1 there the same data is refused.
    older[2] = 1;
    EX_DescriptionReader flagged(older.data(), older.data() + older.size());
    EXPECT_EQ(fromOlder.InitFromDescriptionParam(flagged), 0);
}

TEST(ModemConfigTest, ListNamesTreeAndDump)
{
    PdWizardConfigList list;
    EX_EMQ2WizardConfiguration config = ModemSample();
    // With no name of its own, a configuration is listed under a default text that contains its
    // module position, here 1.
    config.SetConfigurationName("");
    config.m_strPassword = "secret12";
    config.SetPasswordEnabled(1);
    list.StoreConfig(&config, 0);
    ASSERT_EQ(list.GetSize(), 1);
    CString expected;
    expected.Format(static_cast<LPCSTR>(EXString(15599)), 1);
    EXPECT_EQ(list.GetNameForConfigAt(0), expected);
    auto* pModem = static_cast<EX_EMQ2WizardConfiguration*>(list.GetAt(0)->QueryBase(g_exEMQ2WizardConfigurationID));
    // The pointer is used in the rest of the test, so a failed query has to end it here.
    ASSERT_NE(pModem, nullptr);
    // The -1 stands where an item's owner would be given. These lists belong to the configuration
    // itself, whereas a connection's transfers are asked for with the connection's index.
    EXPECT_EQ(pModem->GetItemName(WIZ_ITEMS_ALPHA_PAGING_PHONE_NUMBERS, -1, 0), CString("Pager"));
    EXPECT_EQ(pModem->GetItemName(WIZ_ITEMS_ALPHA_PAGING_MESSAGES, -1, 0), CString("Msg0"));
    EXPECT_EQ(pModem->GetPOUName(WIZ_NAMES_CURRENT, WIZ_POU_MOD_CTRL), CString("MOD1_CTRL"));
    // A new name goes into a field of its own beside the current one, so a rename can be prepared
    // while the old name is still known.
    pModem->SetPOUName(WIZ_NAMES_NEW, WIZ_POU_MOD_MSG, "MOD4_MSG");
    EXPECT_EQ(pModem->m_strNewMessageSbrName, CString("MOD4_MSG"));

    CStringArray components;
    pModem->GetProjectComponentsStrings(components);
    // Data page, init and messaging subroutines, symbol table.
    EXPECT_EQ(components.GetSize(), 4);

    pModem->AddTreeNodesForConfig();
    ASSERT_EQ(pModem->GetNodeCnt(), 6);
    const int pages[] = {500, 517, 515, 510, 496, 512};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pModem->GetNode(pModem->GetNodeAt(i))->GetIDOffset(), pages[i]) << i;
    EXPECT_EQ(pModem->GetIDType(), 7002);

    CMemFile dump;
    {
        // The inner scope ends the dump context before the file behind it is read.
        CDumpContext dc(&dump);
        pModem->Dump(dc);
    }
    std::vector<char> bytes(dump.GetLength());
    dump.SeekToBegin();
    dump.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    const std::string text(bytes.begin(), bytes.end());
    // The dump says that a password is set but must not show it. Any field added to the dump has
    // to keep to this.
    EXPECT_NE(text.find("password set"), std::string::npos);
    EXPECT_EQ(text.find("secret12"), std::string::npos);
}

} // namespace

#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/CRegDeclKey.h>
#include <afx/CArray.h>
#include <testing/TempDir.h>

namespace
{

// Reads the listing names anew on each call, so a test can compare the count before and after a
// change. The phone book key must exist, which the test checks before its first call.
int ListingCount()
{
    CStringArray names;
    EXPagingPhoneNumber::GetPhoneBookKey()->ReadKeyNames(nullptr, names, FALSE);
    return static_cast<int>(names.GetSize());
}

TEST(ModemPhoneBookTest, AWrittenEntryKeepsItsListing)
{
    // Declared first, so it is still in place for all phone book access below and is destroyed
    // after the entries.
    zeltest::ScopedRegistry registry;
    ASSERT_NE(EXPagingPhoneNumber::GetPhoneBookKey(), nullptr);
    // Later counts are compared with this one, so listings that already exist do not disturb the
    // test.
    const int before = ListingCount();
    EXPagingPhoneNumber entry = Number("5551234/77//3/9/8N1", "");
    entry.m_strDescription = "Night shift pager";
    entry.m_strPassword = "pw";
    ASSERT_EQ(entry.WriteToRegistry(), 1);
    // The first write gives the entry its key name, and a later write uses that name to find the
    // same listing. An entry that lost it would be listed a second time.
    ASSERT_FALSE(entry.m_strKeyName.IsEmpty());
    const CString key = entry.m_strKeyName;
    // Written again: the same listing, not a second one.
    entry.m_strPagerID = "78";
    ASSERT_EQ(entry.WriteToRegistry(), 1);
    EXPECT_EQ(entry.m_strKeyName, key);
    EXPECT_EQ(ListingCount(), before + 1);

    EXPagingPhoneNumber read;
    ASSERT_EQ(read.InitFromRegistry(key, EXPagingPhoneNumber::GetPhoneBookKey()->GetChildKey(key)), 1);
    EXPECT_EQ(read.m_strPhoneNumber, CString("5551234"));
    EXPECT_EQ(read.m_strPagerID, CString("78"));
    EXPECT_EQ(read.m_nProtocol, 3);
    EXPECT_EQ(read.m_strFormat, CString("8N1"));
    // The entry had no symbol name, so this one comes from its description: "Night shift pager"
    // with underscores, 17 characters and thus not cut.
    EXPECT_EQ(read.m_strSymbolName, CString("Night_shift_pager"));
    // The password stays out of the phone book.
    EXPECT_TRUE(read.m_strPassword.IsEmpty());
    CString stored;
    EXPagingPhoneNumber::GetPhoneBookKey()->GetChildKey(key)->ReadStringValue(nullptr, "CRCMask", stored, "");
    EXPECT_TRUE(stored.IsEmpty());
    // Without a key the read returns 0 and clears the key name, so the entry no longer refers to
    // the listing it was read from.
    EXPECT_EQ(read.InitFromRegistry(key, nullptr), 0);
    EXPECT_TRUE(read.m_strKeyName.IsEmpty());

    // A second entry takes the next free listing; deleting the first frees it.
    EXPagingPhoneNumber other = Number("999", "");
    ASSERT_EQ(other.WriteToRegistry(), 1);
    EXPECT_NE(other.m_strKeyName, key);
    EXPECT_EQ(ListingCount(), before + 2);
    // Deleting goes by the key name the entry got when it was written, so the other listing stays
    // until its own entry is deleted.
    entry.DeleteFromRegistry();
    EXPECT_EQ(ListingCount(), before + 1);
    other.DeleteFromRegistry();
    EXPECT_EQ(ListingCount(), before);
}

} // namespace
