// Tests of the units and the unit map: unique names, subroutine signatures and symbols kept
// in step, numbering, position queries, protection and password, and the stored forms.
#include "../FakeProgramHost.h"

#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPouMap.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::string Name(const PdPou& pou)
{
    return pou.GetName().GetString();
}

std::u16string U16(const char* text)
{
    std::u16string s;
    while (*text)
        s.push_back(static_cast<char16_t>(*text++));
    return s;
}

// Inverts every byte: enough to see that bytes are scrambled exactly once.
void InvertScrambler(CByteArray& bytes, WORD)
{
    for (int i = 0; i < bytes.GetSize(); ++i)
        bytes[i] = static_cast<BYTE>(~bytes[i]);
}

struct PouMapTest : ::testing::Test
{
    zeltest::FakeProgramHost host;
    std::unique_ptr<PdPouMap> map = std::make_unique<PdPouMap>(&host);

    PdPou* Unit(const Pd_ID& id)
    {
        PdPou* pPou = nullptr;
        return map->GetAt(id, pPou) ? pPou : nullptr;
    }
    static Pd_ID Sbr(WORD n) { return Pd_ID(PD_IDTYPE_SBR, n, PD_PROT_DEFAULT, GUID_NULL); }
};

TEST_F(PouMapTest, InsertRenameDeleteKeepNamesAndSignaturesInStep)
{
    PdPou named;
    named.RecordName("SBR_1");
    ASSERT_TRUE(map->InsertAt(Sbr(0), &named));
    EXPECT_FALSE(map->InsertAt(Sbr(1), nullptr)); // null unit: nothing inserted
    ASSERT_TRUE(map->AddAt(Sbr(1)));              // default name SBR_1 is taken
    EXPECT_EQ(Name(*Unit(Sbr(0))), "SBR_1");
    EXPECT_EQ(Name(*Unit(Sbr(1))), "SBR_2");
    EXPECT_FALSE(map->AddAt(Sbr(1)));

    auto& subs = host.m_pServer->m_Subroutines;
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0].name, U16("SBR_1"));
    EXPECT_EQ(subs[1].name, U16("SBR_2"));
    EXPECT_EQ(host.m_Symbols.size(), 2u);

    EXPECT_TRUE(map->SetName(Sbr(1), "Motor"));
    EXPECT_EQ(Name(*Unit(Sbr(1))), "Motor");
    EXPECT_EQ(subs[1].name, U16("Motor"));
    PdUnitSymbol symbol;
    EXPECT_TRUE(host.FindByName("Motor", GUID_NULL, &symbol));
    EXPECT_EQ(symbol.m_Address.m_ulOffset, 1u);

    // A unit renamed through itself asks the map.
    Unit(Sbr(0))->SetName("Pump");
    EXPECT_EQ(subs[0].name, U16("Pump"));

    EXPECT_TRUE(map->MoveTo(Sbr(1), Sbr(5)));
    EXPECT_EQ(subs.count(1), 0u);
    EXPECT_EQ(subs[5].name, U16("Motor"));
    EXPECT_TRUE(host.FindByName("Motor", GUID_NULL, &symbol));
    EXPECT_EQ(symbol.m_Address.m_ulOffset, 5u);
    EXPECT_FALSE(map->MoveTo(Sbr(5), Sbr(0))); // taken: stays at 5
    EXPECT_NE(Unit(Sbr(5)), nullptr);

    EXPECT_TRUE(map->RemoveAt(Sbr(0)));
    EXPECT_EQ(subs.count(0), 0u);
    EXPECT_FALSE(host.FindByName("Pump", GUID_NULL, &symbol));
    EXPECT_FALSE(map->RemoveAt(Sbr(0)));
    EXPECT_EQ(map->GetCount(), 1);
    EXPECT_EQ(host.m_nFiled, 1);

    map.reset();
    EXPECT_TRUE(subs.empty());
    EXPECT_TRUE(host.m_Symbols.empty());
}

