// Tests of the wizard configuration model: the base part's two stored forms and their
// bounded readers, names and memory checks, the unknown configuration kept to the byte, and
// the configuration list's store, delete, move and queries through its stream.
#include <Ifaceset/wizard/EX_ASiWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>
#include <Ifaceset/wizard/EX_PTOWizardConfiguration.h>
#include <Ifaceset/wizard/EX_RecipeWizardConfiguration.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ2WizardConfiguration.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_InternetWizardConfiguration.h>
#include <Ifaceset/wizard/EX_UnknownWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardConfigList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// A configuration with a size that a test sets.
class SizedConfig final : public PdWizardConfiguration
{
public:
    // The base class takes the memory size from the virtual CalculateConfigSize, so changing
    // m_nSize drives the growth and end address calculations without a real wizard kind.
    explicit SizedConfig(int nSize) : PdWizardConfiguration(WIZ_KIND_PID), m_nSize(nSize) {}
    int CalculateConfigSize() const override { return m_nSize; }
    int m_nSize;
};

// Takes the whole stream and leaves it rewound, so a test can save the bytes for comparison and
// then call Retrieve on the same stream.
std::vector<BYTE> Contents(CCompMemFile& file)
{
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    return bytes;
}

// Leaves the stream at its start, ready to be read. An empty vector writes nothing.
void FillFile(CCompMemFile& file, const std::vector<BYTE>& bytes)
{
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
}

// Turns a thrown status into a value, so a test can check which error occurred and not just that
// one did. Returns 0 if nothing is thrown; an exception of another type passes through and fails
// the test.
long StatusOf(const std::function<void()>& action)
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

// The three names and the two times all differ, so fields swapped between writer and reader show
// up in ExpectSameBase.
void FillBase(PdWizardConfiguration& config)
{
    config.SetConfigurationName("Loop A");
    config.SetDataPageName("PID_DATA");
    config.SetSymTableName("PID_SYM");
    config.SetStartingAddress(100);
    config.SetTimes(SYSTEMTIME{2024, 5, 3, 8, 9, 10, 11, 12}, SYSTEMTIME{2025, 6, 4, 9, 10, 11, 12, 13});
}

void ExpectSameBase(const PdWizardConfiguration& a, const PdWizardConfiguration& b)
{
    CString na, nb;
    a.GetConfigurationName(na);
    b.GetConfigurationName(nb);
    EXPECT_EQ(na, nb);
    EXPECT_EQ(a.GetDataPageName(), b.GetDataPageName());
    EXPECT_EQ(a.GetSymTableName(), b.GetSymTableName());
    EXPECT_EQ(a.GetStartingAddressOffset(), b.GetStartingAddressOffset());
    EXPECT_EQ(a.GetStartingAddress().m_eArea, b.GetStartingAddress().m_eArea);
    // Checks the first member of one time and the last member of the other, so a time read with a
    // shifted or shortened layout is noticed.
    EXPECT_EQ(a.GetTimeCreated().wYear, b.GetTimeCreated().wYear);
    EXPECT_EQ(a.GetTimeModified().wMilliseconds, b.GetTimeModified().wMilliseconds);
}

TEST(WizardConfigBaseTest, ProjectStreamRoundTripAndOlderAddressForms)
{
    PdWizardConfiguration config(WIZ_KIND_PID);
    FillBase(config);
    config.SetVersion(3, 4);
    CCompMemFile file;
    config.Store(file);
    file.SeekToBegin();
    // A record starts with a zero byte and the 16-bit type, 2 for this kind. Retrieve expects both
    // to have been consumed already, so these two reads are needed for it to work and are not just
    // checks.
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_EQ(file.ReadWord(), 2);
    PdWizardConfiguration read(WIZ_KIND_PID);
    ASSERT_EQ(read.Retrieve(file), 1);
    // Nothing left over means that the reader took exactly what the writer put out.
    EXPECT_EQ(file.GetRemaining(), 0u);
    ExpectSameBase(config, read);
    // The version tag is the kinds' to keep.
    EXPECT_EQ(read.GetVersion().m_byMajor, 1);

    // Address form 0: a 16-bit offset, and a size code above 8 stored at half its value.
    CCompMemFile old;
    old.WriteByte(5);
    old.WriteWordString("N");
    old.WriteWordString("");
    old.WriteWordString("");
    old.WriteByte(0);
    old.WriteByte(0);
    old.WriteByte(16);
    old.WriteDWord(AREA_V);
    old.WriteWord(0x1234);
    old.WriteSystemTime(SYSTEMTIME{});
    old.WriteSystemTime(SYSTEMTIME{});
    old.SeekToBegin();
    // The object still holds offset 100 from the read above, so the values checked next can only
    // come from this older record.
    ASSERT_EQ(read.Retrieve(old), 1);
    EXPECT_EQ(read.GetStartingAddressOffset(), 0x1234u);
    EXPECT_EQ(read.GetStartingAddress().m_eSize, 32);
    EXPECT_EQ(old.GetRemaining(), 0u);

    // Another form is refused and kept in the version tag; nothing further is read.
    CCompMemFile other;
    FillFile(other, {6, 1, 2, 3});
    EXPECT_EQ(read.Retrieve(other), 0);
    EXPECT_EQ(read.GetVersion().m_byMajor, 6);
    EXPECT_EQ(other.GetRemaining(), 3u);
}

TEST(WizardConfigBaseTest, DescriptionParameterAndItsBoundedReader)
{
    PdWizardConfiguration one(WIZ_KIND_NET_READ_WRITE);
    one.SetConfigurationName("X");
    // The name adds one byte per character to the size, and here it has just one.
    EXPECT_EQ(one.GetDescriptionParamSize(), 56);

    PdWizardConfiguration config(WIZ_KIND_NET_READ_WRITE);
    FillBase(config);
    CByteArray param;
    config.GetDescriptionParam(param);
    ASSERT_EQ(param.GetSize(), config.GetDescriptionParamSize());
    // The parameter starts with the 16-bit type, low byte first, and the form byte follows at
    // index 2.
    EXPECT_EQ(param[0], 8);
    EXPECT_EQ(param[2], 5);

    const BYTE* pBegin = param.GetData();
    EX_DescriptionReader cursor(pBegin, pBegin + param.GetSize());
    // Built as another kind on purpose: reading the parameter must also take over the type, 8.
    PdWizardConfiguration read(WIZ_KIND_TEXT_DISPLAY);
    ASSERT_EQ(read.InitFromDescriptionParam(cursor), 1);
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    EXPECT_EQ(read.GetConfigType(), 8);
    ExpectSameBase(config, read);

    // Every cut of the parameter is refused with the unknown-format code, never read past.
    for (int n = 3; n < param.GetSize(); ++n)
    {
        EX_DescriptionReader cut(pBegin, pBegin + n);
        EXPECT_EQ(StatusOf([&] { read.InitFromDescriptionParam(cut); }), SC_RECORD_VERSION_UNKNOWN) << n;
    }
    // A string longer than its field, and a length past the end.
    std::vector<BYTE> bad = {8, 0, 5, 0x00, 0x01, 0, 0};
    bad.resize(bad.size() + 256, 'a');
    EX_DescriptionReader tooLong(bad.data(), bad.data() + bad.size());
    EXPECT_EQ(StatusOf([&] { read.InitFromDescriptionParam(tooLong); }), SC_RECORD_VERSION_UNKNOWN);
    // All bits of the length are set, which is -1 as a signed number, so a comparison that treats
    // it as small or negative must not let it through.
    std::vector<BYTE> past = {8, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF};
    EX_DescriptionReader pastEnd(past.data(), past.data() + past.size());
    EXPECT_EQ(StatusOf([&] { read.InitFromDescriptionParam(pastEnd); }), SC_RECORD_VERSION_UNKNOWN);
    // Another form: refused, cursor back where it stood.
    std::vector<BYTE> form = {8, 0, 4, 0};
    EX_DescriptionReader otherForm(form.data(), form.data() + form.size());
    // Another form is not an error: the reader answers 0 and gives the cursor back, so a caller
    // can try something else. Exceptions are for data that claims the known form and breaks it.
    EXPECT_EQ(read.InitFromDescriptionParam(otherForm), 0);
    EXPECT_EQ(otherForm.GetPosition(), form.data());
}

