// The type tree: the station types' group node and descriptors, element creation by key and
// by descriptor, default names and node cloning; the general profile's binding.
#include <Hostbridge/host/HbRecord.h>
#include <Hostbridge/stations/HbTypeTree.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/tables/TableDocument.h>
#include <Hostbridge/tables/TableObject.h>

#include "hostfake/FakeHost.h"

#include <win/CodePage.h>

#include <gtest/gtest.h>

namespace
{

TEST(HbTypeTreeTest, TheGroupNodeHoldsTheThreeDescriptorsInOrder)
{
    // The tree is reached through a shared root, and the group and descriptors found here are the
    // same nodes the other tests use.
    HbTypeRoot& root = HbTypeTreeRoot();
    HbTypeNode* group = root.FindChildByName("");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(root.Find(kHbStationGroupKey), group);
    EXPECT_EQ(group->TypeCode(), 9);
    EXPECT_EQ(group->FormatStringId(), -1);
    // Having no factory is what makes CreateElementForType answer null for the group key in the
    // next test.
    EXPECT_EQ(group->Factory(), nullptr);

    // The order matters: the index here is the child index, and the clone test relies on the Dv
    // descriptor being child 1.
    const LONG types[] = {kTypeFremdStation, kTypeDvStation, kTypeKvStation};
    ASSERT_EQ(group->ChildCount(), 3);
    EXPECT_EQ(group->FirstChild(), group->ChildAt(0));
    for (LONG i = 0; i < 3; ++i)
    {
        HbTypeNode* descriptor = group->ChildAt(i);
        EXPECT_EQ(descriptor->TypeCode(), types[i]);
        EXPECT_EQ(descriptor->GetValue(), kHbTypeNodeValue);
        // All three descriptors answer the same table kind, which is why the document maps each of
        // their types to its station table in the type map test.
        EXPECT_EQ(descriptor->TableKind(), 0x145300);
        EXPECT_EQ(root.Find(types[i]), descriptor);
        EXPECT_EQ(group->FindChildByName(HbStationTypeName(types[i])), descriptor);
    }
    // An index just outside either end, -1 or 3 with three children, gives null.
    EXPECT_EQ(group->ChildAt(-1), nullptr);
    EXPECT_EQ(group->ChildAt(3), nullptr);
    EXPECT_EQ(group->FindChildByName("Dv/pc"), nullptr); // exact text
}

TEST(HbTypeTreeTest, ElementsByKeyCarryTheTypeAndItsName)
{
    struct Case
    {
        LONG type;
        const char* className;
        const char* typeName;
    };
    for (const Case& c : {Case{kTypeFremdStation, "FremdStation", "TESSALY Zel Station"},
                          Case{kTypeDvStation, "DvStation", "Dv/PC"}, Case{kTypeKvStation, "KvStation", "TESSALY Kv"}})
    {
        // The key leads to the descriptor, whose factory makes the element. The checks below
        // confirm that the class, the type in m_identity[0] and the type texts all belong to that
        // one descriptor.
        std::unique_ptr<NamedTableElement> element = HbTypeTreeRoot().CreateElementForType(c.type);
        ASSERT_NE(element, nullptr) << c.type;
        EXPECT_STREQ(element->ClassName(), c.className);
        EXPECT_EQ(element->m_identity[0], c.type);
        // The stored type name, not the class's answer for it.
        std::string stored;
        ASSERT_EQ(element->GetFormatStringAttribute(kAttrObjectTypeName, "%s", stored), 0);
        EXPECT_EQ(stored, c.typeName);
        auto* station = dynamic_cast<StationV0*>(element.get());
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->m_typeText, c.typeName);
        EXPECT_EQ(station->m_typeNameText, c.typeName);
        EXPECT_EQ(station->m_declareCount, 1);
        EXPECT_EQ(element->GetName(), "NewName"); // no name given
    }
    // Two different ways to get null: this key gives no element at all, while the group key on the
    // next line does name a node.
    EXPECT_EQ(HbTypeTreeRoot().CreateElementForType(0x145501), nullptr);
    EXPECT_EQ(HbTypeTreeRoot().CreateElementForType(kHbStationGroupKey), nullptr); // no factory
}

