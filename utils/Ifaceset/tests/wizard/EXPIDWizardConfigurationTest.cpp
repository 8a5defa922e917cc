// Tests of the PID loop configuration: defaults and derived values, the sample timer's
// meanings, both stored forms with their older and legacy layouts, and the loop in the list.
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/EXString.h>

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <vector>

namespace
{

// Runs the action and turns a thrown status into a value that can be compared, with 0 for no
// exception. Exceptions of other types pass through and fail the test.
long PidStatusOf(const std::function<void()>& action)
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

// Builds a direct address. The offset counts bytes for words and bytes, but bits for OPSIZE_BIT,
// so a caller with a bit has to multiply its byte address by 8.
ADDRESS_STRUCT PidAddress(MEMORY_AREA_MASK area, DWORD offset, OPERAND_SIZE size = OPSIZE_WORD)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

// A loop whose fields mostly differ from their defaults, such as 27648 instead of 32000 for the
// high input range. A field that a reader leaves out then shows as a difference instead of
// matching by chance.
EXPIDWizardConfiguration PidSample()
{
    EXPIDWizardConfiguration loop;
    loop.InitializeFromRegistry();
    loop.SetLoopNumber(3);
    loop.SetConfigurationName("Oven");
    loop.SetDataPageName("PID3_DATA");
    loop.SetSymTableName("PID3_SYM");
    loop.SetStartingAddress(200);
    loop.SetSampleTimerAddress(PidAddress(AREA_T, 96));
    loop.SetSampleTime(0.5F);
    loop.SetInputScalingType(1);
    loop.SetInput20Percent(1);
    loop.SetOutputType(1);
    loop.SetInputHighRange(27648);
    loop.SetOutputLowRange(-5.0F);
    loop.SetEnableHighAlarm(1);
    loop.SetHighAlarmLimit(0.75F);
    loop.SetAnalogModulePosition(2);
    loop.SetEnableManualControl(1);
    loop.m_strSubroutineName = "PID0_INIT";
    loop.m_strInterruptName = "PID_EXE";
    loop.m_SampleCounter = PidAddress(AREA_V, 276);
    // Bit 0 of byte 278 is stored as bit offset 2224.
    loop.m_ModeBit = PidAddress(AREA_V, 278 * 8, OPSIZE_BIT);
    loop.m_fAutoTuneDeviation = 0.2F;
    loop.m_nAutoTuneOptions = 12;
    loop.m_nResponseOption = 2;
    return loop;
}

// Every stored field of the loop.
void ExpectSameLoop(const EXPIDWizardConfiguration& a, const EXPIDWizardConfiguration& b)
{
    EXPECT_EQ(a.GetLoopNumber(), b.GetLoopNumber());
    EXPECT_EQ(a.GetUniqueIdentifier(), b.GetUniqueIdentifier());
    EXPECT_EQ(a.m_nReserved, b.m_nReserved);
    EXPECT_EQ(a.GetSampleTime(), b.GetSampleTime());
    // Area and offset are compared but not the operand size, because the description parameter
    // brings the timer back with OPSIZE_BYTE although the sample sets a word.
    EXPECT_EQ(a.GetSampleTimerAddress().m_eArea, b.GetSampleTimerAddress().m_eArea);
    EXPECT_EQ(a.GetSampleTimerAddress().m_ulOffset, b.GetSampleTimerAddress().m_ulOffset);
    EXPECT_EQ(a.GetInputScalingType(), b.GetInputScalingType());
    EXPECT_EQ(a.GetInput20Percent(), b.GetInput20Percent());
    EXPECT_EQ(a.GetOutputType(), b.GetOutputType());
    EXPECT_EQ(a.GetInputHighRange(), b.GetInputHighRange());
    EXPECT_EQ(a.GetOutputLowRange(), b.GetOutputLowRange());
    EXPECT_EQ(a.GetEnableHighAlarm(), b.GetEnableHighAlarm());
    EXPECT_EQ(a.GetHighAlarmLimit(), b.GetHighAlarmLimit());
    EXPECT_EQ(a.GetLowAlarmLimit(), b.GetLowAlarmLimit());
    EXPECT_EQ(a.GetAnalogModulePosition(), b.GetAnalogModulePosition());
    EXPECT_EQ(a.GetEnableManualControl(), b.GetEnableManualControl());
    EXPECT_EQ(a.m_strSubroutineName, b.m_strSubroutineName);
    EXPECT_EQ(a.m_strInterruptName, b.m_strInterruptName);
    EXPECT_EQ(a.GetPIDTableLength(), b.GetPIDTableLength());
    EXPECT_EQ(a.m_SampleCounter.m_ulOffset, b.m_SampleCounter.m_ulOffset);
    EXPECT_EQ(a.m_ModeBit.m_eSize, b.m_ModeBit.m_eSize);
}

TEST(PidWizardConfigTest, DefaultsTimersAndDerivedValues)
{
    EXPIDWizardConfiguration loop;
    // The defaults checked below are read after this call; the constructor alone is not what is
    // tested here.
    loop.InitializeFromRegistry();
    EXPECT_EQ(loop.GetConfigType(), 2);
    EXPECT_EQ(loop.GetLoopNumber(), -1);
    EXPECT_EQ(loop.GetPIDTableLength(), 80);
    EXPECT_TRUE(loop.IsLoopAutoTunable());
    // The size is the loop table plus 40 bytes: 80 + 40 = 120, and 36 + 40 = 76 for the short
    // table. The length of the table alone also decides whether the loop can be tuned
    // automatically.
    EXPECT_EQ(loop.CalculateConfigSize(), 120);
    EXPECT_EQ(loop.GetSetpointHighRange(), 100.0F);
    EXPECT_EQ(loop.GetInputHighRange(), 32000);
    EXPECT_EQ(loop.GetHighAlarmLimit(), 0.9F);
    EXPECT_EQ(loop.m_nAutoTuneOptions, 3);
    loop.SetPIDTableLength(36);
    EXPECT_FALSE(loop.IsLoopAutoTunable());
    EXPECT_EQ(loop.CalculateConfigSize(), 76);
    // Converting restores the long table, so the configuration needs 44 bytes more and may no
    // longer fit where it was.
    loop.ConvertLoopToAutoTune();
    EXPECT_EQ(loop.CalculateConfigSize(), 120);
    // The position is kept in 16 bits: 65537 is 65536 + 1 and comes back as 1.
    loop.SetAnalogModulePosition(65537);
    EXPECT_EQ(loop.GetAnalogModulePosition(), 1u);

    struct ModuleCase
    {
        unsigned int position;
        int offset;
    };
    // Positions 0 to 6 give 8 + 2 * position, so 3 gives 14 and 6 gives 20. Position 7 is past the
    // last module and gives 0, which is not an offset in this series.
    for (const ModuleCase& c : {ModuleCase{0, 8}, ModuleCase{3, 14}, ModuleCase{6, 20}, ModuleCase{7, 0}})
    {
        loop.SetAnalogModulePosition(c.position);
        EXPECT_EQ(loop.GetModulesSpecialMemoryOffset(), c.offset) << c.position;
    }

    // The address of the sample timer determines four derived values, none of which is set
    // separately. The table holds them for timers and for the two special memory bytes.
    struct TimerCase
    {
        MEMORY_AREA_MASK area;
        DWORD offset;
        int timerType;
        const char* resolution;
        int interruptType;
        int event;
    };
    const TimerCase timers[] = {
        {AREA_T, 32, 2, "1", 0, 21},   {AREA_T, 96, 2, "1", 1, 22},        {AREA_T, 34, 3, "10", 0, 21},
        {AREA_T, 100, 3, "10", 0, 21}, {AREA_T, 40, 4, "100", 0, 21},      {AREA_T, 255, 4, "100", 0, 21},
        {AREA_T, 300, 2, "1", 0, 21},  {AREA_SM, 34, 1, "INVALID", 2, 10}, {AREA_SM, 35, 1, "INVALID", 3, 11},
    };
    // T96 is the one timer here with event 22; the other timers share event 21, even those that
    // are not 1 ms timers. Number 300, beyond the last timer, is treated like T32. The special
    // memory bytes have no resolution, so their text is INVALID.
    for (const TimerCase& c : timers)
    {
        loop.SetSampleTimerAddress(PidAddress(c.area, c.offset));
        EXPECT_EQ(loop.GetTimerType(), c.timerType) << c.offset;
        EXPECT_EQ(loop.GetTimerResolutionString(), CString(c.resolution)) << c.offset;
        EXPECT_EQ(loop.GetInterruptTimerType(), c.interruptType) << c.offset;
        EXPECT_EQ(loop.GetInterruptEventNumber(), c.event) << c.offset;
    }

    // Two loops with the same number are the same configuration; a move takes the new number.
    EXPIDWizardConfiguration a = PidSample();
    EXPIDWizardConfiguration b;
    // Apart from its number this loop is at its defaults, while the other one is filled, so
    // equality cannot come from the remaining fields.
    b.SetLoopNumber(3);
    EXPECT_TRUE(a == b);
    a.SetMoveToLoopNumber(5);
    // Setting the target only prepares the move; this call applies it, and the identifier changes
    // along with the loop number.
    a.MoveConfig();
    EXPECT_EQ(a.GetUniqueIdentifier(), 5);
    EXPECT_FALSE(a == b);
}

TEST(PidWizardConfigTest, ProjectStreamVersionsAndLegacyLayout)
{
    EXPIDWizardConfiguration loop = PidSample();
    // These four values are set so that their absence after reading means something: each differs
    // from the default expected below.
    loop.SetMoveToLoopNumber(6);
    loop.m_strNewSubroutineName = "NEW";
    loop.m_nFirstLoopRow = 4;
    loop.SetGain(2.5F);
    CCompMemFile file;
    loop.Store(file);
    // The reader starts behind the three bytes that Store writes first.
    file.Seek(3, CFile::begin);
    EXPIDWizardConfiguration read;
    ASSERT_EQ(read.Retrieve(file), 1);
    EXPECT_EQ(file.GetRemaining(), 0u);
    ExpectSameLoop(loop, read);
    EXPECT_EQ(read.m_fAutoTuneDeviation, 0.2F);
    EXPECT_EQ(read.m_nAutoTuneOptions, 12);
    EXPECT_EQ(read.m_nResponseOption, 2);
    // Never stored: the move, the new names and the row indexes; the gain lives in the loop
    // table of the data page.
    EXPECT_EQ(read.GetMoveToLoopNumber(), -1);
    EXPECT_TRUE(read.m_strNewSubroutineName.IsEmpty());
    EXPECT_EQ(read.m_nFirstLoopRow, -1);
    EXPECT_EQ(read.GetGain(), 1.0F);

    // Version 1 has no auto-tune options; an older address record halves its size codes and
    // version 0 of it has a 16-bit offset. Version 3 is refused.
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    // The base part is stored alone to find its length. It is copied from the loop first, since
    // its names have variable length and an empty base would give a wrong position.
    PdWizardConfiguration base(WIZ_KIND_PID);
    static_cast<PdWizardConfiguration&>(base) = static_cast<const PdWizardConfiguration&>(loop);
    CCompMemFile head;
    base.Store(head);
    // Both files begin with the same three bytes and the base part, so this length is also the
    // index of the loop part's own version byte.
    const size_t v = head.GetLength();
    // The timer's address record starts 17 bytes after the version byte. The sum has to follow any
    // change in the fields stored before it.
    const size_t timerAt = v + 1 + 4 + 1 + 12;
    // Counted from the end, because the names before it vary in length: the options are the
    // seventh value from the last, each of four bytes.
    const size_t optionsAt = bytes.size() - 4 - 4 - 4 - 4 - 4 - 4 - 4;
    std::vector<BYTE> older(bytes.begin(), bytes.begin() + static_cast<long>(optionsAt));
    // The two pieces are joined without the four option bytes. These lie behind the timer record,
    // so the positions v and timerAt remain valid in the shortened copy.
    older.insert(older.end(), bytes.begin() + static_cast<long>(optionsAt + 4), bytes.end());
    older[v] = 1;
    // The address record has a version of its own, apart from the loop's. With 0 its offset is two
    // bytes long, and the size code 16 stands for 32.
    older[timerAt] = 0;
    older[timerAt + 2] = 16;
    // The 32-bit offset 96 becomes the 16-bit one.
    older.erase(older.begin() + static_cast<long>(timerAt + 7 + 2), older.begin() + static_cast<long>(timerAt + 7 + 4));
    CCompMemFile oldFile;
    oldFile.Write(older.data(), static_cast<UINT>(older.size()));
    oldFile.Seek(3, CFile::begin);
    ASSERT_EQ(read.Retrieve(oldFile), 1);
    EXPECT_EQ(oldFile.GetRemaining(), 0u);
    // The object still held 12 from the read before. The 3 shows that the reader sets the default
    // for a record without options and does not leave the old value.
    EXPECT_EQ(read.m_nAutoTuneOptions, 3);
    EXPECT_EQ(read.GetSampleTimerAddress().m_eSize, 32);
    EXPECT_EQ(read.GetSampleTimerAddress().m_ulOffset, 96u);
    // This field is stored after the missing options, so a right value shows that the reader
    // skipped exactly that field and stayed in step.
    EXPECT_EQ(read.m_nResponseOption, 2);

    // The older record was made in a separate vector, so these are still the original bytes and
    // the version is the one difference.
    bytes[v] = 3;
    CCompMemFile newer;
    newer.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    newer.Seek(3, CFile::begin);
    EXPECT_EQ(PidStatusOf([&] { read.Retrieve(newer); }), SC_RECORD_VERSION_UNKNOWN);

    // The legacy layout behind base form 0: table length 36.
    CCompMemFile legacy;
    legacy.WriteByte(0);
    legacy.WriteLong(4);
    // Writes an address in the legacy form: five DWORDs, of which the last two are area and
    // offset, then 28 zero bytes, 48 bytes in all. The fixed length matters, since no field has a
    // tag and one wrong byte shifts the rest.
    auto legacyAddress = [&](DWORD area, DWORD offset)
    {
        legacy.WriteDWord(0);
        for (DWORD x : {0u, 4u, area, offset})
            legacy.WriteDWord(x);
        for (int i = 0; i < 28; ++i)
            legacy.WriteByte(0);
    };
    legacyAddress(AREA_V, 300);
    legacy.WriteByte(1);
    legacy.WriteFloat(50.0F);
    legacy.WriteFloat(0.0F);
    legacy.WriteFloat(2.0F);
    // T37 is one of the timers with resolution 100, so the type derived from this address is 4.
    legacyAddress(AREA_T, 37);
    legacy.WriteWord(0);
    legacy.WriteByte(0);
    legacy.WriteByte(1);
    legacy.WriteWord(1);
    legacy.WriteByte(0);
    legacy.WriteWord(0);
    legacy.WriteFloat(1.0F);
    legacy.WriteLong(0);
    legacy.WriteLong(32000);
    legacy.WriteFloat(0.0F);
    legacy.WriteFloat(32000.0F);
    legacy.WriteByte(1);
    legacy.WriteFloat(0.2F);
    legacy.WriteByte(0);
    legacy.WriteFloat(0.9F);
    legacy.WriteByte(0);
    legacy.WriteWord(5);
    legacyAddress(0, 0);
    legacy.WriteByte(1);
    legacy.WriteWordString("PID4_INIT");
    legacy.WriteWordString("PID_EXE");
    legacy.WriteWordString("PID4_SYM");
    legacy.WriteByte(1);
    // Each of the eight values is its own index, so a value read into the wrong place is
    // recognised. The last one, 7, is expected as the offset of the mode bit.
    for (int i = 0; i < 8; ++i)
        legacy.WriteLong(i);
    // This file was put together without the three leading bytes, so reading starts at 0.
    legacy.SeekToBegin();
    EXPIDWizardConfiguration fromLegacy;
    ASSERT_EQ(fromLegacy.Retrieve(legacy), 1);
    EXPECT_EQ(legacy.GetRemaining(), 0u);
    EXPECT_EQ(fromLegacy.GetLoopNumber(), 4);
    // The legacy layout stores no table length. The reader supplies 36, the short table, and so
    // the loop cannot be tuned automatically until it is converted.
    EXPECT_EQ(fromLegacy.GetPIDTableLength(), 36);
    EXPECT_FALSE(fromLegacy.IsLoopAutoTunable());
    EXPECT_EQ(fromLegacy.GetStartingAddressOffset(), 300u);
    EXPECT_EQ(fromLegacy.GetSampleTimerAddress().m_ulOffset, 37u);
    EXPECT_EQ(fromLegacy.GetTimerType(), 4);
    EXPECT_EQ(fromLegacy.GetInputFiltering(), 1);
    EXPECT_EQ(fromLegacy.GetEnableLowAlarm(), 1);
    EXPECT_EQ(fromLegacy.GetAnalogModulePosition(), 5u);
    EXPECT_EQ(fromLegacy.GetSymTableName(), CString("PID4_SYM"));
    EXPECT_EQ(fromLegacy.m_ModeBit.m_ulOffset, 7u);

    // A legacy record of base form 1 is refused.
    CCompMemFile otherForm;
    otherForm.WriteByte(1);
    // A few bytes suffice, as the form number is refused before the fields that would follow are
    // needed.
    otherForm.WriteLong(0);
    otherForm.SeekToBegin();
    EXPECT_EQ(PidStatusOf([&] { fromLegacy.Retrieve(otherForm); }), SC_RECORD_VERSION_UNKNOWN);
}

TEST(PidWizardConfigTest, DescriptionParameterAndItsLegacyForm)
{
    EXPIDWizardConfiguration named;
    named.m_strSubroutineName = "A";
    named.m_strInterruptName = "BC";
    PdWizardConfiguration bare(WIZ_KIND_PID);
    // Neither object has a base name set, so the base parts are equally long and the difference is
    // the loop part alone, with one and two characters for its names.
    EXPECT_EQ(named.GetDescriptionParamSize(), bare.GetDescriptionParamSize() + 111);

    EXPIDWizardConfiguration loop = PidSample();
    // An infinite integral time must not prevent the parameter from being written and read back.
    loop.SetIntegralTime(std::numeric_limits<float>::infinity());
    CByteArray param;
    loop.GetDescriptionParam(param);
    EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
    EXPIDWizardConfiguration read;
    ASSERT_EQ(read.InitFromDescriptionParam(cursor), 1);
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    ExpectSameLoop(loop, read);
    EXPECT_EQ(read.GetVersion().m_byMajor, 2);
    // The operand size is not restored from the sample, which had a word; the reader ends up with
    // a byte.
    EXPECT_EQ(read.GetSampleTimerAddress().m_eSize, OPSIZE_BYTE);

    // A later version, and a parameter of another kind, restore the cursor and answer 0.
    const int versionAt = loop.PdWizardConfiguration::GetDescriptionParamSize();
    CByteArray later;
    later.Copy(param);
    later[versionAt] = 3;
    EX_DescriptionReader laterCursor(later.GetData(), later.GetData() + later.GetSize());
    EXPECT_EQ(read.InitFromDescriptionParam(laterCursor), 0);
    // The base part had already been read when the version was refused, so the cursor has to be
    // moved back over it.
    EXPECT_EQ(laterCursor.GetPosition(), later.GetData());
    later.Copy(param);
    // The first byte is the kind of configuration. A foreign kind is refused before it can replace
    // the kind of the object, which stays 2.
    later[0] = 8;
    EX_DescriptionReader otherKind(later.GetData(), later.GetData() + later.GetSize());
    EXPECT_EQ(read.InitFromDescriptionParam(otherKind), 0);
    EXPECT_EQ(read.GetConfigType(), 2);
    // Cut short anywhere: refused by the bounded reader.
    for (int cut : {1, 40, 108})
    {
        EX_DescriptionReader shortCursor(param.GetData(), param.GetData() + param.GetSize() - cut);
        EXPECT_EQ(PidStatusOf([&] { read.InitFromDescriptionParam(shortCursor); }), SC_RECORD_VERSION_UNKNOWN) << cut;
    }

    // The legacy parameter: type, version 0, a second byte, the names and the loop's fields.
    std::vector<BYTE> legacy = {2, 0, 0, 7};
    // A string is its length in four bytes, low byte first, and then the characters without a
    // terminator. Only the low length byte is filled, so texts may have at most 255 characters.
    auto putString = [&](const char* text)
    {
        const auto n = static_cast<BYTE>(std::char_traits<char>::length(text));
        legacy.insert(legacy.end(), {n, 0, 0, 0});
        legacy.insert(legacy.end(), text, text + n);
    };
    // Writes the low byte first, independent of the byte order of the machine.
    auto putDWord = [&](DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            legacy.push_back(static_cast<BYTE>(value >> (8 * i)));
    };
    // The same 48-byte address form as in the legacy stream, with 2 instead of 4 as the third
    // value.
    auto putLegacyAddress = [&](DWORD area, DWORD offset)
    {
        putDWord(0);
        for (DWORD x : {0u, 2u, area, offset})
            putDWord(x);
        legacy.insert(legacy.end(), 28, 0);
    };
    // The symbol table name expected below is not among these bytes. The reader has to derive it,
    // which gives PID1_SYM for loop 1.
    putString("PID1_INIT");
    putString("PID_EXE");
    legacy.insert(legacy.end(), {1, 1});
    // Floats go in as their bit patterns, since a conversion to DWORD would store 100.0 as the
    // integer 100.
    for (float f : {100.0F, 0.0F, 1.0F})
        putDWord(std::bit_cast<DWORD>(f));
    putLegacyAddress(AREA_V, 120);
    // Special memory byte 34 as the timer leads to interrupt event 10 below.
    putLegacyAddress(AREA_SM, 34);
    legacy.insert(legacy.end(), {0, 0, 0, 0, 0, 1});
    for (DWORD x : {std::bit_cast<DWORD>(2.0F), 0u, 32000u, 0u, std::bit_cast<DWORD>(100.0F)})
        putDWord(x);
    legacy.insert(legacy.end(), {0, 1});
    putDWord(std::bit_cast<DWORD>(0.8F));
    putDWord(std::bit_cast<DWORD>(0.1F));
    legacy.insert(legacy.end(), {0, 4});
    putLegacyAddress(0, 0);
    legacy.insert(legacy.end(), {0, 1});
    for (int i = 0; i < 8; ++i)
        putDWord(static_cast<DWORD>(i));
    EX_DescriptionReader legacyCursor(legacy.data(), legacy.data() + legacy.size());
    ASSERT_EQ(read.InitFromDescriptionParam(legacyCursor), 1);
    EXPECT_EQ(legacyCursor.GetRemaining(), 0u);
    EXPECT_EQ(read.GetLoopNumber(), 1);
    EXPECT_EQ(read.GetPIDTableLength(), 36);
    EXPECT_EQ(read.GetSymTableName(), CString("PID1_SYM"));
    EXPECT_EQ(read.GetStartingAddressOffset(), 120u);
    EXPECT_EQ(read.GetInterruptEventNumber(), 10);
    EXPECT_EQ(read.GetOutputType(), 1);
    EXPECT_EQ(read.GetHighAlarmLimit(), 0.8F);
    EXPECT_EQ(read.GetAnalogModulePosition(), 4u);
    EXPECT_EQ(read.m_bKeepInterrupt, 1);
    // Byte 2 is the version of the legacy form. The buffer is reused after the read, so this one
    // byte is the reason for the refusal.
    legacy[2] = 2;
    EX_DescriptionReader laterLegacy(legacy.data(), legacy.data() + legacy.size());
    EXPECT_EQ(read.InitFromDescriptionParam(laterLegacy), 0);
    EXPECT_EQ(laterLegacy.GetPosition(), legacy.data());
}

TEST(PidWizardConfigTest, ListNamesComponentsAndTree)
{
    PdWizardConfigList list;
    EXPIDWizardConfiguration loop = PidSample();
    // Without a name the list has to make one up from a text resource and the loop number 3. The
    // same text is expected in the title at the end.
    loop.SetConfigurationName("");
    list.StoreConfig(&loop, 0);
    ASSERT_EQ(list.GetSize(), 1);
    CString expected;
    expected.Format(static_cast<LPCSTR>(EXString(15600)), 3);
    EXPECT_EQ(list.GetNameForConfigAt(0), expected);
    // The cast relies on the identifier just asked for. The changes below go through this pointer
    // and so act on the configuration in the list, not on the local sample.
    auto* pLoop = static_cast<EXPIDWizardConfiguration*>(list.GetAt(0)->QueryBase(g_exPIDWizardConfigurationID));
    ASSERT_NE(pLoop, nullptr);
    EXPECT_EQ(list.GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_PID, 3), 0);

