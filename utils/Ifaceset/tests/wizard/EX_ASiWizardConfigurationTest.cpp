// Tests of the AS-Interface master configuration: slave profiles, addresses and sizes, the
// project stream in its current and older formats, the description block, and a save and
// reopen through the configuration list.
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The key is the slave's address and, in the tests, also its place in the map. Keys above 31 stand
// for the B half of an address: 36 is 31 + 5, printed as "5B". The type is not passed in, because
// it follows from the profile.
ASIWIZ_ASI_SLAVE Slave(BYTE key, ASIWIZ_SLAVE_PROFILE profile)
{
    ASIWIZ_ASI_SLAVE s;
    s.SetAddress(key);
    s.SetProfileAndType(profile);
    return s;
}

// The offset counts units of the given size here, so a byte address holds the byte number. Bit
// addresses count in bits instead, as the checks on EX_ASIAddresses show.
ADDRESS_STRUCT Addr(MEMORY_AREA_MASK area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

// A configured master at module position 2 with a standard, an A, a B and an analog slave.
void Fill(EX_ASiWizardConfiguration& c)
{
    c.SetModulePosition(2);
    c.SetConfigurationName("Conveyor");
    c.SetSymTableName("ASI_SYM");
    c.m_strControlName = "ASI_CTRL";
    c.m_strReadName = "ASI_READ";
    c.m_strWriteName = "ASI_WRITE";
    // The two registers follow from module position 2: 2 * 2 + 11 = 15 and 2 * 2 + 8 = 12. Keep
    // them in step with SetModulePosition, since a block read back yields registers that fit its
    // position.
    c.m_FirstModuleRegister = Addr(AREA_SM, OPSIZE_BYTE, 15);
    c.m_SecondModuleRegister = Addr(AREA_SM, OPSIZE_BYTE, 12);
    c.m_StatusByte = Addr(AREA_I, OPSIZE_BYTE, 3);
    c.m_ControlByte = Addr(AREA_Q, OPSIZE_BYTE, 4);
    c.m_AnalogInputsStart = Addr(AREA_AI, OPSIZE_WORD, 16);
    c.m_AnalogOutputsStart = Addr(AREA_AQ, OPSIZE_WORD, 8);
    c.SetConfigureExtendedA_Slaves(1);
    c.SetConfigureExtendedB_Slaves(1);
    c.SetConfigureAlalogSlaves(1);
    c.SetInputSize(8);
    c.SetOutputSize(4);
    auto& slaves = c.GetSlaves();
    slaves[5] = Slave(5, 3);
    // Symbol takes an index from 0, so these names are in entries 3 and 7. The gap between them
    // makes the stream test prove that indexes are written, not just names in a row.
    slaves[5].Symbol(2).m_strName = "Start";
    slaves[5].Symbol(6).m_strName = "Lamp";
    slaves[6] = Slave(6, 17);
    // 37 is 31 + 6, the B half of the address whose A half is slave 6. Both may be present at
    // once, while a standard slave takes the whole address.
    slaves[37] = Slave(37, 17);
    slaves[9] = Slave(9, 51);
}

// Addresses are compared by offset alone. Pass withSymbols as false when the data came through a
// description block, which does not carry the slaves' symbol names. A failed ASSERT leaves this
// helper but not the test that called it.
void ExpectSame(const EX_ASiWizardConfiguration& a, const EX_ASiWizardConfiguration& b, bool withSymbols)
{
    EXPECT_EQ(a.GetModulePosition(), b.GetModulePosition());
    EXPECT_EQ(std::string(a.m_strControlName), std::string(b.m_strControlName));
    EXPECT_EQ(std::string(a.m_strReadName), std::string(b.m_strReadName));
    EXPECT_EQ(std::string(a.m_strWriteName), std::string(b.m_strWriteName));
    EXPECT_EQ(a.m_StatusByte.m_ulOffset, b.m_StatusByte.m_ulOffset);
    EXPECT_EQ(a.m_ControlByte.m_ulOffset, b.m_ControlByte.m_ulOffset);
    EXPECT_EQ(a.m_AnalogInputsStart.m_ulOffset, b.m_AnalogInputsStart.m_ulOffset);
    EXPECT_EQ(a.m_AnalogOutputsStart.m_ulOffset, b.m_AnalogOutputsStart.m_ulOffset);
    EXPECT_EQ(a.m_FirstModuleRegister.m_ulOffset, b.m_FirstModuleRegister.m_ulOffset);
    EXPECT_EQ(a.GetInputSize(), b.GetInputSize());
    EXPECT_EQ(a.GetOutputSize(), b.GetOutputSize());
    EXPECT_EQ(a.GetConfigureStandardSlaves(), b.GetConfigureStandardSlaves());
    EXPECT_EQ(a.GetConfigureExtendedA_Slaves(), b.GetConfigureExtendedA_Slaves());
    EXPECT_EQ(a.GetConfigureExtendedB_Slaves(), b.GetConfigureExtendedB_Slaves());
    EXPECT_EQ(a.GetConfigureAlalogSlaves(), b.GetConfigureAlalogSlaves());
    // With equal sizes, finding each key of a in b proves that both maps hold the same keys, so no
    // second loop over b is needed.
    ASSERT_EQ(a.GetSlaves().size(), b.GetSlaves().size());
    for (const auto& [key, slave] : a.GetSlaves())
    {
        const auto it = b.GetSlaves().find(key);
        // This has to be fatal, because the iterator is dereferenced next. The key is cast to int
        // since a BYTE would be printed as a character.
        ASSERT_NE(it, b.GetSlaves().end()) << int(key);
        EXPECT_EQ(it->second.GetProfile(), slave.GetProfile()) << int(key);
        EXPECT_EQ(it->second.GetType(), slave.GetType()) << int(key);
        if (withSymbols)
        {
            for (int i = 0; i < ASIWIZ_ASI_SLAVE::SymbolCount; ++i)
                EXPECT_EQ(std::string(it->second.Symbol(i).m_strName), std::string(slave.Symbol(i).m_strName));
            // A slave needs symbols exactly when it has no name at all. In the filled master slave
            // 5 has two names and gives 0, while slave 6 has none and gives 1.
            EXPECT_EQ(it->second.GetNeedSymbol(), slave.GetDefinedSymbolCount() == 0 ? 1 : 0) << int(key);
        }
        else
        {
            EXPECT_EQ(it->second.GetDefinedSymbolCount(), 0);
            EXPECT_EQ(it->second.GetNeedSymbol(), 1);
        }
    }
}

} // namespace