TEST(WizardConfigBaseTest, NamesInAList)
{
    PdWizardConfigList list;
    PdWizardConfiguration first(WIZ_KIND_PID);
    first.SetConfigurationName("Loop");
    list.StoreConfig(&first, 0);
    PdWizardConfiguration second(WIZ_KIND_PID);
    // Without its own identifier the second configuration would replace the first, because the
    // list matches on type and identifier.
    second.SetUniqueIdentifier(1);
    list.StoreConfig(&second, 0);
    PdWizardConfiguration* pStored = list.GetAt(1);
    ASSERT_NE(pStored, nullptr);

    struct Case
    {
        const char* name;
        long status;
        const char* held;
    };
    // The cases run in order on one object, so a refused name must leave the name from the row
    // before. The limit is 30 characters: the 31-character name is refused and the 30-character
    // one stays. Blanks at both ends are trimmed before the checks, so a name of blanks counts as
    // empty.
    const Case cases[] = {
        {"   ", SC_NAME_EMPTY, nullptr},
        {"123456789012345678901234567890", 0, "123456789012345678901234567890"},
        {"1234567890123456789012345678901", SC_NAME_TOO_LONG, "123456789012345678901234567890"},
        {"  Mixer  ", 0, "Mixer"},
        {"Loop", SC_NAME_IN_USE, "Mixer"},
        // Its own name counts as used: the list compares with every configuration.
        {"Mixer", SC_NAME_IN_USE, "Mixer"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(pStored->ValidateAndSetName(c.name), c.status) << c.name;
        if (c.held != nullptr)
        {
            CString held;
            pStored->GetConfigurationName(held);
            EXPECT_EQ(held, CString(c.held)) << c.name;
        }
    }
    // Outside a list nothing is checked against others and the name stays.
    PdWizardConfiguration loose(WIZ_KIND_PID);
    EXPECT_EQ(loose.ValidateAndSetName("Any"), 0);
    CString looseName;
    loose.GetConfigurationName(looseName);
    EXPECT_TRUE(looseName.IsEmpty());
}

TEST(WizardConfigBaseTest, DefaultNamesAreNumberedUpToTwenty)
{
    PdWizardConfigList list;
    // The configuration is a local that ends with the call, so the list has to hold its own copy.
    // The identifier must be new for this type, or the entry would replace an earlier one.
    auto add = [&list](const CString& name, LONG id)
    {
        PdWizardConfiguration c(WIZ_KIND_NET_READ_WRITE);
        c.SetConfigurationName(name);
        c.SetUniqueIdentifier(id);
        list.StoreConfig(&c, 0);
    };
    add("Net", 0);
    add("Net 1", 1);
    PdWizardConfiguration fresh(WIZ_KIND_NET_READ_WRITE);
    fresh.SetUniqueIdentifier(50);
    list.StoreConfig(&fresh, 0);
    PdWizardConfiguration* pFresh = list.GetAt(2);
    // "Net" and "Net 1" are taken, so the first free number is 2.
    pFresh->AssignDefaultName("Net");
    EXPECT_EQ(list.GetNameForConfigAt(2), CString("Net 2"));

    // Renaming the entry frees "Net 2", and the loop then takes 2 to 20. With no number left,
    // AssignDefaultName changes nothing. The pointer is used again after 19 more entries, so
    // growth of the list must not move its configurations.
    pFresh->SetConfigurationName("Kept");
    for (int i = 2; i <= 20; ++i)
    {
        CString name;
        name.Format("Net %d", i);
        add(name, 100 + i);
    }
    pFresh->AssignDefaultName("Net");
    EXPECT_EQ(list.GetNameForConfigAt(2), CString("Kept"));
    EXPECT_EQ(list.GetNameForConfigAt(99), CString());
}

TEST(WizardConfigBaseTest, MemoryGrowth)
{
    SizedConfig config(40);
    config.SetStartingAddress(100);
    int start = -1, size = -1;
    // No requirement has been saved yet, so there is nothing to compare with and no growth is
    // reported.
    EXPECT_EQ(config.GetMemoryRequiredDelta(start, size), 0);
    config.SaveCurrentMemoryRequirements();
    config.m_nSize = 52;
    EXPECT_EQ(config.ConfigSizeHasGrown(), 1);
    // The saved size is 40 and the new one 52. The extra memory therefore starts at 100 + 40 = 140
    // and is 12 bytes long.
    ASSERT_EQ(config.GetMemoryRequiredDelta(start, size), 1);
    EXPECT_EQ(start, 140);
    EXPECT_EQ(size, 12);
    // The last address used is included in the range: 100 + 20 - 1 = 119. A size below the saved
    // one is not growth.
    config.m_nSize = 20;
    EXPECT_EQ(config.GetEndingAddressOffset(), 119);
    EXPECT_EQ(config.GetMemoryRequiredDelta(start, size), 0);
}

TEST(UnknownWizardConfigTest, KeptByteForByteInBothForms)
{
    EX_UnknownWizardConfiguration unknown(255);
    FillBase(unknown);
    CByteArray raw;
    // 300 bytes need a count of more than one byte, and the multiplier makes neighbouring values
    // differ, so a shifted or shortened copy is noticed.
    for (int i = 0; i < 300; ++i)
        raw.Add(static_cast<BYTE>(i * 7));
    unknown.SetRawData(raw);

    CCompMemFile file;
    unknown.Store(file);
    const std::vector<BYTE> stored = Contents(file);
    // Contents has rewound the stream, so the record head is read off here, as Retrieve expects.
    file.ReadByte();
    EXPECT_EQ(file.ReadWord(), 255);
    EX_UnknownWizardConfiguration read;
    ASSERT_EQ(read.Retrieve(file), 1);
    EXPECT_EQ(file.GetRemaining(), 0u);
    CCompMemFile again;
    read.Store(again);
    EXPECT_EQ(Contents(again), stored);

    // The description parameter is the raw data as it stands, and the cursor stays put.
    CByteArray param;
    read.GetDescriptionParam(param);
    ASSERT_EQ(param.GetSize(), raw.GetSize());
    EXPECT_TRUE(std::equal(param.GetData(), param.GetData() + param.GetSize(), raw.GetData()));

    // A parameter whose base part reads is kept whole.
    PdWizardConfiguration base(static_cast<WIZARD_CONFIG_TYPE>(77));
    FillBase(base);
    CByteArray baseParam;
    base.GetDescriptionParam(baseParam);
    baseParam.Add(0xAB);
    EX_DescriptionReader cursor(baseParam.GetData(), baseParam.GetData() + baseParam.GetSize());
    EX_UnknownWizardConfiguration fromParam;
    ASSERT_EQ(fromParam.InitFromDescriptionParam(cursor), 1);
    EXPECT_EQ(cursor.GetPosition(), baseParam.GetData());
    // The object itself reports 255. The type 77 survives only inside the raw bytes, which go out
    // again unchanged.
    EXPECT_EQ(fromParam.GetConfigType(), 255);
    CByteArray out;
    fromParam.GetDescriptionParam(out);
    ASSERT_EQ(out.GetSize(), baseParam.GetSize());
    EXPECT_TRUE(std::equal(out.GetData(), out.GetData() + out.GetSize(), baseParam.GetData()));

    // A bad sub-form and a count past the end are refused.
    std::vector<BYTE> badSub = stored;
    // The record ends with a sub-form byte, a 32-bit count and the raw data, so the sub-form
    // stands five bytes ahead of the data.
    const size_t subAt = stored.size() - raw.GetSize() - 5;
    badSub[subAt] = 1;
    CCompMemFile badFile;
    FillFile(badFile, badSub);
    badFile.ReadByte();
    badFile.ReadWord();
    EXPECT_EQ(StatusOf([&] { EX_UnknownWizardConfiguration().Retrieve(badFile); }), SC_RECORD_VERSION_UNKNOWN);
    std::vector<BYTE> badCount = stored;
    // This is the highest byte of the count, which turns 300 (0x12C) into 0x7F00012C. That is
    // still positive as a signed number, so only a comparison with the bytes left can refuse it.
    badCount[subAt + 4] = 0x7F;
    CCompMemFile countFile;
    FillFile(countFile, badCount);
    countFile.ReadByte();
    countFile.ReadWord();
    EXPECT_EQ(StatusOf([&] { EX_UnknownWizardConfiguration().Retrieve(countFile); }), SC_RECORD_VERSION_UNKNOWN);
}

TEST(WizardConfigListModelTest, FactoriesByTypeAndClassId)
{
    struct Case
    {
        WIZARD_CONFIG_TYPE type;
        bool created;
        bool own;
    };
    // The last three rows have no class that a list can hold, so the factory answers null. That
    // includes the high-speed counter, although a configuration class for it exists.
    const Case cases[] = {{WIZ_KIND_TEXT_DISPLAY, true, true},
                          {WIZ_KIND_PID, true, true},
                          {WIZ_KIND_NET_READ_WRITE, true, true},
                          {WIZ_KIND_POSITION_MODULE, true, true},
                          {WIZ_KIND_MODEM_MODULE, true, true},
                          {WIZ_KIND_ASI_MODULE, true, true},
                          {WIZ_KIND_ETHERNET_MODULE, true, true},
                          {WIZ_KIND_INTERNET_MODULE, true, true},
                          {WIZ_KIND_RECIPE, true, true},
                          {WIZ_KIND_DATA_LOG, true, true},
                          {WIZ_KIND_PULSE_OUTPUTS, true, true},
                          {WIZ_KIND_UNKNOWN, true, true},
                          {WIZ_KIND_HIGH_SPEED_COUNTER, false, false},
                          {WIZ_KIND_NONE, false, false},
                          {static_cast<WIZARD_CONFIG_TYPE>(200), false, false}};
    for (const Case& c : cases)
    {
        auto pConfig = PdWizardConfigList::New(c.type);
        ASSERT_EQ(pConfig != nullptr, c.created) << c.type;
        if (pConfig == nullptr)
            continue;
        EXPECT_EQ(pConfig->GetConfigType(), c.type);
        EXPECT_EQ(pConfig->HasOwnStream(), c.own) << c.type;
    }
    auto pUnknown = PdWizardConfigList::NewByClsId(g_exUnknownWizardConfigurationID);
    ASSERT_NE(pUnknown, nullptr);
    EXPECT_EQ(pUnknown->GetClsId(), g_exUnknownWizardConfigurationID);
    // The identifier of the list itself is known, but it is not that of a configuration, so the
    // factory must not answer to it.
    EXPECT_EQ(PdWizardConfigList::NewByClsId(g_pdWizardConfigListID), nullptr);
}

TEST(WizardConfigListModelTest, StoreDeleteMoveThroughSaveAndReopen)
{
    PdWizardConfigList list;
    EX_UnknownWizardConfiguration unknown(255);
    CByteArray raw;
    raw.Add(1);
    raw.Add(2);
    unknown.SetRawData(raw);
    list.StoreConfig(&unknown, 1);
    PdWizardConfiguration pid(WIZ_KIND_PID);
    pid.SetConfigurationName("Loop");
    list.StoreConfig(&pid, 1);
    // The same type and identifier replaces; a new identifier appends.
    pid.SetDataPageName("PAGE");
    list.StoreConfig(&pid, 1);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(1)->GetDataPageName(), CString("PAGE"));
    PdWizardConfiguration pid2(WIZ_KIND_PID);
    pid2.SetUniqueIdentifier(3);
    list.StoreConfig(&pid2, 1);
    ASSERT_EQ(list.GetSize(), 3);
    // A default name for the unnamed ones: the unknown one takes its title text.
    EXPECT_FALSE(list.GetNameForConfigAt(0).IsEmpty());
    EXPECT_EQ(list.GetAt(2)->GetExistingConfiguration(), 1);
    // The index counts only configurations of the given type. The one with identifier 3 is at list
    // index 2 but is the second PID, hence 1. The reverse lookup answers -1 once that type has no
    // more entries.
    EXPECT_EQ(list.GetIndexOfConfigTypeAtUniqueIdentifier(WIZ_KIND_PID, 3), 1);
    EXPECT_EQ(list.GetUniqueIdentifierOfConfigTypeAtIndex(WIZ_KIND_PID, 1), 3);
    EXPECT_EQ(list.GetUniqueIdentifierOfConfigTypeAtIndex(WIZ_KIND_PID, 2), -1);

    // Delete of a stored one removes it; delete of one not stored appends a copy.
    pid2.SetUpdateType(1);
    // Update type 1 makes StoreConfig a switch: present entries go, absent ones are added. The
    // size runs 3, 2, 3, 2.
    list.StoreConfig(&pid2, 1);
    EXPECT_EQ(list.GetSize(), 2);
    list.StoreConfig(&pid2, 1);
    EXPECT_EQ(list.GetSize(), 3);
    list.StoreConfig(&pid2, 1);
    EXPECT_EQ(list.GetSize(), 2);
    // Move: content taken, update type back to 0.
    pid.SetUpdateType(2);
    pid.SetSymTableName("SYM");
    list.StoreConfig(&pid, 0);
    EXPECT_EQ(list.GetAt(1)->GetSymTableName(), CString("SYM"));
    EXPECT_EQ(list.GetAt(1)->GetUpdateType(), 0);

    // Save and reopen: the unknown one in its own stream, the other in the common part.
    CCompMemFile file;
    list.Store(file);
    const std::vector<BYTE> saved = Contents(file);
    PdWizardConfigList reopened;
    reopened.Retrieve(file);
    ASSERT_EQ(reopened.GetSize(), 2);
    // QueryBase looks the object up by class identifier, so the cast is right only for the class
    // whose identifier was passed.
    auto* pUnknown =
        static_cast<EX_UnknownWizardConfiguration*>(reopened.GetAt(0)->QueryBase(g_exUnknownWizardConfigurationID));
    ASSERT_NE(pUnknown, nullptr);
    EXPECT_EQ(pUnknown->GetRawData().GetSize(), 2);
    EXPECT_EQ(reopened.GetAt(1)->GetSymTableName(), CString("SYM"));
    EXPECT_EQ(reopened.GetNameForConfigAt(0), list.GetNameForConfigAt(0));
    // Saving the reopened list must give the same bytes, which also covers fields that are not
    // compared one by one above.
    CCompMemFile again;
    reopened.Store(again);
    EXPECT_EQ(Contents(again), saved);
}

