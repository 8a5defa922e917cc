// Tests of the object protocol: class-id queries, container search, factories and cloning.
#include "Ifaceset/object/PdFolder.h"
#include "Ifaceset/object/PdLeaf.h"
#include "Ifaceset/object/PdObjectMap.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

const GUID g_unknownID = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

PdObject* OtherFactory()
{
    return nullptr;
}

// Every factory is known from library load on, before any object of the class was built.
// This test runs first in its process only when filtered, but whatever ran before, Create
// must work without building an object here first.
TEST(PdObjectTest, CreateKnowsEveryClassFromStartUp)
{
    for (const GUID* pId : {&g_pdLeafID, &g_pdFolderID, &g_pdObjMapID})
    {
        std::unique_ptr<PdObject> pObject(PdObject::Create(*pId));
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(pObject->GetClsId(), *pId);
        EXPECT_EQ(pObject->GetContainer(), nullptr);
    }
    EXPECT_EQ(PdObject::Create(g_unknownID), nullptr);
    EXPECT_EQ(PdObject::Create(g_pdEmptyID), nullptr);
    EXPECT_EQ(PdObject::Create(g_pdNodeID), nullptr); // abstract: never registered
}

TEST(PdObjectTest, FirstRegistrationStays)
{
    PdObject::Register(g_pdLeafID, &OtherFactory);
    std::unique_ptr<PdObject> pObject(PdObject::Create(g_pdLeafID));
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetClsId(), g_pdLeafID);

    PdObject::Register(g_unknownID, nullptr); // a null factory creates nothing
    EXPECT_EQ(PdObject::Create(g_unknownID), nullptr);
}

TEST(PdObjectTest, QueryBaseAnswersOwnAndBaseIds)
{
    PdFolder folder;
    EXPECT_EQ(folder.QueryBase(g_pdFolderID), &folder);
    EXPECT_EQ(folder.QueryBase(g_pdNodeID), static_cast<PdNode*>(&folder));
    EXPECT_EQ(folder.QueryBase(g_pdObjID), static_cast<PdObject*>(&folder));
    EXPECT_EQ(folder.QueryBase(g_pdLeafID), nullptr);
    EXPECT_EQ(folder.QueryBase(g_unknownID), nullptr);
}

TEST(PdObjectTest, QueryContainerStartsWithTheObjectItself)
{
    PdFolder outer;
    PdFolder inner(&outer);
    PdLeaf leaf(&inner);
    EXPECT_EQ(inner.QueryContainer(g_pdFolderID), &inner);
    EXPECT_EQ(leaf.QueryContainer(g_pdFolderID), &inner);
    EXPECT_EQ(leaf.QueryContainer(g_pdObjMapID), nullptr);
    PdObjectMap top;
    PdLeaf under(&top);
    EXPECT_EQ(under.QueryContainer(g_pdFolderID), nullptr);
}

TEST(PdObjectTest, PolymorphicAssignmentIgnoresNullAndUnrelatedSources)
{
    PdLeaf leaf;
    leaf.SetName("kept");
    PdObjectMap map;
    PdObject& target = leaf;
    EXPECT_EQ(&(target = static_cast<const PdObject*>(nullptr)), &leaf);
    EXPECT_EQ(&(target = &map), &leaf);
    EXPECT_EQ(leaf.GetName(), "kept");

    PdLeaf source;
    source.SetName("copied");
    target = &source;
    EXPECT_EQ(leaf.GetName(), "copied");
}

TEST(PdObjectTest, CloneOfObjectSetKeepsMembersAndDropsContainer)
{
    PdFolder owner;
    PdObjectMap set(&owner);
    PdLeaf a, b;
    set.Add(&a);
    set.Add(&b);
    std::unique_ptr<PdObject> pClone(set.Clone());
    ASSERT_NE(pClone, nullptr);
    auto* pSet = static_cast<PdObjectMap*>(pClone->QueryBase(g_pdObjMapID));
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->GetContainer(), nullptr);
    EXPECT_EQ(pSet->GetSize(), 2);
    EXPECT_EQ(pSet->Del(&a), 1);
    EXPECT_EQ(pSet->Del(&b), 1);
}

} // namespace