TEST_F(PouMapTest, MainProgramNamesCountFromOne)
{
    PdUnitSymbol taken;
    taken.m_strName = "MAIN";
    host.m_Symbols.push_back(taken);
    taken.m_strName = "MAIN_1";
    host.m_Symbols.push_back(taken);
    ASSERT_TRUE(map->AddAt(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL)));
    EXPECT_EQ(Name(*Unit(Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL))), "MAIN_2");
}

TEST_F(PouMapTest, NumberingAndPositions)
{
    map->AddAt(Sbr(0));
    map->AddAt(Sbr(2));
    map->AddAt(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL));
    EXPECT_EQ(map->Add(PD_IDTYPE_SBR, nullptr).offset, 1);
    EXPECT_EQ(map->Add(PD_IDTYPE_SBR, nullptr).offset, 3);
    EXPECT_EQ(map->GetCnt(PD_IDTYPE_SBR), 4);
    EXPECT_EQ(map->GetCnt(1004), 5);
    EXPECT_EQ(map->GetId(1004, 0).type, PD_IDTYPE_OB);
    EXPECT_EQ(map->GetId(PD_IDTYPE_SBR, 2).offset, 2);
    const Pd_ID none = map->GetId(PD_IDTYPE_SBR, 5);
    EXPECT_EQ(none.type, 0);
    EXPECT_EQ(none.offset, 0xFFFF);
    EXPECT_EQ(map->GetOffset(Sbr(2), PD_IDTYPE_SBR), 2);
    EXPECT_EQ(map->GetOffset(Sbr(2), 1004), 3);
    EXPECT_EQ(map->GetOffset(Sbr(9), PD_IDTYPE_SBR), 0xFFFF);
    EXPECT_EQ(map->GetOffset(Sbr(9), 1004), 0xFFFF);
}

// A unit by its place among all units is the one the walk over the map in key order meets
// there, from either end of the map: the first before the first place, the last past the last,
// no unit in an empty map; the map's size, odd or even, changes none of that.
TEST_F(PouMapTest, AUnitByItsPlaceAmongAllIsTheOneInKeyOrder)
{
    const Pd_ID none = map->GetId(1004, 0);
    EXPECT_EQ(none.type, PD_IDTYPE_NONE);
    EXPECT_EQ(none.offset, 0xFFFF);
    map->AddAt(Pd_ID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL));
    for (WORD sbr = 0; sbr < 8; ++sbr)
    {
        map->AddAt(Sbr(sbr));
        std::vector<Pd_ID> order;
        for (PdPouMap::POSITION pos = map->GetStartPosition(); pos != nullptr;)
        {
            Pd_ID key;
            PdPou* pPou = nullptr;
            PdPouMap::GetNextAssoc(pos, key, pPou);
            order.push_back(pPou->GetID());
        }
        ASSERT_EQ(order.size(), static_cast<size_t>(sbr) + 2);
        const int count = static_cast<int>(order.size());
        for (int index = -2; index <= count + 1; ++index)
        {
            SCOPED_TRACE(std::to_string(count) + " units, place " + std::to_string(index));
            const Pd_ID& expected = order[static_cast<size_t>(std::clamp(index, 0, count - 1))];
            for (const Pd_IDType type : {1003, 1004})
            {
                const Pd_ID got = map->GetId(type, index);
                EXPECT_EQ(got.type, expected.type);
                EXPECT_EQ(got.offset, expected.offset);
            }
        }
    }
}