TEST(WizardConfigListModelTest, UnreadableOwnStreamIsKeptAsItStands)
{
    // A type 255 record whose sub-form this program does not know: kept raw, not dropped.
    EX_UnknownWizardConfiguration unknown(255);
    unknown.SetConfigurationName("U");
    CCompMemFile own;
    unknown.Store(own);
    std::vector<BYTE> record = Contents(own);
    // There is no raw data in this record, so its last five bytes are the sub-form and a zero
    // count. Only the sub-form is changed.
    record[record.size() - 5] = 9;
    CCompMemFile file;
    // The list is written by hand: the form byte, a 32-bit count, then for the record its type,
    // its length and its bytes. The length is what lets the list carry a record that it cannot
    // interpret.
    file.WriteByte(0);
    file.WriteDWord(1);
    file.WriteLong(255);
    file.WriteDWord(static_cast<DWORD>(record.size()));
    file.Write(record.data(), static_cast<UINT>(record.size()));
    const std::vector<BYTE> original = Contents(file);
    PdWizardConfigList list;
    list.Retrieve(file);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_TRUE(list.GetAt(0)->IsRawRecord());
    CCompMemFile again;
    list.Store(again);
    EXPECT_EQ(Contents(again), original);
}

// The list's stored form begins with a reserved 0 byte and a 32-bit count: an empty list is
// those five bytes. A list of the first form (form byte 1, a 16-bit count) still reads, and is
// written back in the present form with the same records; any other form byte is a corrupt
// file.
TEST(WizardConfigListModelTest, StoredFormAndTheFirstFormStillRead)
{
    CCompMemFile empty;
    PdWizardConfigList().Store(empty);
    // The extra parentheses are needed: the preprocessor does not group by braces, so the commas
    // of the list would otherwise split it into several macro arguments.
    EXPECT_EQ(Contents(empty), (std::vector<BYTE>{0, 0, 0, 0, 0}));

    PdWizardConfigList list;
    EXPIDWizardConfiguration loop;
    loop.SetConfigurationName("Loop");
    list.StoreConfig(&loop, 1);
    EX_UnknownWizardConfiguration unknown(255);
    unknown.SetConfigurationName("U");
    list.StoreConfig(&unknown, 1);
    CCompMemFile present;
    list.Store(present);
    const std::vector<BYTE> stored = Contents(present);
    ASSERT_GT(stored.size(), 5u);
    EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 5), (std::vector<BYTE>{0, 2, 0, 0, 0}));

    // The same records behind the first form's head.
    std::vector<BYTE> first{1, 2, 0};
    first.insert(first.end(), stored.begin() + 5, stored.end());
    CCompMemFile older;
    FillFile(older, first);
    PdWizardConfigList reopened;
    reopened.Retrieve(older);
    EXPECT_EQ(older.GetRemaining(), 0u);
    ASSERT_EQ(reopened.GetSize(), 2);
    EXPECT_EQ(reopened.GetAt(0)->GetConfigType(), 2);
    EXPECT_NE(reopened.GetAt(0)->QueryBase(g_exPIDWizardConfigurationID), nullptr);
    EXPECT_EQ(reopened.GetNameForConfigAt(0), CString("Loop"));
    EXPECT_NE(reopened.GetAt(1)->QueryBase(g_exUnknownWizardConfigurationID), nullptr);
    CCompMemFile again;
    reopened.Store(again);
    // Equal to the bytes saved in the present form, so reading the first form loses nothing and
    // does not remember that form for the next save.
    EXPECT_EQ(Contents(again), stored);

    for (const BYTE form : {BYTE{2}, BYTE{0xFF}})
    {
        std::vector<BYTE> other = stored;
        // Everything behind the form byte is still valid, so the refusal depends on that byte
        // alone.
        other[0] = form;
        CCompMemFile file;
        FillFile(file, other);
        PdWizardConfigList refused;
        EXPECT_EQ(StatusOf([&] { refused.Retrieve(file); }), SC_PRJ_FILE_CORRUPT) << int(form);
    }
}