TEST(EX_ASiWizardConfiguration, ProfilesAddressesAndSizes)
{
    EXPECT_EQ(EX_ASiWizardConfiguration::GetPattern(3), 0xF1);
    EXPECT_EQ(EX_ASiWizardConfiguration::GetPattern(17), 0xE0);
    EXPECT_EQ(EX_ASiWizardConfiguration::GetPattern(54), 0xF0);
    EXPECT_EQ(EX_ASiWizardConfiguration::GetPattern(64), 0);
    EXPECT_EQ(std::string(EX_ASiWizardConfiguration::GetAddressString(Slave(7, 255), 7)), "7A");
    // With profile 52 the key is printed as it stands. It is not split into 40 - 31 = 9 with a B,
    // as happens to key 36 with profile 17 below.
    EXPECT_EQ(std::string(EX_ASiWizardConfiguration::GetAddressString(Slave(40, 52), 40)), "40");
    EXPECT_EQ(std::string(Slave(5, 3).GetAddressString()), "5");
    EXPECT_EQ(std::string(Slave(5, 17).GetAddressString()), "5A");
    EXPECT_EQ(std::string(Slave(36, 17).GetAddressString()), "5B");
    // The type must follow each change of profile: 52 gives type 1, and setting 28 on the same
    // slave brings it back to 0.
    ASIWIZ_ASI_SLAVE s = Slave(1, 52);
    EXPECT_EQ(s.GetType(), 1);
    s.SetProfileAndType(28);
    EXPECT_EQ(s.GetType(), 0);

    struct Case
    {
        int standard, a, b, size;
    };
    // Standard and A slaves share one block of 32, and B slaves add a second one. So standard with
    // A stays at 32, standard with B gives 64, and no digital slaves give 0.
    const Case cases[] = {{0, 0, 1, 32}, {1, 0, 0, 32}, {0, 1, 1, 64}, {1, 0, 1, 64}, {1, 1, 0, 32}, {0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        EX_ASiWizardConfiguration config;
        config.SetConfigureStandardSlaves(c.standard);
        config.SetConfigureExtendedA_Slaves(c.a);
        config.SetConfigureExtendedB_Slaves(c.b);
        EXPECT_EQ(config.GetDigitalSize(), c.size) << c.standard << c.a << c.b;
    }
    EX_ASiWizardConfiguration analog;
    analog.SetConfigureStandardSlaves(0);
    analog.SetConfigureAlalogSlaves(1);
    analog.SetInputSize(8);
    analog.SetOutputSize(4);
    analog.GetSlaves()[9] = Slave(9, 51);
    // With the digital switches off, the sizes 8 and 4 make 12, and the result is one more than
    // their sum.
    EXPECT_EQ(analog.CalculateConfigSize(), 13);
    analog.Empty();
    // Empty resets the switches but leaves the slave map alone, so a caller who wants no slaves
    // must clear the map as well.
    EXPECT_EQ(analog.GetSlaves().size(), 1u);
    EXPECT_EQ(analog.GetConfigureStandardSlaves(), 1);

    EX_ASiWizardConfiguration full;
    Fill(full);
    EXPECT_EQ(full.HasStandardSlaves(), 1);
    EXPECT_EQ(full.HasASlaves(), 1);
    EXPECT_EQ(full.HasBSlaves(), 1);
    EXPECT_EQ(full.HasAnalogSlaves(), 1);
    // Slaves 5, 6 and 37 count as digital, the A and B halves of address 6 separately. Slave 9 is
    // the analog one.
    EXPECT_EQ(full.GetNumberDigitalSlaves(), 3);
    EXPECT_EQ(full.GetNumberAnalogSlaves(), 1);
    // The bit addresses are worked out from the byte addresses at construction, so the
    // configuration must be filled first. A bit offset is byte * 8 + bit: bit 1 of status byte 3
    // is 25, and bit 7 of control byte 4 is 39.
    const EX_ASIAddresses bits(full);
    EXPECT_EQ(bits.m_Addresses[0].m_ulOffset, 3u * 8 + 1);
    EXPECT_EQ(bits.m_Addresses[3].m_eArea, AREA_Q);
    EXPECT_EQ(bits.m_Addresses[3].m_ulOffset, 4u * 8 + 7);
    EXPECT_EQ(bits.m_Addresses[5].m_ulOffset, 15u * 8);
}

TEST(EX_ASiWizardConfiguration, ProjectStreamFormats)
{
    EX_ASiWizardConfiguration config;
    Fill(config);
    CCompMemFile file;
    config.Store(file);
    file.SeekToBegin();
    // Store writes this byte and word in front, but Retrieve starts behind them. The caller has to
    // read both first, or Retrieve would take them for its own data.
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_EQ(file.ReadWord(), 64);
    EX_ASiWizardConfiguration back;
    ASSERT_EQ(back.Retrieve(file), 1);
    ExpectSame(config, back, true);

    // The slave with names only in entries 3 and 7 writes a count of 2 and indexes 2 and 6.
    CCompMemFile slaveFile;
    config.GetSlaves()[5].Store(slaveFile);
    slaveFile.SeekToBegin();
    slaveFile.ReadByte();
    slaveFile.ReadByte();
    slaveFile.ReadWord();
    EXPECT_EQ(slaveFile.ReadDWord(), 2u);
    EXPECT_EQ(slaveFile.ReadDWord(), 2u);
    CString name;
    // The name has a variable length, so it must be read to bring the stream to the next index.
    slaveFile.ReadWordString(name);
    EXPECT_EQ(slaveFile.ReadDWord(), 6u);

    // A format-1 stream: six raw addresses, 4 ignored bytes, old slave records.
    CCompMemFile old;
    // The qualified call bypasses the virtual Store and writes the base part alone, so that the
    // older format of the derived part can be laid out by hand behind it.
    static_cast<const EX_IMWizardConfiguration&>(config).EX_IMWizardConfiguration::Store(old);
    old.WriteByte(1);
    // The order of this list is the order of the addresses in the stream. Swapping two entries
    // would still be readable but would put offsets into the wrong members.
    for (const ADDRESS_STRUCT* a : {&config.m_FirstModuleRegister, &config.m_SecondModuleRegister, &config.m_StatusByte,
                                    &config.m_ControlByte, &config.m_AnalogInputsStart, &config.m_AnalogOutputsStart})
    {
        old.WriteLong(a->m_eMode);
        old.WriteLong(a->m_eSize);
        old.WriteDWord(a->m_eArea);
        old.WriteDWord(a->m_ulOffset);
    }
    old.WriteDWord(0);
    // Input size 8 and output size 4 as in the filled master, then the four slave switches, all
    // on.
    for (int v : {8, 4, 1, 1, 1, 1})
        old.WriteLong(v);
    // The write name comes before the read name here. ExpectSame compares both, so a reader that
    // swaps them fails.
    old.WriteWordString("ASI_CTRL");
    old.WriteWordString("ASI_WRITE");
    old.WriteWordString("ASI_READ");
    old.WriteDWord(static_cast<DWORD>(config.GetSlaves().size()));
    for (const auto& [key, slave] : config.GetSlaves())
    {
        // The old record holds key, profile and names but no type. ExpectSame still checks the
        // type, so the reader has to get it from the profile.
        old.WriteByte(key);
        old.WriteLong(slave.GetProfile());
        old.WriteDWord(static_cast<DWORD>(slave.GetDefinedSymbolCount()));
        for (int i = 0; i < 8; ++i)
            if (!slave.Symbol(i).m_strName.IsEmpty())
            {
                old.WriteDWord(static_cast<DWORD>(i));
                old.WriteWordString(slave.Symbol(i).m_strName);
            }
    }
    old.SeekToBegin();
    old.ReadByte();
    old.ReadWord();
    EX_ASiWizardConfiguration fromOld;
    ASSERT_EQ(fromOld.Retrieve(old), 1);
    // The stream above carries 1 for each switch, so the expected side must have its standard
    // switch on too.
    config.SetConfigureStandardSlaves(1);
    ExpectSame(config, fromOld, true);

    // Format 3 and cut streams throw; none reads past its end.
    file.SeekToBegin();
    std::vector<BYTE> all(file.GetLength());
    file.Read(all.data(), static_cast<UINT>(all.size()));
    // The cuts start behind the 3 bytes that Retrieve does not read, so the first part is empty.
    // Each cut must throw; a plain return, even with 0, counts as a failure.
    for (size_t cut = 3; cut < all.size(); cut += 5)
    {
        CCompMemFile part;
        part.Write(all.data() + 3, static_cast<UINT>(cut - 3));
        part.SeekToBegin();
        EX_ASiWizardConfiguration target;
        try
        {
            target.Retrieve(part);
            ADD_FAILURE() << "cut " << cut << " was read";
        }
        catch (...)
        {
        }
    }
}

TEST(EX_ASiWizardConfiguration, DescriptionBlockAndList)
{
    EX_ASiWizardConfiguration config;
    config.SetModulePosition(1);
    config.SetSymTableName("ASI_SY");     // 6
    config.m_strControlName = "ASI_CTRL"; // 8
    config.m_strReadName = "READ";        // 4
    config.m_strWriteName = "WRITE";      // 5
    config.GetSlaves()[5] = Slave(5, 3);
    config.GetSlaves()[9] = Slave(9, 51);
    config.m_FirstModuleRegister.m_ulOffset = 13; // SMB(2 * 1 + 11), as a rebuilt block gives it
    EX_ASiWizardConfiguration bare;
    bare.SetSymTableName("ASI_SY");
    // The bare configuration has the same symbol table name, so whatever the base part spends on
    // that name is in this size and not in the 66 added by the derived class.
    const int base =
        static_cast<const EX_IMWizardConfiguration&>(bare).EX_IMWizardConfiguration::GetDescriptionParamSize();
    EXPECT_EQ(config.GetDescriptionParamSize(), base + 66);

    std::vector<BYTE> param(static_cast<size_t>(config.GetDescriptionParamSize()));
    BYTE* p = param.data();
    config.CreateDescriptionParam(p);
    // The writer moves the pointer it is given and must put it back to the start of the block.
    EXPECT_EQ(p, param.data());
    EX_ASiWizardConfiguration back;
    // A leftover slave that the block does not contain. Reading must drop it, or the size check in
    // ExpectSame fails with 3 slaves against 2.
    back.GetSlaves()[40] = Slave(40, 17);
    EX_DescriptionReader reader(param.data(), param.data() + param.size());
    ASSERT_EQ(back.InitFromDescriptionParam(reader), 1);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_EQ(back.GetVersion().m_byMajor, 1);
    EXPECT_EQ(std::string(back.GetSymTableName()), "ASI_SY");
    EXPECT_EQ(back.m_FirstModuleRegister.m_ulOffset, 13u);
    // The source never set this register. The value fits module position 1, as 2 * 1 + 8 = 10.
    EXPECT_EQ(back.m_SecondModuleRegister.m_ulOffset, 10u);
    ExpectSame(config, back, false);

    // Format 2 is refused with the cursor where it was.
    std::vector<BYTE> wrong = param;
    // The derived part begins with its format byte, directly behind the base part, so its index
    // equals the base size.
    wrong[static_cast<size_t>(base)] = 2;
    EX_DescriptionReader r2(wrong.data(), wrong.data() + wrong.size());
    EX_ASiWizardConfiguration refused;
    EXPECT_EQ(refused.InitFromDescriptionParam(r2), 0);
    EXPECT_EQ(r2.GetPosition(), wrong.data());

    // Save and reopen through the list.
    EX_ASiWizardConfiguration full;
    Fill(full);
    PdWizardConfigList list;
    list.StoreConfig(&full, 0);
    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();
    PdWizardConfigList reopened;
    reopened.Retrieve(file);
    // Fatal, because GetAt(0) below needs an entry.
    ASSERT_EQ(reopened.GetSize(), 1);
    auto* pBack = static_cast<EX_ASiWizardConfiguration*>(reopened.GetAt(0)->QueryBase(g_exASiWizardConfigurationID));
    ASSERT_NE(pBack, nullptr);
    ExpectSame(full, *pBack, true);
}

namespace
{

// Counts line ends, so text after the last line end would not be counted.
size_t Lines(const CString& text)
{
    size_t n = 0;
    for (char ch : text.Str())
        n += ch == '\n' ? 1 : 0;
    return n;
}

} // namespace

TEST(EX_ASiWizardConfiguration, CompareAndUpdateWithTheOnlineConfiguration)
{
    const ASIWIZ_SLAVE_MAP none;
    struct Case
    {
        const char* what;
        std::vector<std::pair<BYTE, ASIWIZ_SLAVE_PROFILE>> configured, online;
        bool differs;
        size_t lines;
        std::vector<BYTE> keysAfterUpdate;
    };
    // Each slave gets a line even when nothing differs. A standard slave and an A or B slave at
    // the same address exclude each other and share one line, while A and B live side by side. A
    // configured slave that is missing online is reported and kept, but is not a difference.
    const std::vector<Case> cases = {
        {"same slaves", {{5, 3}, {6, 17}, {37, 18}}, {{5, 3}, {6, 17}, {37, 18}}, false, 3, {5, 6, 37}},
        {"standard configured, B online at the same address", {{5, 3}}, {{36, 17}}, true, 1, {36}},
        {"A online, B configured", {{36, 17}}, {{5, 17}}, true, 2, {5, 36}},
        {"configured slave missing online", {{5, 3}}, {}, false, 1, {5}},
        {"standard online replaces a configured B slave", {{36, 17}}, {{5, 3}}, true, 1, {5}},
    };
    for (const Case& c : cases)
    {
        EX_ASiWizardConfiguration configured, online;
        for (const auto& [key, profile] : c.configured)
            configured.GetSlaves()[key] = Slave(key, profile);
        for (const auto& [key, profile] : c.online)
            online.GetSlaves()[key] = Slave(key, profile);
        // Starting from the opposite of the expected result catches a Compare that leaves the flag
        // untouched.
        bool differs = !c.differs;
        const CString text = configured.Compare(online, differs, none);
        EXPECT_EQ(differs, c.differs) << c.what;
        EXPECT_EQ(Lines(text), c.lines) << c.what << ": " << std::string(text);
        // Must come after Compare, since it changes the configured side. The keys are then
        // compared in map order, so the expected lists are ascending.
        configured.Update(online);
        std::vector<BYTE> keys;
        for (const auto& entry : configured.GetSlaves())
            keys.push_back(entry.first);
        EXPECT_EQ(keys, c.keysAfterUpdate) << c.what;
    }

    // Unsupported online slaves: at a configured key, and at a free one.
    EX_ASiWizardConfiguration configured, online;
    configured.GetSlaves()[5] = Slave(5, 3);
    ASIWIZ_SLAVE_MAP unsupported;
    unsupported[5] = Slave(5, 255);
    unsupported[8] = Slave(8, 255);
    bool differs = true;
    // Slave 5 is both missing online and unsupported but gets a single line; slave 8 gets the
    // other. Neither counts as a difference, so the flag must go from true to false.
    EXPECT_EQ(Lines(configured.Compare(online, differs, unsupported)), 2u);
    EXPECT_FALSE(differs);

    // Header differences are reported and taken over.
    online.m_StatusByte.m_ulOffset = 7;
    // One line is for slave 5, which is still missing online, and one for the status byte. The
    // flag comes from the status byte alone.
    EXPECT_EQ(Lines(configured.Compare(online, differs, none)), 2u);
    EXPECT_TRUE(differs);

    // Analog slaves stay when the online side has none; sizes go when none are left.
    EX_ASiWizardConfiguration analog;
    analog.GetSlaves()[9] = Slave(9, 51);
    analog.SetInputSize(8);
    analog.SetOutputSize(4);
    EX_ASiWizardConfiguration digitalOnline;
    digitalOnline.GetSlaves()[5] = Slave(5, 3);
    analog.Update(digitalOnline);
    EXPECT_EQ(analog.GetSlaves().size(), 2u);
    EXPECT_EQ(analog.GetInputSize(), 8);
    // The test never sets the switches of this configuration; Update has to bring them in line
    // with the merged slaves, analog 9 and standard 5.
    EXPECT_EQ(analog.GetConfigureAlalogSlaves(), 1);
    EXPECT_EQ(analog.GetConfigureStandardSlaves(), 1);
    EX_ASiWizardConfiguration replaced;
    replaced.GetSlaves()[9] = Slave(9, 51);
    replaced.SetInputSize(8);
    EX_ASiWizardConfiguration digitalAt9;
    digitalAt9.GetSlaves()[9] = Slave(9, 3);
    // The digital slave takes key 9 from the analog one. No analog slave is left, so the input
    // size of 8 must fall back to 0.
    replaced.Update(digitalAt9);
    EXPECT_EQ(replaced.GetInputSize(), 0);
    EXPECT_EQ(replaced.GetOutputSize(), 0);
}

// The master takes its commands from its control byte: that is the byte of the output image it
// holds among the modules of a project, not the command byte field its base class keeps (2 by
// default); without a control byte it holds none.
TEST(EX_ASiWizardConfiguration, ItsCommandByteIsItsControlByte)
{
    EX_ASiWizardConfiguration master;
    // -1 cannot be mistaken for an output byte, whereas 0 would be a valid byte number.
    EXPECT_EQ(master.GetCommandByte(), -1) << "no control byte yet";
    master.SetModulePosition(3);
    master.m_ControlByte.m_eMode = ADDR_DIRECT;
    master.m_ControlByte.m_eSize = OPSIZE_BYTE;
    master.m_ControlByte.m_eArea = AREA_Q;
    master.m_ControlByte.m_ulOffset = 6;
    EXPECT_EQ(master.GetCommandByte(), 6);
    PdWizardConfigList list;
    list.StoreConfig(&master, 0);
    EXPECT_EQ(list.CheckForIMCommandByteOverlap(6), 1);
    EXPECT_EQ(list.CheckForIMCommandByteOverlap(2), 0);
    // A copy, as the wizard hands it to the store, holds the same byte.
    const EX_ASiWizardConfiguration copy(master);
    EXPECT_EQ(copy.GetCommandByte(), 6);
}