// The map's lock reaches every unit, whatever its place in the map's tree, and counts with
// each unit's own locks; a unit added while the map is locked holds only its own.
TEST_F(PouMapTest, TheLockReachesEveryUnitAndCountsWithItsOwn)
{
    // Units added in an order that leaves both sides of the tree deep.
    const WORD offsets[] = {16, 8, 24, 4, 12, 20, 28, 2, 6, 10, 14, 18, 22, 26, 30, 1, 3, 5, 7, 29, 31};
    for (const WORD n : offsets)
        ASSERT_TRUE(map->AddAt(Sbr(n)));
    const auto locked = [&]()
    {
        std::string marks;
        for (const WORD n : offsets)
            marks += Unit(Sbr(n))->IsTimeStampLocked() ? 'L' : '-';
        return marks;
    };
    const std::string none(std::size(offsets), '-');
    const std::string all(std::size(offsets), 'L');

    map->LockTimeStamps(TRUE);
    EXPECT_EQ(locked(), all);
    map->LockTimeStamps(FALSE);
    EXPECT_EQ(locked(), none);
    map->LockTimeStamps(FALSE); // nothing below zero
    map->LockTimeStamps(TRUE);
    EXPECT_EQ(locked(), all);

    // A unit's own lock outlasts the map's; a unit added meanwhile has none of the map's.
    Unit(Sbr(31))->LockTimeStamp(TRUE);
    ASSERT_TRUE(map->AddAt(Sbr(0)));
    EXPECT_FALSE(Unit(Sbr(0))->IsTimeStampLocked());
    map->LockTimeStamps(FALSE);
    std::string expected = none;
    expected.back() = 'L';
    EXPECT_EQ(locked(), expected);
    map->LockTimeStamps(FALSE);
    EXPECT_EQ(locked(), none);
    EXPECT_FALSE(Unit(Sbr(0))->IsTimeStampLocked());
}

TEST_F(PouMapTest, RoundTripThroughTheStream)
{
    PdPou source;
    source.RecordName("Fill");
    source.SetAuthor(PdString("me"));
    source.SetComment(PdString("note"));
    source.SetVarHeight(42);
    source.GetDependancies().SetAt("Other", Sbr(3));
    source.InsertNetwork(0, PD_LANG_STL, 2);
    map->InsertAt(Sbr(4), &source);
    map->AddAt(Pd_ID(PD_IDTYPE_INT, 1, PD_PROT_DEFAULT, GUID_NULL));

    CCompMemFile file;
    map->Store(file);
    file.SeekToBegin();

    zeltest::FakeProgramHost other;
    PdPouMap read(&other);
    read.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    ASSERT_EQ(read.GetCount(), 2);
    PdPou* pPou = nullptr;
    ASSERT_TRUE(read.GetAt(Sbr(4), pPou));
    EXPECT_EQ(Name(*pPou), "Fill");
    PdString text;
    pPou->GetAuthor(text);
    EXPECT_EQ(std::string(text.m_Text.GetString()), "me");
    // The comment went to the unit's symbol when the unit was filed; the symbol tables, not
    // the map's record, carry it.
    PdUnitSymbol symbol;
    ASSERT_TRUE(host.FindByName("Fill", GUID_NULL, &symbol));
    EXPECT_EQ(std::string(symbol.m_strComment.GetString()), "note");
    pPou->GetComment(text);
    EXPECT_EQ(std::string(text.m_Text.GetString()), "");
    EXPECT_EQ(pPou->GetVarHeight(), 42);
    EXPECT_EQ(pPou->GetNumNetworks(), 2);
    Pd_ID dependency;
    EXPECT_TRUE(pPou->GetDependancies().Lookup("Other", dependency));
    EXPECT_EQ(dependency.offset, 3);
    EXPECT_EQ(other.m_pServer->m_Subroutines.size(), 1u);
}