TEST(WizardConfigListModelTest, IdentifiersModulesAndBlocks)
{
    PdWizardConfigList list;
    auto add = [&list](WIZARD_CONFIG_TYPE type, LONG id)
    {
        PdWizardConfiguration c(type);
        c.SetUniqueIdentifier(id);
        list.StoreConfig(&c, 0);
    };
    add(WIZ_KIND_ETHERNET_MODULE, 0);
    add(WIZ_KIND_MODEM_MODULE, 2);
    add(WIZ_KIND_PID, 1);
    // Modules of all types share one set of positions, so the Ethernet module's 0 is taken for a
    // position module too. The PID loop with identifier 1 is not a module and does not block 1.
    EXPECT_EQ(list.FindNextAvailableUniqueID(WIZ_KIND_POSITION_MODULE, 7), 1);
    // A type that is not a module looks only at its own kind. The PID entry uses 1, so 0 is free.
    EXPECT_EQ(list.FindNextAvailableUniqueID(WIZ_KIND_PID, 7), 0);
    EXPECT_EQ(list.FindNextAvailableUniqueID(WIZ_KIND_PID, 0), 0);
    // Position 2 is skipped because the modem module has it. After the loop 0 to 6 are all
    // occupied, and the search answers its limit, 7, to say that none is free.
    for (LONG i = 1; i < 7; ++i)
        if (i != 2)
            add(WIZ_KIND_POSITION_MODULE, i);
    EXPECT_EQ(list.FindNextAvailableUniqueID(WIZ_KIND_INTERNET_MODULE, 7), 7);
    EXPECT_EQ(list.CheckForIMPositionOverlap(2), 1);
    EXPECT_EQ(list.CheckForIMPositionOverlap(9), 0);

    struct IdCase
    {
        const char* text;
        WIZARD_CONFIG_TYPE type;
    };
    // The text is matched anywhere in the string and without regard to case. The Internet module's
    // text also contains the Ethernet module's identifier, so the more specific one has to win. A
    // text that fits none gives the type "none", still with the result 1.
    const IdCase ids[] = {{"cpq09-1 Internet module", WIZ_KIND_INTERNET_MODULE},
                          {"CPQ09-1", WIZ_KIND_ETHERNET_MODULE},
                          {"x EMQ6", WIZ_KIND_POSITION_MODULE},
                          {"EMQ2", WIZ_KIND_MODEM_MODULE},
                          {"CPQ09-2 ASI", WIZ_KIND_ASI_MODULE},
                          {"other", WIZ_KIND_NONE}};
    for (const IdCase& c : ids)
    {
        // Starts with a value that no row expects, so an output that was never set would fail.
        WIZARD_CONFIG_TYPE type = static_cast<WIZARD_CONFIG_TYPE>(-1);
        EXPECT_EQ(PdWizardConfigList::GetWizardTypeForModuleIdString(c.text, type), 1);
        EXPECT_EQ(type, c.type) << c.text;
    }
    // Starts filled, to show that a type without an identifier text clears the string and does not
    // leave the old one.
    CString text = "x";
    PdWizardConfigList::GetModuleIdStringForWizardType(text, WIZ_KIND_ASI_MODULE);
    EXPECT_TRUE(text.IsEmpty());
    PdWizardConfigList::GetModuleIdStringForWizardType(text, WIZ_KIND_INTERNET_MODULE);
    EXPECT_EQ(text, CString("CPQ09-1 INTERNET"));

    PdWizardConfigList blocks;
    PdWizardConfiguration pid(WIZ_KIND_PID), recipe(WIZ_KIND_RECIPE), log(WIZ_KIND_DATA_LOG);
    blocks.StoreConfig(&pid, 0);
    blocks.StoreConfig(&recipe, 0);
    blocks.StoreConfig(&log, 0);
    // Of the three stored configurations only one counts for block 1. For the argument 2 the call
    // fails and sets the count to 0, so it does not stay at -1.
    int count = -1;
    EXPECT_EQ(blocks.GetOBWizardCount(2, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(blocks.GetOBWizardCount(1, count), 1);
    EXPECT_EQ(count, 1);
}

} // namespace

#include <Ifaceset/wizard/IPAddress.h>

namespace
{

TEST(IPAddressTest, TextClassesAndRoles)
{
    struct Parse
    {
        const char* text;
        int ok;
        unsigned long value;
    };
    // The first field goes into the highest byte: 192, 168, 0, 1 become C0 A8 00 01. Exactly four
    // fields are required. A field of 300 is accepted and keeps its low byte, 300 - 256 = 44, or
    // 0x2C.
    const Parse parses[] = {{"192.168.0.1", 1, 0xC0A80001UL},
                            {"1.2.3", 0, 0},
                            {"1.2.3.4.5", 0, 0},
                            {"1234.1.1.1", 0, 0},
                            {"300.1.1.1", 1, 0x2C010101UL},
                            {"1.1.1.99999999999999999999", 1, 0x010101FFUL}};
    for (const Parse& p : parses)
    {
        IPAddress a;
        EXPECT_EQ(a.InitializeFromString(p.text), p.ok) << p.text;
        if (p.ok != 0)
        {
            EXPECT_EQ(static_cast<unsigned long>(a), p.value) << p.text;
        }
    }
    IPAddress text(0xC0A80001UL);
    EXPECT_EQ(text.GenerateString(), CString("192.168.0.1"));
    // The index is a bit number counted from the lowest bit: 0 is the 1 of the last field, 31 the
    // top bit of 192.
    EXPECT_EQ(text[0], 1);
    EXPECT_EQ(text[2], 0);
    EXPECT_EQ(text[31], 1);

    struct Role
    {
        const char* text;
        eIP_ADDRESS_CLASS cls;
        int station, mask, gateway, partner;
    };
    // The same address can suit one role and not another. An all-zero or all-one host part rules
    // out a station, a mask needs its one bits without a gap, and the loopback address serves only
    // as a partner. The zero address passes as mask and gateway, but not as station or partner.
    const Role roles[] = {
        {"10.0.0.0", IP_CLASS_A, 0, 0, 0, 0},      {"10.255.255.255", IP_CLASS_A, 0, 0, 0, 0},
        {"10.0.0.1", IP_CLASS_A, 1, 0, 1, 1},      {"127.0.0.1", IP_CLASS_LOOPBACK, 0, 0, 0, 1},
        {"255.255.255.0", IP_CLASS_E, 0, 1, 0, 0}, {"255.0.255.0", IP_CLASS_E, 0, 0, 0, 0},
        {"0.0.0.0", IP_CLASS_ZERO, 0, 1, 1, 0},    {"224.0.0.1", IP_CLASS_D, 0, 0, 0, 0},
        {"172.16.1.2", IP_CLASS_B, 1, 0, 1, 1},    {"255.255.255.255", IP_CLASS_LIMITED_BROADCAST, 0, 1, 0, 0},
    };
    for (const Role& r : roles)
    {
        IPAddress a;
        ASSERT_EQ(a.InitializeFromString(r.text), 1);
        EXPECT_EQ(a.GetAddressClass(), r.cls) << r.text;
        EXPECT_EQ(a.Validate(IPAddress::STATION_ADDRESS), r.station) << r.text;
        EXPECT_EQ(a.Validate(IPAddress::SUBNET_MASK), r.mask) << r.text;
        EXPECT_EQ(a.Validate(IPAddress::GATEWAY_ADDRESS), r.gateway) << r.text;
        EXPECT_EQ(a.Validate(IPAddress::PARTNER_ADDRESS), r.partner) << r.text;
        // A role number outside the known ones is answered with 0 for every address.
        EXPECT_EQ(a.Validate(9), 0);
    }
}

} // namespace

#include <Ifaceset/wizard/EX_IMWizardConfiguration.h>

namespace
{

// A minimal module kind for testing the shared module part. Clone goes through the copy
// constructor and returns a new object of the same class, so a copy made through a base pointer
// keeps its type.
class TestModule final : public EX_IMWizardConfiguration
{
public:
    TestModule() : EX_IMWizardConfiguration(WIZ_KIND_MODEM_MODULE) {}
    PdObject* Clone() const override { return new TestModule(*this); }
};

TEST(IMWizardConfigTest, AddressesStreamsAndMoves)
{
    TestModule module;
    module.SetModulePosition(2);
    module.SetCommandByte(3);
    EX_IMModuleAddresses addresses(module);
    const ADDRESS_STRUCT* rows[] = {&addresses.m_StatusWord,     &addresses.m_IdRegister, &addresses.m_NotPresentBit,
                                    &addresses.m_ConfigErrorBit, &addresses.m_CommandBit, &addresses.m_CommandByte};
    // The identification register for position 2 is byte 8 + 2 * 2 = 12. Bits are numbered as byte
    // * 8 + bit: 12 * 8 + 7 = 103, 13 * 8 + 7 = 111, and for command byte 3, 3 * 8 + 7 = 31.
    const DWORD offsets[] = {320, 12, 103, 111, 31, 3};
    const MEMORY_AREA_MASK areas[] = {AREA_SM, AREA_SM, AREA_SM, AREA_SM, AREA_Q, AREA_Q};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(rows[i]->m_ulOffset, offsets[i]) << i;
        EXPECT_EQ(rows[i]->m_eArea, areas[i]) << i;
    }
    // The argument is not the command byte itself: 64 gives 1 and 8 gives 2.
    module.SetDefaultCommandByte(64);
    EXPECT_EQ(module.GetCommandByte(), 1);
    module.SetDefaultCommandByte(8);
    EXPECT_EQ(module.GetCommandByte(), 2);

    // A pending move: the addresses use the new position, the identifier the old one.
    module.SetUpdateType(2);
    module.SetMoveToPosition(4);
    // 8 + 2 * 4 = 16, the register of the new position. The identifier has to stay at 2 until
    // MoveConfig, because the list finds the stored entry by it.
    EXPECT_EQ(EX_IMModuleAddresses(module).m_IdRegister.m_ulOffset, 16u);
    EXPECT_EQ(module.GetUniqueIdentifier(), 2);
    module.MoveConfig();
    EXPECT_EQ(module.GetUniqueIdentifier(), 4);

    // Command byte overlaps among the list's modules.
    PdWizardConfigList list;
    list.StoreConfig(static_cast<const PdWizardConfiguration*>(&module), 0);
    EXPECT_EQ(list.CheckForIMCommandByteOverlap(2), 1);
    EXPECT_EQ(list.CheckForIMCommandByteOverlap(5), 0);

    // Both stored forms.
    FillBase(module);
    CCompMemFile file;
    module.Store(file);
    // Retrieve starts behind the record head, so the zero byte and the 16-bit type are read off
    // first.
    file.SeekToBegin();
    file.ReadByte();
    file.ReadWord();
    TestModule read;
    ASSERT_EQ(read.Retrieve(file), 1);
    EXPECT_EQ(read.GetModulePosition(), 4);
    EXPECT_EQ(read.GetCommandByte(), 2);
    ExpectSameBase(module, read);

    CByteArray param;
    module.GetDescriptionParam(param);
    ASSERT_EQ(param.GetSize(), module.GetDescriptionParamSize());
    TestModule fromParam;
    EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
    ASSERT_EQ(fromParam.InitFromDescriptionParam(cursor), 1);
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    EXPECT_EQ(fromParam.GetModulePosition(), 4);
    EXPECT_EQ(fromParam.GetCommandByte(), 2);
    // A module part of another form is refused and the cursor stays at the start.
    param[param.GetSize() - 3] = 1;
    EX_DescriptionReader refused(param.GetData(), param.GetData() + param.GetSize());
    EXPECT_EQ(fromParam.InitFromDescriptionParam(refused), 0);
    EXPECT_EQ(refused.GetPosition(), param.GetData());
}

} // namespace

