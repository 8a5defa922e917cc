// Relation members: their add and remove rules, their stored form with partner positions, and
// what their destruction does to targets and partners; the table's lookups over its list.
#include <Hostbridge/shelves/HbRelations.h>
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/tables/TableDocument.h>
#include <Hostbridge/tables/TableObject.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace
{

// A target that counts its destructions.
int g_targetsDestroyed = 0;
class CountedTarget final : public RelTarget
{
public:
    explicit CountedTarget(int* destroyed = &g_targetsDestroyed) : m_destroyed(destroyed) {}
    ~CountedTarget() override { ++*m_destroyed; }
    const char* ClassName() const override { return "CountedTarget"; }

private:
    int* m_destroyed;
};

class CountedElement final : public NamedTableElement
{
public:
    explicit CountedElement(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedElement() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

std::unique_ptr<NamedTableElement> ElementOfType(LONG type, LONG tag)
{
    auto element = std::make_unique<NamedTableElement>();
    element->DeclareAttributes();
    element->m_identity[0] = type;
    element->InitLongAttribute(kAttrTag, tag);
    return element;
}

std::unique_ptr<StationV0> Station(const char* name)
{
    return HbCreateStation(kTypeKvStation, name);
}

TEST(HbRelationsTest, AddAndRemoveFollowTheRulesOfEachKind)
{
    RelTarget a;
    RelTarget b;
    UniRel_n many;
    EXPECT_EQ(many.Add(&a), 1);
    EXPECT_EQ(many.Add(&a), 0); // held once
    EXPECT_EQ(many.Add(nullptr), 0);
    EXPECT_EQ(many.Add(&b), 1);
    EXPECT_EQ(many.Count(), 2);
    EXPECT_EQ(many.At(-1), nullptr);
    EXPECT_EQ(many.At(2), nullptr);
    EXPECT_EQ(many.First(), &a);
    EXPECT_EQ(many.Remove(&a), 1);
    EXPECT_EQ(many.Remove(&a), 0);
    EXPECT_EQ(many.At(0), &b);

    BiRel_n both;
    UniRel_n partner;
    EXPECT_EQ(both.AddWithPartner(&a, &partner), 1);
    EXPECT_EQ(both.AddWithPartner(&a, &partner), 1); // no duplicate test
    EXPECT_EQ(both.Count(), 2);
    EXPECT_EQ(both.Remove(&a), 1);
    EXPECT_EQ(both.Count(), 1);
    EXPECT_EQ(both.PartnerAt(0), &partner);
    EXPECT_EQ(both.Remove(&a), 1);
    EXPECT_EQ(both.PartnerAt(0), nullptr);

    UniRel_1 one;
    EXPECT_EQ(one.Add(&a), 1);
    EXPECT_EQ(one.Add(&b), 0);
    EXPECT_EQ(one.First(), &a);
    EXPECT_EQ(one.Remove(nullptr), 1);
    EXPECT_EQ(one.Remove(nullptr), 0);

    BiRel_1 back;
    EXPECT_EQ(back.AddWithPartner(&a, &partner), 1);
    EXPECT_EQ(back.AddWithPartner(&b, &partner), 0);
    EXPECT_EQ(back.Remove(&a), 1);
    EXPECT_EQ(back.m_pPartner, nullptr);

    // The base and the one-target kinds have no partner operation of their own.
    GeneralRel general;
    EXPECT_EQ(general.AddWithPartner(&a, &partner), 0);
    EXPECT_EQ(one.AddWithPartner(&a, &partner), 0);
}

TEST(HbRelationsTest, DestructionDestroysOwnedTargetsAndDetachesPartners)
{
    int destroyed = 0;
    {
        Aggregation_n owning;
        for (int i = 0; i < 3; ++i)
            owning.Add(new CountedTarget(&destroyed));
    }
    EXPECT_EQ(destroyed, 3);

    // Without the own flag the targets are left alone.
    CountedTarget kept(&destroyed);
    {
        Aggregation_1 borrowing;
        borrowing.m_own = 0;
        borrowing.Add(&kept);
    }
    EXPECT_EQ(destroyed, 3);

    // A target that goes removes itself from the relation that holds it.
    UniRel_n holder;
    {
        RelTarget owner;
        RelTarget target;
        holder.Add(&target);
        EXPECT_EQ(target.Attach(&owner, &holder), 1);
        EXPECT_EQ(target.Attach(&owner, &holder), 0); // has an owner already
    }
    EXPECT_EQ(holder.Count(), 0);

    // Two stations related both ways: the one that goes is taken out of the other's relation.
    auto first = Station("A");
    auto second = Station("B");
    first->m_relations.AddWithPartner(second.get(), &second->m_relations);
    second->m_relations.AddWithPartner(first.get(), &first->m_relations);
    first.reset();
    EXPECT_EQ(second->m_relations.Count(), 0);
}

TEST(HbRelationsTest, StoredRelationsReadBackWithTargetsAndPartners)
{
    HbRegisterStationClasses();
    HbArchive::RegisterClass("CountedTarget", [] { return std::make_unique<CountedTarget>(); });

    // A one-target relation to a station whose partner is the station's relation member.
    auto station = Station("Mixer");
    BiRel_1 relation;
    relation.AddWithPartner(station.get(), &station->m_relations);
    HbArchive out;
    relation.Serialize(out);
    std::string bytes = out.Bytes();
    const DWORD stored = static_cast<BYTE>(bytes[bytes.size() - 4]) | static_cast<BYTE>(bytes[bytes.size() - 3]) << 8;
    EXPECT_EQ(stored, kHbFirstRelationPosition);

    // Positions of older files: 256 and 264 name the member now at 336.
    for (const DWORD older : {256u, 264u, 336u})
    {
        bytes[bytes.size() - 4] = static_cast<char>(older & 0xFF);
        bytes[bytes.size() - 3] = static_cast<char>(older >> 8);
        HbArchive in(bytes);
        BiRel_1 read;
        read.Serialize(in);
        auto* target = dynamic_cast<StationV0*>(read.m_pTarget);
        ASSERT_NE(target, nullptr) << older;
        EXPECT_EQ(target->GetName(), "Mixer");
        EXPECT_EQ(read.m_pPartner, &target->m_relations) << older;
    }

    // An owning aggregation binds what it reads to its owner and destroys it when it goes;
    // one without the own flag keeps what it read all the same.
    RelTarget owner;
    for (const WORD own : {1, 0})
    {
        Aggregation_n list;
        list.m_pOwner = &owner;
        list.m_own = own;
        CountedTarget one;
        CountedTarget two;
        list.Add(&one);
        list.Add(&two);
        HbArchive listOut;
        list.Serialize(listOut);
        list.RemoveAt(1);
        list.RemoveAt(0);

        const int before = g_targetsDestroyed;
        {
            HbArchive in(listOut.Bytes());
            Aggregation_n read;
            read.m_pOwner = &owner;
            read.Serialize(in);
            ASSERT_EQ(read.Count(), 2);
            EXPECT_EQ(read.m_own, own);
            auto* target = dynamic_cast<RelTarget*>(read.At(1));
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->m_pOwner, &owner);
            EXPECT_EQ(target->m_pRelation, &read);
        }
        EXPECT_EQ(g_targetsDestroyed - before, 2) << own;
    }
}

TEST(HbRelationsTest, AStoredCountBeyondTheArchiveIsRefused)
{
    HbArchive out;
    out.WriteWord(1);
    out.WriteDword(0);
    out.WriteDword(0x10000000);
    HbArchive in(out.Bytes());
    UniRel_n read;
    EXPECT_THROW(read.Serialize(in), HbArchiveError);
}

TEST(HbRelationsTest, RelationsNestedBeyondAnyStoredFileAreRefused)
{
    HbRegisterStationClasses();
    // Aggregations each holding the next one: a few levels read back, thousands are refused
    // without exhausting the stack.
    auto nested = [](int levels)
    {
        HbArchive out;
        for (int i = 0; i < levels; ++i)
        {
            if (i == 0)
            {
                out.WriteWord(0xFFFF);
                out.WriteWord(1);
                out.WriteWord(13);
                out.WriteRaw("Aggregation_n", 13);
            }
            else
            {
                out.WriteWord(0x8001); // the class again
            }
            out.WriteWord(1);
            out.WriteDword(0);
            out.WriteDword(i + 1 < levels ? 1 : 0);
        }
        return out.Bytes();
    };
    const std::string shallow = nested(5);
    HbArchive fewIn(shallow);
    std::unique_ptr<HbPersistent> few = fewIn.ReadObject();
    auto* top = dynamic_cast<Aggregation_n*>(few.get());
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->Count(), 1);
    EXPECT_NE(dynamic_cast<Aggregation_n*>(top->At(0)), nullptr);

    const std::string deep = nested(20000);
    HbArchive deepIn(deep);
    EXPECT_THROW(deepIn.ReadObject(), HbArchiveError);
}

TEST(HbTableObjectTest, TheTableOwnsItsElementsThroughItsList)
{
    int destroyed = 0;
    {
        TableObject table;
        for (int i = 0; i < 3; ++i)
        {
            std::unique_ptr<NamedTableElement> element = std::make_unique<CountedElement>(&destroyed);
            ASSERT_TRUE(table.Add(element));
            EXPECT_EQ(element, nullptr);
        }
        NamedTableElement* first = table.First();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->m_pTable, &table);
        EXPECT_EQ(first->m_pList, &table.m_list);
        EXPECT_EQ(first->m_pSelf, first);

        // A removed element is handed out; an element that has a table is refused and given
        // back.
        std::unique_ptr<NamedTableElement> taken = table.Remove(first);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->m_pTable, nullptr);
        EXPECT_EQ(table.Count(), 2u);
        TableObject other;
        taken->m_pTable = &other;
        EXPECT_FALSE(table.Add(taken));
        ASSERT_NE(taken, nullptr);
        taken->m_pTable = nullptr;
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(HbTableObjectTest, LookupsOverTheList)
{
    TableObject table;
    for (LONG tag : {7, 8, 9})
    {
        auto element = ElementOfType(kTypeKvStation, tag);
        table.Add(element);
    }
    auto dv = ElementOfType(kTypeDvStation, 10);
    table.Add(dv);

    NamedTableElement* first = nullptr;
    EXPECT_EQ(table.FindFirstMatching(kTypeKvStation, nullptr, first), 3);
    EXPECT_EQ(first, table.At(0));
    EXPECT_EQ(table.FindFirstMatching(0x1234, nullptr, first), 0);
    EXPECT_EQ(first, nullptr);

    // A value another element reads is taken, also for a deleted one; the ignored element
    // and elements without the attribute do not count.
    HbRecord record(HbIdentity{}, kHbRecordDeleted, nullptr, nullptr);
    table.At(1)->m_pRecord = &record;
    EXPECT_FALSE(table.IsLongValueUnique(table.At(0), kAttrTag, 8));
    EXPECT_TRUE(table.IsLongValueUnique(table.At(1), kAttrTag, 8));
    EXPECT_TRUE(table.IsLongValueUnique(nullptr, 0x7777, 0));
    table.At(1)->m_pRecord = nullptr;

    std::unique_ptr<TableObject> copy = table.Clone();
    ASSERT_EQ(copy->Count(), 4u);
    LONG tag = 0;
    ASSERT_EQ(copy->At(3)->GetLongAttribute(kAttrTag, tag), 0);
    EXPECT_EQ(tag, 10);
    EXPECT_NE(copy->At(3), table.At(3));
    EXPECT_EQ(copy->At(3)->m_pTable, copy.get());
}

TEST(HbTableObjectTest, AStoredListWithAnObjectThatIsNoElementIsRefused)
{
    HbRegisterStationClasses();
    HbArchive::RegisterClass("RelTarget", [] { return std::make_unique<RelTarget>(); });
    TableObject table;
    std::unique_ptr<NamedTableElement> station = Station("Kept");
    ASSERT_TRUE(table.Add(station));
    RelTarget stray;
    table.m_list.Append(&stray);
    HbArchive out;
    table.Serialize(out);
    table.m_list.RemoveAt(1);

    TableObject read;
    HbArchive in(out.Bytes());
    EXPECT_THROW(read.Serialize(in), HbArchiveError);
    ASSERT_EQ(read.Count(), 1u); // what was read before stays
    EXPECT_EQ(read.At(0)->GetName(), "Kept");
}

// A stored list may lack the own flag: the table still owns every element it read or took, once.
// The sanitizer reports a double delete or a leak when two places own an element or none does.
TEST(HbTableObjectTest, AListStoredWithoutTheOwnFlagLeavesEveryElementOneOwner)
{
    HbRegisterStationClasses();
    auto storedWithoutOwnFlag = [](std::initializer_list<const char*> names, bool stray)
    {
        TableObject table;
        table.m_list.m_own = 0;
        for (const char* name : names)
        {
            std::unique_ptr<NamedTableElement> station = Station(name);
            table.Add(station);
        }
        RelTarget foreign;
        if (stray)
            table.m_list.Append(&foreign);
        HbArchive out;
        table.Serialize(out);
        if (stray)
            table.m_list.RemoveAt(table.m_list.Count() - 1);
        return out.Bytes();
    };

    // A foreign target is dropped once: the list does not delete it again when it goes.
    {
        const std::string bytes = storedWithoutOwnFlag({"Kept"}, true);
        TableObject read;
        HbArchive in(bytes);
        EXPECT_THROW(read.Serialize(in), HbArchiveError);
        ASSERT_EQ(read.Count(), 1u);
        EXPECT_EQ(read.At(0)->GetName(), "Kept");
    }

    // Elements read, handed out and added: each is destroyed once, by whoever owns it.
    {
        const std::string bytes = storedWithoutOwnFlag({"A", "B"}, false);
        int destroyed = 0;
        std::unique_ptr<NamedTableElement> taken;
        {
            TableObject read;
            HbArchive in(bytes);
            read.Serialize(in);
            ASSERT_EQ(read.Count(), 2u);
            EXPECT_EQ(read.m_list.m_own, 0); // stored back as it was read
            taken = read.Remove(read.At(0));
            ASSERT_NE(taken, nullptr);
            EXPECT_EQ(taken->GetName(), "A");
            std::unique_ptr<NamedTableElement> added = std::make_unique<CountedElement>(&destroyed);
            ASSERT_TRUE(read.Add(added));
            HbArchive again;
            read.Serialize(again);
            EXPECT_EQ(static_cast<BYTE>(again.Bytes()[0]), 0);
        }
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(taken->GetName(), "A");
    }

    // The table document of a shelf whose first table holds a foreign target, as the fuzz
    // target found it: refused, and the document goes without deleting the target twice.
    {
        HbArchive out;
        out.WriteWord(0); // no own flag
        out.WriteDword(4);
        out.WriteDword(1);
        RelTarget foreign;
        out.WriteObject(&foreign);
        const std::string bytes = out.Bytes();
        TableDocument document;
        EXPECT_THROW(document.Read(bytes, 0), HbArchiveError);
        EXPECT_EQ(document.Table(1).Count(), 0u);
    }
}

} // namespace

// A handle the host kept after its record ended is refused without reading what it points to
// (the sanitizer reports a read of freed memory otherwise), while a live one leads back.
TEST(HbRecordTest, AHandleIsFollowedOnlyWhileItsRecordLives)
{
    HbIdentity identity{};
    auto record = std::make_unique<HbRecord>(identity, 0, nullptr, nullptr);
    const HSTOBJ handle = record->Handle();
    EXPECT_EQ(HbRecord::FromHandle(handle), record.get());
    record.reset();
    EXPECT_EQ(HbRecord::FromHandle(handle), nullptr);
    EXPECT_EQ(HbRecord::FromHandle(nullptr), nullptr);
}