TEST(HbTypeTreeTest, DefaultNamesTakeTheFirstFreeNumberAmongLiveElements)
{
    HbTypeNode* descriptor = HbTypeTreeRoot().Find(kTypeKvStation);
    ASSERT_NE(descriptor, nullptr);
    TableObject table;
    // Both records are declared after the table and so are destroyed before it, while the table
    // still owns the stations that point to them. The loop at the end of the test clears those
    // pointers for this reason.
    HbRecord live(HbIdentity{}, 0, nullptr, nullptr);
    HbRecord deleted(HbIdentity{}, kHbRecordDeleted, nullptr, nullptr);
    std::vector<NamedTableElement*> stations;
    // The names are added out of order, with (3) last, so the result depends on which numbers are
    // taken and not on the count or on the last name added.
    for (const char* name : {"TESSALY Kv(1)", "TESSALY Kv(2)", "TESSALY Kv(4)", "TESSALY Kv(3)"})
    {
        std::unique_ptr<NamedTableElement> element = descriptor->CreateElement(name);
        element->m_pRecord = &live;
        // The plain pointer has to be taken before Add, which moves the element into the table and
        // leaves the unique_ptr null.
        stations.push_back(element.get());
        ASSERT_TRUE(table.Add(element));
    }
    // Index 3 is the station named (3). Marking it deleted leaves 1, 2 and 4 in use by live
    // stations, so 3 becomes the first free number.
    stations[3]->m_pRecord = &deleted;

    std::unique_ptr<NamedTableElement> fresh = descriptor->CreateElement("");
    NamedTableElement* raw = fresh.get();
    ASSERT_TRUE(table.Add(fresh));
    // (3) is only carried by a deleted station.
    EXPECT_EQ(descriptor->DefaultObjectName(*raw), "TESSALY Kv(3)");
    stations[3]->m_pRecord = &live;
    // With (3) live again the numbers 1 to 4 are all taken, which gives 5.
    EXPECT_EQ(descriptor->DefaultObjectName(*raw), "TESSALY Kv(5)");

    // A class without unique names takes the first number; so does an element without table.
    NamedTableElement plain;
    EXPECT_EQ(descriptor->DefaultObjectName(plain), "TESSALY Kv(1)");
    for (NamedTableElement* station : stations)
        station->m_pRecord = nullptr;
}

TEST(HbTypeTreeTest, ClonedNodesCopyChildrenAndValue)
{
    HbTypeNode* group = HbTypeTreeRoot().Find(kHbStationGroupKey);
    // The value is set before cloning and changed afterwards: the copy still answers 0x1234, so it
    // holds a value of its own and does not share the source's.
    group->SetValue(0x1234);
    std::unique_ptr<HbTypeNode> copy = group->CloneNode();
    group->SetValue(0);
    EXPECT_STREQ(copy->ClassName(), "HbStationGroupNode");
    EXPECT_EQ(copy->GetValue(), 0x1234u);
    ASSERT_EQ(copy->ChildCount(), 3);
    for (LONG i = 0; i < 3; ++i)
    {
        EXPECT_NE(copy->ChildAt(i), group->ChildAt(i));
        EXPECT_EQ(copy->ChildAt(i)->TypeCode(), group->ChildAt(i)->TypeCode());
        EXPECT_EQ(copy->ChildAt(i)->GetValue(), kHbTypeNodeValue);
        // The copied children must name the copy as their owner; a pointer carried over from the
        // source would lead back into the shared tree.
        EXPECT_EQ(copy->ChildAt(i)->m_pOwner, copy.get());
    }
    // The copy registers nothing: the root still finds the tree's own nodes.
    EXPECT_EQ(HbTypeTreeRoot().Find(kTypeDvStation), group->ChildAt(1));
}

TEST(HbTypeTreeTest, AGeneralProfileBindsToTheTablesOfItsOwner)
{
    // Declared before the profile, so it outlives the profile's pointers into its attribute
    // tables. DeclareAttributes fills those tables; the counts below depend on it.
    NamedTableElement element;
    element.DeclareAttributes();
    GeneralProfile profile;
    // Without an owner Bind leaves the pointers null. Attach alone is not relied on to set them,
    // so Bind is called again after it.
    profile.Bind();
    EXPECT_EQ(profile.m_pLongs, nullptr);
    profile.Attach(&element, nullptr);
    profile.Bind();
    ASSERT_NE(profile.m_pLongs, nullptr);
    EXPECT_EQ(profile.m_pLongs->count(kAttrTag), 1u);
    EXPECT_EQ(profile.m_pStrings->count(kAttrObjName), 1u);
    EXPECT_EQ(profile.m_pBytes->count(kAttrChangeEnable), 1u);
    EXPECT_TRUE(profile.m_pShorts->empty());
    // A clone does not take over the binding: it has to be attached and bound itself.
    EXPECT_EQ(profile.Clone()->m_pLongs, nullptr);
}

TEST(HbTypeTreeTest, TheDocumentsTypeMapFollowsTheTableKindOfEachType)
{
    TableDocument document;
    for (const LONG type : {kTypeFremdStation, kTypeDvStation, kTypeKvStation})
        EXPECT_EQ(document.TableForType(type), &document.Stations()) << type;
    EXPECT_EQ(document.TableForType(kHbStationGroupKey), nullptr); // table kind 0
    EXPECT_EQ(document.TableForType(0x145201), nullptr);
}

TEST(HbTypeTreeTest, AnUnansweredTextQueryGivesASemicolonAndReports39)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    // The host's error log is shared between tests and must be emptied first, or the count of 1
    // below could include older entries.
    host.Reset();
    BSTR text = ZelBstrFromBytes("before", CP_ACP);
    EXPECT_EQ(HbTypeTreeRoot().Find(kTypeKvStation)->TextQuery(0x100B, &text), -1);
    EXPECT_EQ(ZelBytesFromBstr(text, CP_ACP), ";");
    // The caller frees the text it was given, also when the query failed.
    SysFreeString(text);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].catalogue, "cmnerr");
    EXPECT_EQ(host.errors[0].number, 39);
    ASSERT_EQ(host.errors[0].inserts.size(), 2u);
    // The second insert is the query number in decimal: 0x100B is 4096 + 11 = 4107.
    EXPECT_EQ(host.errors[0].inserts[1], "4107");
}

} // namespace