#include <Ifaceset/wizard/EXNETWizardConfiguration.h>

namespace
{

// Adds a write operation behind the read operation that a new configuration already has, so the
// sample holds two transfers and the write is at index 1. Several tests depend on that position.
EXNETWizardConfiguration NetSample()
{
    EXNETWizardConfiguration net;
    FillBase(net);
    net.SetPort(1);
    net.SetSubroutineName("NET_EXE");
    EXNetTransfer write;
    write.m_nOpType = 1;
    write.m_nRemoteAddress = 5;
    write.m_nDataLength = 16;
    write.m_LocalTableStart.m_ulOffset = 100;
    write.m_StepBit1 = ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BIT, AREA_S, 9};
    write.m_StepBit2 = ADDRESS_STRUCT{ADDR_DIRECT, OPSIZE_BIT, AREA_S, 10};
    // The vector takes a copy, so the transfer must be filled in completely before this line.
    net.GetTransfers().push_back(write);
    return net;
}

TEST(NetWizardConfigTest, DefaultsSizesAndBothForms)
{
    EXNETWizardConfiguration fresh;
    ASSERT_EQ(fresh.GetNumDataTransfers(), 1);
    EXPECT_EQ(fresh.GetTransfers()[0].GetOpTypeString(), CString("NETR"));
    EXPECT_EQ(fresh.GetTransfers()[0].GetRemotePLCAddress(), 2);
    EXPECT_EQ(fresh.CalculateConfigSize(), 12);
    EXPECT_EQ(fresh.GetPortProtocolLSB(), 240u);

    EXNETWizardConfiguration net = NetSample();
    EXPECT_EQ(net.GetPortProtocolMSB(), 1041u);
    // The size is that of a base part without names, plus one byte per character of the three
    // names (6 + 8 + 7 = 21), plus 125 for the port, the subroutine name and the two transfers.
    EXPECT_EQ(net.GetDescriptionParamSize(), PdWizardConfiguration(WIZ_KIND_NET_READ_WRITE).GetDescriptionParamSize() +
                                                 CString("Loop A").GetLength() + CString("PID_DATA").GetLength() +
                                                 CString("PID_SYM").GetLength() + 125);

    CCompMemFile file;
    net.Store(file);
    file.SeekToBegin();
    file.ReadByte();
    EXPECT_EQ(file.ReadWord(), 8);
    EXNETWizardConfiguration read;
    ASSERT_EQ(read.Retrieve(file), 1);
    EXPECT_EQ(file.GetRemaining(), 0u);
    ExpectSameBase(net, read);
    // The new object already had one default transfer. Two, and not three, shows that reading
    // replaces the transfers and does not append to them.
    ASSERT_EQ(read.GetNumDataTransfers(), 2);
    EXPECT_EQ(read.GetTransfers()[1].m_StepBit1.m_ulOffset, 9u);
    EXPECT_EQ(read.GetTransfers()[1].m_LocalTableStart.m_ulOffset, 100u);
    EXPECT_EQ(read.GetSubroutineName(), CString("NET_EXE"));

    CByteArray param;
    net.GetDescriptionParam(param);
    EX_DescriptionReader cursor(param.GetData(), param.GetData() + param.GetSize());
    EXNETWizardConfiguration fromParam;
    ASSERT_EQ(fromParam.InitFromDescriptionParam(cursor), 1);
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    EXPECT_EQ(fromParam.GetPort(), 1);
    ASSERT_EQ(fromParam.GetNumDataTransfers(), 2);
    EXPECT_EQ(fromParam.GetTransfers()[1].m_nDataLength, 16);
    EXPECT_EQ(fromParam.GetTransfers()[1].m_StepBit2.m_eSize, OPSIZE_BIT);

    // A transfer count past the parameter's end is refused before anything is allocated.
    const int countAt = param.GetSize() - 2 * EXNetTransfer::DescriptionParamSize - 4;
    param[countAt + 3] = 0x40;
    EX_DescriptionReader tooMany(param.GetData(), param.GetData() + param.GetSize());
    EXPECT_EQ(StatusOf([&] { fromParam.InitFromDescriptionParam(tooMany); }), SC_RECORD_VERSION_UNKNOWN);

    // A parameter of another type is refused, not read as network operations.
    param[countAt + 3] = 0;
    param[0] = 2;
    EX_DescriptionReader otherType(param.GetData(), param.GetData() + param.GetSize());
    EXPECT_EQ(fromParam.InitFromDescriptionParam(otherType), 0);
    EXPECT_EQ(otherType.GetPosition(), param.GetData());
    // The refused parameter named type 2. The object must not have taken it over.
    EXPECT_EQ(fromParam.GetConfigType(), 8);
}