// Each unit is read into the map's own storage: its networks and their instructions are
// all there, and a unit cut short is refused without a half-read unit left in the map.
TEST_F(PouMapTest, UnitsReadFromTheStreamKeepEveryNetworkAndACutUnitIsNotKept)
{
    PdInstructionList code;
    PdInstruction instruction;
    for (WORD id : {510, 511, 532})
    {
        instruction.SetID(id);
        code.Add(instruction);
    }
    for (WORD n = 0; n < 2; ++n)
    {
        PdPou unit;
        unit.RecordName(n == 0 ? "First" : "Second");
        unit.InsertNetwork(0, n == 0 ? PD_LANG_LAD : PD_LANG_STL, 3);
        for (WORD k = 0; k < 3; ++k)
            unit.GetNetwork(k)->ReplaceCompInsts(code);
        map->InsertAt(Sbr(n), &unit);
    }
    CCompMemFile file;
    map->Store(file);
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));

    file.SeekToBegin();
    zeltest::FakeProgramHost other;
    PdPouMap read(&other);
    read.Retrieve(file);
    for (WORD n = 0; n < 2; ++n)
    {
        PdPou* pPou = nullptr;
        ASSERT_TRUE(read.GetAt(Sbr(n), pPou));
        ASSERT_EQ(pPou->GetNumNetworks(), 3);
        EXPECT_EQ(pPou->GetNetwork(2)->GetLanguage(), n == 0 ? PD_LANG_LAD : PD_LANG_STL);
        const PdInstructionList& list = pPou->GetNetwork(2)->GetCompInsts();
        ASSERT_EQ(list.GetSize(), 3);
        EXPECT_EQ(list[2].GetID(), 532);
        EXPECT_EQ(list[2].GetContainer(), &list);
    }

    CCompMemFile cut;
    cut.Write(bytes.data(), static_cast<UINT>(bytes.size() - 10));
    cut.SeekToBegin();
    zeltest::FakeProgramHost third;
    PdPouMap partial(&third);
    EXPECT_THROW(partial.Retrieve(cut), CStatusException);
    EXPECT_EQ(partial.GetCount(), 1);
    PdPou* pPou = nullptr;
    EXPECT_TRUE(partial.GetAt(Sbr(0), pPou));
    EXPECT_FALSE(partial.GetAt(Sbr(1), pPou));
}

TEST_F(PouMapTest, OldMapVersionReadsThirtyTwoBitIds)
{
    PdPou unit;
    unit.RecordName("Old");
    CCompMemFile file;
    file.WriteByte(1);
    file.WriteWord(1);
    file.WriteDWord((1001u << 16) | 7u);
    unit.Store(file);
    file.SeekToBegin();
    PdPouMap read;
    read.Retrieve(file);
    PdPou* pPou = nullptr;
    ASSERT_TRUE(read.GetAt(Sbr(7), pPou));
    EXPECT_EQ(Name(*pPou), "Old");
}

TEST(PdPouTest, PasswordIsScrambledOnce)
{
    PdPasswordScrambleFn previous = PdGetPasswordScrambler();
    PdSetPasswordScrambler(&InvertScrambler);
    PdPou pou;
    CByteArray password;
    password.Add('a');
    pou.SetProtection(0x100, password);
    ASSERT_EQ(pou.GetPassword().GetSize(), 1);
    EXPECT_EQ(pou.GetPassword()[0], static_cast<BYTE>(~'a'));
    // Setting the protection again with the held password keeps it as held.
    pou.SetProtection(0x010, pou.GetPassword());
    EXPECT_EQ(pou.GetPassword()[0], static_cast<BYTE>(~'a'));
    EXPECT_EQ(pou.GetProtection(), 0x010u);
    pou.SetProtection(0x001, password);
    EXPECT_EQ(pou.GetPassword().GetSize(), 0);
    PdSetPasswordScrambler(previous);
}