    CStringArray components;
    pLoop->GetProjectComponentsStrings(components);
    ASSERT_EQ(components.GetSize(), 5);
    CString timer;
    // The arguments are event 22, timer 96 and resolution "1", the values derived from the
    // sample's timer address.
    timer.Format(static_cast<LPCSTR>(EXString(18835)), 22, 96, "1");
    EXPECT_EQ(components[2], timer);
    CString page;
    // The last byte is 200 + 120 - 1 = 319, the start plus the size with the long loop table.
    page.Format(static_cast<LPCSTR>(EXString(10400)), 200, 319, "PID3_DATA");
    EXPECT_EQ(components[4], page);
    // While edited with a move, the new names are the components.
    pLoop->SetPOUName(WIZ_NAMES_NEW, WIZ_POU_PID_INIT, "PID9_INIT");
    // The new name is stored apart from the current one, and the update type makes the
    // configuration show it. Both calls are needed for the check below.
    pLoop->SetUpdateType(2);
    // Emptied so that index 0 comes from the second call and not from the first.
    components.RemoveAll();
    pLoop->GetProjectComponentsStrings(components);
    CString sub;
    sub.Format(static_cast<LPCSTR>(EXString(10016)), "PID9_INIT");
    EXPECT_EQ(components[0], sub);
    EXPECT_NE(pLoop->GetCompletionUsageText().Find("PID9_INIT"), -1);
    // Ends the edited state, so the tree and title below are built for the loop as it stands.
    pLoop->SetUpdateType(0);