// Titles with and without the name, the common tree nodes by wizard type, and the network
// operations' table texts and pages.
TEST(WizardConfigTreeTest, TitlesPagesAndTableTexts)
{
    EXNETWizardConfiguration net = NetSample();
    // The name is asked for, but it appears only once the configuration is marked as existing.
    // With 0 as second argument it is left out in either case.
    EXPECT_EQ(net.GetWizardTitle(0, 1), CString(EXString(10195)));
    net.SetExistingConfig(1);
    EXPECT_EQ(net.GetWizardTitle(0, 1), CString(EXString(10195)) + " (Loop A)");
    EXPECT_EQ(net.GetWizardTitle(0, 0), CString(EXString(10195)));
    EX_UnknownWizardConfiguration unknown(255);
    EXPECT_EQ(unknown.GetWizardTitle(0, 0), CString(EXString(15591)));
    EXPECT_EQ(unknown.GetPdIDTypeForConfig(), 7006);
    EXPECT_EQ(unknown.GetHelpLinkForConfig(-2), 0x60001UL);
    EXPECT_EQ(unknown.GetHelpLinkForConfig(0), 0UL);

    const EXNetTransfer& write = net.GetTransfers()[1];
    // The end is the last byte used, not the one after it: 100 + 16 - 1 = 115. The remote table
    // starts at 0 by default and so ends at 15.
    EXPECT_EQ(write.RenderLocalTableStart(), CString("VB100"));
    EXPECT_EQ(write.RenderLocalTableEnd(), CString("VB115"));
    EXPECT_EQ(write.RenderRemoteTableEnd(), CString("VB15"));

    // Built twice, the nodes are those of one build.
    net.AddTreeNodesForConfig();
    net.AddTreeNodesForConfig();
    EXPECT_EQ(net.GetIDType(), 7012);
    EXPECT_EQ(net.GetNodeType(), 72);
    // The help number is 0x20000 plus an offset: 0x154 is 340 for the wizard's own node, and the
    // port node further down uses 341 in the same way.
    EXPECT_EQ(net.GetHelp(), 0x20154u);
    // Three nodes and not six: the second build first has to drop those of the first.
    ASSERT_EQ(net.GetNodeCnt(), 3);
    const PdNode* pMemory = net.GetNode(net.GetNodeAt(0));
    CString memory;
    // Format takes variable arguments, which carry no type information, so the string has to be
    // passed explicitly as a character pointer.
    memory.Format("%s (VB100 - VB%d)", static_cast<LPCSTR>(CString(EXString(19003))), net.GetEndingAddressOffset());
    EXPECT_EQ(CString(pMemory->GetName()), memory);
    EXPECT_EQ(pMemory->GetIDType(), 7013);
    EXPECT_EQ(pMemory->GetNodeType(), 73);
    EXPECT_EQ(net.GetNode(net.GetNodeAt(1))->GetIDOffset(), 342);
    const PdNode* pPort = net.GetNode(net.GetNodeAt(2));
    EXPECT_EQ(pPort->GetIDOffset(), 341);
    EXPECT_EQ(pPort->GetHelp(), 341u + 0x20000);
    EXPECT_EQ(CString(pPort->GetName()), CString(EXString(18997)) + " (1)");
}

// Every kind with its own stream through the list's save and reopen, unchanged to the byte.
TEST(WizardConfigRoundTripTest, EveryKindThroughSaveAndReopen)
{
    // Each entry gets values that differ from the defaults, so that a field that is not stored
    // cannot go unnoticed because a new object happens to hold the same value.
    std::vector<std::unique_ptr<PdWizardConfiguration>> kinds;
    auto unknown = std::make_unique<EX_UnknownWizardConfiguration>(WIZ_KIND_UNKNOWN);
    CByteArray raw;
    raw.Add(0xEE);
    unknown->SetRawData(raw);
    kinds.push_back(std::move(unknown));
    kinds.push_back(std::make_unique<EXNETWizardConfiguration>(NetSample()));
    auto ethernet = std::make_unique<EX_EMQ4WizardConfiguration>();
    ethernet->SetConfigurationName("Ethernet");
    ethernet->SetModulePosition(1);
    ethernet->m_strCtrlSbrName = "ETH1_CTRL";
    ethernet->m_IPAddress = 0xC0A8000AUL;
    EX_EMQ4Connection connection(1, 0);
    EX_EMQ4PeerMessage transfer;
    transfer.InitFromString("W=2,VB0,MB5");
    // The message goes into the connection before the connection goes into the configuration. Both
    // calls copy, so a message added later would not reach the stored connection.
    connection.m_PeerMessages.push_back(transfer);
    ethernet->m_Connections.push_back(connection);
    kinds.push_back(std::move(ethernet));
    auto pid = std::make_unique<EXPIDWizardConfiguration>();
    pid->InitializeFromRegistry();
    pid->SetLoopNumber(2);
    pid->SetConfigurationName("Loop 2");
    pid->m_strSubroutineName = "PID2_INIT";
    pid->SetHighAlarmLimit(0.7F);
    kinds.push_back(std::move(pid));
    auto internet = std::make_unique<EX_InternetWizardConfiguration>();
    internet->SetConfigurationName("Internet");
    internet->SetModulePosition(3);
    internet->SetEmailEnabled(1);
    internet->m_strEmailSbrName = "IT3_EMAIL";
    internet->m_EmailFile.ValidateAndSaveFromName("plant");
    internet->m_UserFile.ValidateAndSaveAdminLogin("admin");
    internet->m_UserFile.ValidateAndSaveAdminPassword("password1");
    kinds.push_back(std::move(internet));
    auto modem = std::make_unique<EX_EMQ2WizardConfiguration>();
    modem->SetConfigurationName("Modem");
    modem->SetModulePosition(4);
    modem->SetProgramV11Features(1);
    modem->SetAnswerRingNumber(3);
    modem->m_strInitSbrName = "MOD4_CTRL";
    kinds.push_back(std::move(modem));
    auto recipe = std::make_unique<EX_RecipeWizardConfiguration>();
    recipe->SetConfigurationName("Recipes");
    recipe->SetIdentifier(1);
    recipe->SetReadSubroutineName("RCP1_READ");
    recipe->SetWriteSubroutineName("RCP1_WRITE");
    (*recipe)[0].SetName("Sugar");
    (*recipe)[0].SetDataType(eMCF_WORD);
    recipe->RemoveEmptyFields();
    recipe->AddDefaultDataSet(1, -1);
    kinds.push_back(std::move(recipe));
    auto dataLog = std::make_unique<EX_DataLogWizardConfiguration>();
    dataLog->SetConfigurationName("Oven log");
    dataLog->SetDataLogNumber(3);
    dataLog->SetWriteSubroutineName("DL3_WRITE");
    dataLog->SetUseDateStamp(0);
    dataLog->SetClearOnUpload(1);
    (*dataLog)[1].SetName("Temp");
    (*dataLog)[1].SetDataType(eMCF_REAL);
    kinds.push_back(std::move(dataLog));
    auto asi = std::make_unique<EX_ASiWizardConfiguration>();
    asi->SetConfigurationName("Conveyor");
    asi->SetModulePosition(2);
    asi->m_strControlName = "ASI_CTRL";
    asi->SetConfigureExtendedA_Slaves(1);
    asi->GetSlaves()[6].SetAddress(6);
    asi->GetSlaves()[6].SetProfileAndType(17);
    kinds.push_back(std::move(asi));
    auto pto = std::make_unique<EX_PTOWizardConfiguration>();
    pto->SetConfigurationName("Axis");
    pto->SetPulseGenerator(ePULSE_GENERATOR_1);
    MotionProfile relative(MOTION_PROFILE_RELATIVE);
    relative.GetStep(0).m_lTargetPosPulses = 4000;
    relative.GetStep(0).m_dwEndingSpeedPulses = 20000;
    pto->AddProfile(relative);
    kinds.push_back(std::move(pto));
    auto position = std::make_unique<EX_EMQ6WizardConfiguration>();
    position->InitializeFromRegistry();
    position->SetConfigurationName("Table");
    position->SetModulePosition(5);
    position->m_strNames[0] = "POS5_CTRL";
    position->m_nRpSearchSequence = 2;
    position->AddProfile(MotionProfile(MOTION_PROFILE_ABSOLUTE));
    kinds.push_back(std::move(position));

    for (const auto& pKind : kinds)
    {
        // A new list for each kind keeps identifiers and names of the other kinds from having any
        // influence.
        PdWizardConfigList list;
        list.StoreConfig(pKind.get(), 0);
        ASSERT_EQ(list.GetSize(), 1) << pKind->GetConfigType();
        CCompMemFile file;
        list.Store(file);
        const std::vector<BYTE> saved = Contents(file);
        PdWizardConfigList reopened;
        reopened.Retrieve(file);
        ASSERT_EQ(reopened.GetSize(), 1);
        EXPECT_EQ(reopened.GetAt(0)->GetClsId(), pKind->GetClsId()) << pKind->GetConfigType();
        // This check is needed beside the byte comparison: a record that could not be read is kept
        // raw and would be written back unchanged, so equal bytes alone do not prove that the kind
        // was read.
        EXPECT_FALSE(reopened.GetAt(0)->IsRawRecord());
        CCompMemFile again;
        reopened.Store(again);
        EXPECT_EQ(Contents(again), saved) << pKind->GetConfigType();

        // Compares the parameters of the stored and the reopened object as well, which come from
        // the members and not from the stream.
        CByteArray a, b;
        list.GetAt(0)->GetDescriptionParam(a);
        reopened.GetAt(0)->GetDescriptionParam(b);
        ASSERT_EQ(a.GetSize(), b.GetSize());
        EXPECT_TRUE(std::equal(a.GetData(), a.GetData() + a.GetSize(), b.GetData())) << pKind->GetConfigType();

        // The description parameter read into a new configuration of the kind gives the same
        // parameter again (the unknown kind's parameter is its raw data, tested on its own).
        if (pKind->GetConfigType() == WIZ_KIND_UNKNOWN)
            continue;
        auto pFromBlock = PdWizardConfigList::New(pKind->GetConfigType());
        ASSERT_NE(pFromBlock, nullptr);
        EX_DescriptionReader reader(a.GetData(), a.GetData() + a.GetSize());
        ASSERT_EQ(pFromBlock->InitFromDescriptionParam(reader), 1) << pKind->GetConfigType();
        // The kind's reader must use up the whole parameter. Leftover bytes would mean that writer
        // and reader disagree on its length.
        EXPECT_EQ(reader.GetRemaining(), 0u) << pKind->GetConfigType();
        CByteArray c;
        pFromBlock->GetDescriptionParam(c);
        ASSERT_EQ(c.GetSize(), a.GetSize()) << pKind->GetConfigType();
        EXPECT_TRUE(std::equal(a.GetData(), a.GetData() + a.GetSize(), c.GetData())) << pKind->GetConfigType();
    }
}

} // namespace

