// What the unit and data-block maps share, run for each: numbering and lookups by id, copies
// that keep each entry's protection and folder, and the stored form byte for byte.
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/data/PdDataBlockMap.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Runs the same checks on the unit map and the data-block map, with a small struct for each that
// supplies the map, its entry type, its id type and the differing Add call. The fixture builds ids
// and named entries from these and reads a map back as names or as stored bytes. The tests compare
// those readings after numbering, assignment and a round trip through a memory file, so a
// behaviour that differs between the two maps fails for one kind only.
struct UnitMapKind
{
    using Map = PdPouMap;
    using Entry = PdPou;
    static constexpr Pd_IDType TYPE = PD_IDTYPE_SBR;
    static Pd_ID Add(Map& map) { return map.Add(TYPE, nullptr); }
};

struct BlockMapKind
{
    using Map = PdDataBlockMap;
    using Entry = PdDataBlock;
    static constexpr Pd_IDType TYPE = PD_IDTYPE_DB;
    static Pd_ID Add(Map& map) { return map.Add(TYPE); }
};

template <class Kind> class PdIdMapTest : public ::testing::Test
{
protected:
    using Map = typename Kind::Map;
    using Entry = typename Kind::Entry;

    static Pd_ID Id(WORD offset, Pd_PROTECTION protection = PD_PROT_DEFAULT)
    {
        return Pd_ID(Kind::TYPE, offset, protection, GUID_NULL);
    }
    static Entry Named(const char* name, Pd_PROTECTION protection = PD_PROT_DEFAULT)
    {
        Entry entry;
        entry.RecordName(EXString(name));
        if (protection != PD_PROT_DEFAULT)
            entry.PdLeaf::SetProtection(protection);
        return entry;
    }
    static std::string NameAt(const Map& map, WORD offset)
    {
        Entry* pEntry = nullptr;
        // A missing id gives "-", so a wrong lookup shows up as a failed comparison and not as a
        // null dereference.
        return map.GetAt(Id(offset), pEntry) ? std::string(pEntry->GetName().GetString()) : std::string("-");
    }
    static std::vector<BYTE> Stored(const Map& map)
    {
        CCompMemFile file;
        map.Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        // Storing leaves the file position behind the last byte written; without the rewind
        // nothing would be left to read.
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    Map m_Map;
};

using Kinds = ::testing::Types<UnitMapKind, BlockMapKind>;
TYPED_TEST_SUITE(PdIdMapTest, Kinds);

TYPED_TEST(PdIdMapTest, EntriesAreNumberedFoundAndReplacedByTheirIds)
{
    // The fixture is a base that depends on the template parameter, so its members are found only
    // through this->.
    auto& map = this->m_Map;
    // Inserted out of order and with a gap: 0, 1 and 3 are taken, 2 is free.
    for (const WORD offset : {3, 0, 1})
    {
        const auto entry = this->Named(("e" + std::to_string(offset)).c_str());
        ASSERT_TRUE(map.InsertAt(this->Id(offset), &entry));
    }
    // The first free numbers of the type, in turn.
    EXPECT_EQ(TypeParam::Add(map).offset, 2);
    // The call before filled the gap at 2, so 0 to 3 are now taken and the next free number is 4.
    EXPECT_EQ(TypeParam::Add(map).offset, 4);
    EXPECT_EQ(map.GetCnt(TypeParam::TYPE), 5);
    EXPECT_EQ(map.GetCount(), 5);

    // Key order, whatever the order of insertion.
    std::vector<WORD> walked;
    // GetNextAssoc moves the position on and sets it to null after the last entry, which ends the
    // loop.
    for (auto pos = map.GetStartPosition(); pos != nullptr;)
    {
        Pd_ID id;
        typename TestFixture::Entry* pEntry = nullptr;
        TestFixture::Map::GetNextAssoc(pos, id, pEntry);
        ASSERT_NE(pEntry, nullptr);
        walked.push_back(id.offset);
    }
    EXPECT_EQ(walked, (std::vector<WORD>{0, 1, 2, 3, 4}));
    // The search includes the id itself: asked for 2, which is present, it gives 2 and not 3.
    EXPECT_EQ(map.GetSuccessorPosition(this->Id(2))->key.m_ID.offset, 2);

    const auto other = this->Named("other");
    EXPECT_TRUE(map.ReplaceAt(this->Id(3), &other));
    EXPECT_EQ(this->NameAt(map, 3), "other");
    EXPECT_EQ(map.GetCount(), 5);

    // An id the map does not hold.
    Pd_PROTECTION protection = 0;
    CByteArray password;
    typename TestFixture::Entry* pMissing = nullptr;
    EXPECT_FALSE(map.GetAt(this->Id(9), pMissing));
    EXPECT_FALSE(map.GetProtectionLevel(this->Id(9), protection));
    EXPECT_FALSE(map.GetPassword(this->Id(9), password));
    // Replacing needs an existing entry; an unknown id is refused and not inserted, so the count
    // stays at 5.
    EXPECT_FALSE(map.ReplaceAt(this->Id(9), &other));
    EXPECT_EQ(map.GetCount(), 5);
    EXPECT_TRUE(map.GetProtectionLevel(this->Id(0), protection));
    EXPECT_EQ(protection, PD_PROT_DEFAULT);
}

TYPED_TEST(PdIdMapTest, ACopyKeepsEachEntrysProtectionAndFolder)
{
    auto& map = this->m_Map;
    const auto plain = this->Named("plain");
    const auto wizard = this->Named("wizard", 0x004);
    ASSERT_TRUE(map.InsertAt(this->Id(0), &plain));
    // The key says default protection; the entry itself carries the wizard's.
    ASSERT_TRUE(map.InsertAt(this->Id(1), &wizard));
    typename TestFixture::Map copy;
    // Assigns to an existing map, so it is the assignment operator that is tested and not the copy
    // constructor.
    copy = map;
    ASSERT_EQ(copy.GetCount(), 2);
    for (const WORD offset : {0, 1})
    {
        SCOPED_TRACE(offset);
        Pd_PROTECTION original = 0;
        Pd_PROTECTION copied = 0;
        ASSERT_TRUE(map.GetProtectionLevel(this->Id(offset), original));
        ASSERT_TRUE(copy.GetProtectionLevel(this->Id(offset), copied));
        EXPECT_EQ(copied, original);
        EXPECT_EQ(this->NameAt(copy, offset), this->NameAt(map, offset));
    }
    // The plain entry and the wizard folder stand in the map, as in the original.
    EXPECT_EQ(copy.GetNodeCnt(), map.GetNodeCnt());
    // A fixed figure beside the comparison above, which would also hold if both maps had the same
    // wrong number of nodes.
    EXPECT_EQ(copy.GetNodeCnt(), 2);
    EXPECT_EQ(this->Stored(copy), this->Stored(map));
}

TYPED_TEST(PdIdMapTest, TheStoredFormIsVersionTwoWithFullIdRecordsInKeyOrder)
{
    auto& map = this->m_Map;
    const GUID guid = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    const auto first = this->Named("first");
    const auto second = this->Named("second");
    // The higher id goes in first, so finding offset 2 at the front of the file proves key order.
    ASSERT_TRUE(map.InsertAt(this->Id(7), &second));
    ASSERT_TRUE(map.InsertAt(Pd_ID(TypeParam::TYPE, 2, PD_PROT_DEFAULT, guid), &first));

    const std::vector<BYTE> bytes = this->Stored(map);
    CCompMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    // Both leading values are 2 for different reasons: the byte is the format version, the word
    // matches the two entries. Each read advances the position, so these checks must follow the
    // stored order.
    EXPECT_EQ(file.ReadByte(), 2);
    EXPECT_EQ(file.ReadWord(), 2);
    EXPECT_EQ(file.ReadByte(), 7);
    EXPECT_EQ(file.ReadLong(), TypeParam::TYPE);
    EXPECT_EQ(file.ReadWord(), 2);
    typename TestFixture::Entry* pFirst = nullptr;
    // Id(2) carries a null GUID while the entry was inserted with another one, so the GUID plays
    // no part in the lookup.
    ASSERT_TRUE(map.GetAt(this->Id(2), pFirst));
    EXPECT_EQ(file.ReadDWord(), pFirst->GetID().protection);
    EXPECT_TRUE(file.ReadGuid() == guid);

    // Read back, the map stores the same bytes again.
    file.SeekToBegin();
    typename TestFixture::Map read;
    read.Retrieve(file);
    // Nothing may remain: Retrieve has to consume exactly what Store wrote.
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(this->NameAt(read, 2), "first");
    EXPECT_EQ(this->NameAt(read, 7), "second");
    // Comparing the bytes also catches a lost GUID or protection, which the two names would not
    // show.
    EXPECT_EQ(this->Stored(read), bytes);
}

} // namespace