    pLoop->AddTreeNodesForConfig();
    EXPECT_EQ(pLoop->GetIDType(), 7005);
    ASSERT_EQ(pLoop->GetNodeCnt(), 4);
    EXPECT_EQ(pLoop->GetNode(pLoop->GetNodeAt(0))->GetHelp(), 0x20150u);
    EXPECT_EQ(pLoop->GetNode(pLoop->GetNodeAt(3))->GetIDOffset(), 335);
    EXPECT_EQ(pLoop->GetWizardTitle(0, 1), CString(EXString(10028)) + " (" + expected + ")");
}

} // namespace

#include <Ifaceset/wizard/EXTDQ3ConfigReference.h>

namespace
{

TEST(TextDisplayReferenceTest, DefaultsDescriptionsAndCopies)
{
    EXTDQ3ConfigReference fresh;
    EXPECT_TRUE(fresh.ConfigInSysData());
    EXPECT_FALSE(fresh.IsOriginalTDQ3());
    EXPECT_EQ(fresh.m_DataPage.type, 5000);
    // Row -1 means that no row is known, since 0 would be a valid one.
    EXPECT_EQ(fresh.m_nStartRow, -1);

    EXTDQ3ConfigReference panel(2, 120, "Panel");
    EXPECT_EQ(panel.GetDescription(), CString("Panel (VB120)"));
    // Model 0 keeps its configuration in the data page, while the default reference looks in the
    // system data. Without a name the description uses a text resource in its place.
    EXTDQ3ConfigReference older(0, 300);
    EXPECT_TRUE(older.ConfigInDataPage());
    EXPECT_EQ(older.GetDescription(), CString(EXString(15616)) + " (VB300)");

    older.m_DataPage.offset = 7;
    older.m_nStartRow = 4;
    EXTDQ3ConfigReference copy = older;
    EXPECT_EQ(copy.m_DataPage.offset, 7);
    EXPECT_EQ(copy.m_nStartRow, 4);
    // Assignment to itself must leave the contents intact; going through the address keeps it from
    // being an obvious self-assignment.
    copy = *&copy;
    EXPECT_EQ(copy.m_DataPage.offset, 7);
    // The start address identifies the reference and is copied with it.
    EXPECT_EQ(copy.GetUI(), 300);
}

} // namespace