#include <Ifaceset/object/EXString.h>
#include <Ifaceset/wizard/EXHSCWizardConfiguration.h>

namespace
{

TEST(HscWizardConfigTest, ModesComponentsAndAssignment)
{
    // In mode 12 the output named depends on the counter: counter 3 counts output Q0.1, counter 0
    // counts Q0.0.
    EXPECT_EQ(EXHSCWizardConfiguration::GetCounterModeDescription(3, 12),
              CString("Mode 12: Pulse output counter of output Q0.1"));
    EXPECT_EQ(EXHSCWizardConfiguration::GetCounterModeDescription(0, 12),
              CString("Mode 12: Pulse output counter of output Q0.0"));
    EXPECT_EQ(EXHSCWizardConfiguration::GetCounterModeDescription(0, 0), CString(EXString(10084)));
    // A mode above 12 falls back to the text of mode 0.
    EXPECT_EQ(EXHSCWizardConfiguration::GetCounterModeDescription(0, 13), CString(EXString(10084)));
    EXPECT_EQ(EXHSCWizardConfiguration::GetCounterModeDescription(0, 1), CString(EXString(10085)));
    // Each mode's own text: mode 0 counts with an internal direction, mode 10 is the quadrature
    // counter with a reset input.
    EXPECT_EQ(EXHSCWizardConfiguration::GetCounterModeDescription(0, 0), CString("Mode 0: Clock, internal direction"));
    EXPECT_EQ(EXHSCWizardConfiguration::GetCounterModeDescription(1, 10),
              CString("Mode 10: Quadrature clocks, with reset"));

    EXHSCWizardConfiguration hsc;
    hsc.m_strInitName = "HSC_INIT";
    hsc.m_bCvEqPvAttached = 1;
    hsc.m_strCvEqPvName = "COUNT_EQ";
    EXHSC_Step step;
    step.m_bInterruptAttached = 1;
    step.m_strInterruptName = "STEP_A";
    hsc.m_Steps.push_back(step);
    CStringArray one;
    hsc.GetProjectComponentsStrings(one);
    EXPECT_EQ(one.GetSize(), 2);
    // The vector holds a copy of the first step, so changing the name here leaves STEP_A in place
    // there.
    step.m_strInterruptName = "STEP_B";
    hsc.m_Steps.push_back(step);
    CStringArray two;
    hsc.GetProjectComponentsStrings(two);
    // One more step raises the number of names from 2 to 4, so the list does not simply grow by
    // one per step. The name of the new step's interrupt routine comes last.
    ASSERT_EQ(two.GetSize(), 4);
    EXPECT_EQ(two[3], CString("Interrupt routine STEP_B"));

    // Assignment takes the counter's members and leaves the target's name and address.
    EXHSCWizardConfiguration target;
    target.SetConfigurationName("Mine");
    target.SetStartingAddress(40);
    target = hsc;
    CString name;
    target.GetConfigurationName(name);
    EXPECT_EQ(name, CString("Mine"));
    EXPECT_EQ(target.GetStartingAddressOffset(), 40u);
    EXPECT_EQ(target.m_Steps.size(), 2u);
    // This kind writes no description parameter at all, so its size is 0 even with steps present.
    EXPECT_EQ(target.GetDescriptionParamSize(), 0);
    // Never kept in a list.
    EXPECT_EQ(PdWizardConfigList::New(WIZ_KIND_HIGH_SPEED_COUNTER), nullptr);
}

} // namespace

#include <Ifaceset/wizard/EX_CRCByteArray.h>

namespace
{

TEST(CRCByteArrayTest, LiteralsAndTheArcCheck)
{
    // Builds an unsigned literal of a chosen width. The width decides how many bytes the array
    // takes from the value.
    auto literal = [](OPERAND_SIZE size, DWORD value)
    {
        LITERAL_STRUCT l;
        l.m_eType = LITERAL_UNSIGNED;
        l.m_eSize = size;
        l.m_Data.m_ulValue = value;
        return l;
    };
    EX_CRCByteArray bytes;
    bytes.AddLiteral(literal(OPSIZE_WORD, 0x006C));
    bytes.AddLiteral(literal(OPSIZE_BYTE, 0x01));
    ASSERT_EQ(bytes.GetSize(), 3);
    // Values go in with the high byte first: the word 0x006C becomes 00 6C, including its leading
    // zero byte.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x6C);
    EXPECT_EQ(bytes[2], 0x01);
    // Inserts four bytes at index 1 and overwrites none: the size goes from 3 to 7, and 6C moves
    // from index 1 to 5.
    bytes.AddLiteralAtIndex(1, literal(OPSIZE_DWORD, 0x11223344));
    ASSERT_EQ(bytes.GetSize(), 7);
    EXPECT_EQ(bytes[1], 0x11);
    EXPECT_EQ(bytes[4], 0x44);
    EXPECT_EQ(bytes[5], 0x6C);
    // A single bit does not fill a byte, so it is refused with an exception and not rounded up.
    EXPECT_EQ(StatusOf([&] { bytes.AddLiteral(literal(OPSIZE_BIT, 1)); }), SC_INTERNAL_BAD_LITERAL_WIDTH);

    EX_CRCByteArray check;
    check.AddCString("123456789");
    // 0xBB3D is the published check value of CRC-16/ARC for the digits 1 to 9, so it fixes the
    // polynomial, the bit order and the start value together. With a start value of 0, no data
    // gives 0.
    EXPECT_EQ(check.GenerateCRC(), 0xBB3D);
    EXPECT_EQ(EX_CRCByteArray().GenerateCRC(), 0);
}

} // namespace