TEST_F(PouMapTest, PasswordCopiesAndAMissingScrambler)
{
    struct Restore
    {
        PdPasswordScrambleFn previous = PdGetPasswordScrambler();
        ~Restore() { PdSetPasswordScrambler(previous); }
    } restore;
    ASSERT_TRUE(map->AddAt(Sbr(0)));
    PdPou* pPou = Unit(Sbr(0));
    ASSERT_NE(pPou, nullptr);
    const int listed = map->GetNodeCnt();
    CByteArray password;
    password.Add('a');

    // Without a scrambler the password is refused before anything changes, and the unit
    // stays listed in the tree.
    PdSetPasswordScrambler(nullptr);
    EXPECT_THROW(map->SetProtectionLevel(Sbr(0), 0x100, password), CStatusException);
    EXPECT_EQ(pPou->GetPassword().GetSize(), 0);
    EXPECT_EQ(pPou->GetProtection(), PD_PROT_DEFAULT);
    EXPECT_EQ(map->GetNodeCnt(), listed);

    // A copy of the held bytes keeps them as held.
    PdSetPasswordScrambler(&InvertScrambler);
    ASSERT_TRUE(map->SetProtectionLevel(Sbr(0), 0x100, password));
    CByteArray copy;
    ASSERT_TRUE(map->GetPassword(Sbr(0), copy));
    ASSERT_TRUE(map->SetProtectionLevel(Sbr(0), 0x010, copy));
    ASSERT_EQ(Unit(Sbr(0))->GetPassword().GetSize(), 1);
    EXPECT_EQ(Unit(Sbr(0))->GetPassword()[0], static_cast<BYTE>(~'a'));
}

TEST(PdPouTest, OldRecordsWithClearPasswordAndCommentList)
{
    PdPasswordScrambleFn previous = PdGetPasswordScrambler();
    PdSetPasswordScrambler(&InvertScrambler);
    CCompMemFile file;
    file.WriteByte(4);
    file.WriteWord(3);
    file.Write("Old", 3); // name, form 2
    file.WriteWord(0);    // author, form 2
    file.WriteWord(1);
    file.WriteByte('x'); // password in the clear
    file.WriteByte(0);   // parameter id
    file.WriteByte(1);   // protected
    file.WriteByte(2);
    file.WriteByte(3); // version tag
    SYSTEMTIME time{};
    time.wYear = 2001;
    file.WriteSystemTime(time);
    file.WriteSystemTime(time);
    PdNetworkList().Store(file);
    PdCommentList comments;
    PdComment a("a");
    PdComment b("b");
    comments.Add(&a);
    comments.Add(&b);
    comments.Store(file);
    PdLocTable().Store(file);
    file.SeekToBegin();

    PdPou pou;
    pou.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(Name(pou), "Old");
    EXPECT_EQ(pou.GetProtection(), 0x400u); // library protected without a library GUID
    ASSERT_EQ(pou.GetPassword().GetSize(), 1);
    EXPECT_EQ(pou.GetPassword()[0], static_cast<BYTE>(~'x'));
    PdString comment;
    pou.GetComment(comment);
    EXPECT_EQ(std::string(comment.m_Text.GetString()), "a\r\nb");
    EXPECT_EQ(pou.GetVersion().m_byMinor, 3);
    EXPECT_EQ(pou.GetTimeCreated().wYear, 2001);
    PdSetPasswordScrambler(previous);
}

TEST(PdPouTest, TimeStampsAndBookmarks)
{
    PdPou pou;
    SYSTEMTIME time{};
    time.wYear = 1999;
    pou.SetTimeModified(&time);
    pou.LockTimeStamp(TRUE);
    pou.SetTimeModified(nullptr);
    EXPECT_EQ(pou.GetTimeModified().wYear, 1999);
    pou.LockTimeStamp(FALSE);
    pou.LockTimeStamp(FALSE);
    EXPECT_FALSE(pou.IsTimeStampLocked());

    EXPECT_EQ(pou.InsertNetwork(0, static_cast<LANGUAGE>(7), 1), 0);
    EXPECT_EQ(pou.InsertNetwork(0, PD_LANG_NONE, 1), 0); // no project
    pou.InsertNetwork(0, PD_LANG_STL, 4);
    pou.GetNetwork(0)->SetIsBookMarked(1);
    WORD index = 0xFFFF;
    int found = 0;
    pou.FindBookmark(index, found, 1, 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(index, 0);
    index = 0;
    pou.FindBookmark(index, found, 0, 0);
    EXPECT_EQ(found, 0);
    pou.FindBookmark(index, found, 0, 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(index, 0);
}

} // namespace