#include <Ifaceset/wizard/EX_PasswordScrambler.h>

#include <random>

namespace
{

TEST(PasswordScramblerTest, RoundTripsBoundsAndRefusals)
{
    const EX_PasswordScrambler scrambler;
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(11);
    // Mostly short texts with equal neighbours, odd lengths and mirrored letters, the cases in
    // which a method that works on pairs of characters needs special handling.
    const char* fixed[] = {"", "a", "aa", "aaa", "abba", "zz11zz", "P@ssw0rd!", "~~~~~~~~~~~~~~~"};
    std::vector<CString> texts(std::begin(fixed), std::end(fixed));
    for (int i = 0; i < 300; ++i)
    {
        CString text;
        const int n = static_cast<int>(random() % 40);
        // The characters run from 33 to 126, that is printable ones without the blank. Every third
        // text draws from just three of them, so repeated characters come up often.
        for (int j = 0; j < n; ++j)
            text += static_cast<char>(33 + random() % (i % 3 == 0 ? 3 : 94));
        texts.push_back(text);
    }
    for (const CString& text : texts)
    {
        CString scrambled, back;
        ASSERT_EQ(scrambler.Scramble(text, scrambled), 1) << static_cast<LPCSTR>(text);
        // The result always has an even length, and GetEncryptedLength must predict it exactly, so
        // that a caller can check the room before scrambling.
        EXPECT_EQ(scrambled.GetLength() % 2, 0);
        EXPECT_EQ(scrambler.GetEncryptedLength(text), scrambled.GetLength());
        ASSERT_EQ(scrambler.Unscramble(scrambled, back), 1);
        EXPECT_EQ(back, text);
        if (text.GetLength() == 16)
        {
            EXPECT_LE(scrambled.GetLength(), 24);
        }
    }
    CString out = "kept";
    // A blank is outside the accepted characters. The call answers 0 and leaves the output as it
    // was, while the length query reports the same kind of refusal as -1.
    EXPECT_EQ(scrambler.Scramble("has space", out), 0);
    EXPECT_EQ(out, CString("kept"));
    EXPECT_EQ(scrambler.GetEncryptedLength("tab\there"), -1);
    // The literal is split because "c" is a hex digit and would become part of the escape. A
    // character outside the accepted range gives -1, whereas the text of 256 characters below
    // gives 0.
    EXPECT_EQ(scrambler.Unscramble("ab\x7f"
                                   "c",
                                   out),
              -1);
    EXPECT_EQ(scrambler.Unscramble(CString('a', 256), out), 0);

    // Another key phrase orders the grid differently: its texts do not read with the default.
    const EX_PasswordScrambler other("another phrase");
    CString a, b;
    scrambler.Scramble("Secret12", a);
    other.Scramble("Secret12", b);
    EXPECT_NE(a, b);
}

} // namespace

#include "ConfigurationSamples.h"

#include <Sysbase/project/PdProject.h>
#include <Ifaceset/wizard/PdTextDisplayConfiguration.h>
#include <SysbaseInterfaces/wizard/TagWizZelInterfaces.h>

namespace
{
// Copies the parameter into a vector, so that two of them can be compared with == and be cut or
// measured by pointer.
std::vector<BYTE> TdParamOf(const PdWizardConfiguration& config)
{
    CByteArray param;
    config.GetDescriptionParam(param);
    return std::vector<BYTE>(param.GetData(), param.GetData() + param.GetSize());
}
} // namespace

// A text display is held as its own class: its description carries the display's part after
// the common one, the program block's parameter makes the display again (not unknown data),
// and a list saved with the display as its common-part record reads it as the display.
TEST(TextDisplayConfigTest, TheDisplayTravelsWholeAndComesBackAsItself)
{
    // The sample is an object of the common class. Storing it in the list is what turns it into
    // the display's own class, as the class identifier below shows.
    const std::unique_ptr<PdWizardConfiguration> pCommon = reportsamples::MakeDisplayConfig();
    PdWizardConfigList list;
    list.StoreConfig(pCommon.get(), 0);
    const PdWizardConfiguration* pHeld = list.GetAt(0);
    ASSERT_NE(pHeld, nullptr);
    EXPECT_EQ(pHeld->GetClsId(), g_pdTextDisplayConfigurationID);
    EXPECT_TRUE(pHeld->HasOwnStream());

    const std::vector<BYTE> param = TdParamOf(*pHeld);
    const std::vector<BYTE> common = TdParamOf(*pCommon);
    EX_TDQ3WizardConfiguration display = reportsamples::MakeDisplay();
    ASSERT_EQ(param.size(), common.size() + display.GetDescriptionParamSize());
    EXPECT_TRUE(std::equal(common.begin(), common.end(), param.begin()));
    // The display writes straight through the pointer, so the buffer has to have its full size
    // beforehand.
    std::vector<BYTE> part(display.GetDescriptionParamSize());
    BYTE* pCursor = part.data();
    display.CreateDescriptionParam(pCursor);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), param.begin() + static_cast<long>(common.size())));

    // The program block's parameter into another project.
    PdProject target;
    IWizDataZel* pTarget = nullptr;
    ASSERT_EQ(target.QueryInterface(IWizDataZel::iid, reinterpret_cast<void**>(&pTarget)), S_OK);
    EXPECT_EQ(pTarget->AddOBWizard(1, param.data(), static_cast<LONG>(param.size())), S_OK);
    // Gives back only the reference from QueryInterface. The project is a local object and is
    // still used below.
    pTarget->Release();
    ASSERT_EQ(target.GetWizardListPointer()->GetSize(), 1);
    const PdWizardConfiguration& back = *target.GetWizardListPointer()->GetAt(0);
    EXPECT_EQ(back.GetClsId(), g_pdTextDisplayConfigurationID);
    EXPECT_EQ(TdParamOf(back), param);
    // The two checks show that the parameter was recognised: it neither marked the project nor
    // ended up among the unknown parameters.
    EXPECT_FALSE(target.IsCompromised());
    EXPECT_EQ(target.GetUnknownParms().GetSize(), 0);
    // A display part cut short is not taken, and the reader's cursor stays where it was.
    {
        PdTextDisplayConfiguration reader;
        EX_DescriptionReader cursor(param.data(), param.data() + param.size() - 5);
        // The common part is complete and only the display's part lacks five bytes. That is
        // answered with 0, whereas a cut inside the common part raises an exception.
        EXPECT_EQ(reader.InitFromDescriptionParam(cursor), 0);
        EXPECT_EQ(cursor.GetPosition(), param.data());
    }

    // Its own stream through the list's save and read.
    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();
    PdWizardConfigList reread;
    reread.Retrieve(file);
    ASSERT_EQ(reread.GetSize(), 1);
    EXPECT_EQ(reread.GetAt(0)->GetClsId(), g_pdTextDisplayConfigurationID);
    EXPECT_EQ(TdParamOf(*reread.GetAt(0)), param);

    // A list saved before the display had its own stream: the common-part record.
    CByteArray record;
    // StoreRecord gives the record alone, so the list head is written by hand below in the first
    // form: form byte 1, a 16-bit count, then type 1 and the record's length.
    pCommon->StoreRecord(record);
    CCompMemFile old;
    old.WriteByte(1);
    old.WriteWord(1);
    old.WriteLong(1);
    old.WriteDWord(static_cast<DWORD>(record.GetSize()));
    old.Write(record.GetData(), static_cast<UINT>(record.GetSize()));
    old.SeekToBegin();
    PdWizardConfigList older;
    older.Retrieve(old);
    ASSERT_EQ(older.GetSize(), 1);
    EXPECT_EQ(older.GetAt(0)->GetClsId(), g_pdTextDisplayConfigurationID);
    // The parameter equals that of the display stored directly, so a common-part record loses
    // nothing when it is read as the display.
    EXPECT_EQ(TdParamOf(*older.GetAt(0)), param);
}
