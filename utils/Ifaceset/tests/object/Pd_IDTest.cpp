// Tests of object identity: instruction numbering, key order and protection changes.
#include "Ifaceset/object/Pd_ID.h"

#include <gtest/gtest.h>

namespace
{

TEST(Pd_IDTest, DefaultId)
{
    const Pd_ID id;
    EXPECT_EQ(id.IsINST(), 0);
    EXPECT_EQ(id.GetInstID(), 0);
    EXPECT_EQ(id.GetSubID(), 0xFFFF);
    EXPECT_NE(id.protection & PD_PROT_UNPROTECTED, 0u);
    EXPECT_EQ(id.guid, GUID_NULL);
}

TEST(Pd_IDTest, InstructionNumbering)
{
    struct Case
    {
        Pd_IDType type;
        WORD offset;
        int isInst;
        WORD instId;
        WORD subId;
    };
    const Case cases[] = {
        {1001, 7, 1, 1001, 7}, {2005, 3, 1, 2005, 3}, {9001, 12, 1, 12, 0},    {3000, 4, 0, 0, 0xFFFF},
        {2999, 1, 1, 2999, 1}, {9000, 5, 1, 5, 0},    {1000, 0, 0, 0, 0xFFFF}, {1999, 1, 0, 0, 0xFFFF},
    };
    for (const Case& c : cases)
    {
        const Pd_ID id(c.type, c.offset, PD_PROT_DEFAULT, GUID_NULL);
        EXPECT_EQ(id.IsINST(), c.isInst) << c.type;
        EXPECT_EQ(id.GetInstID(), c.instId) << c.type;
        EXPECT_EQ(id.GetSubID(), c.subId) << c.type;
    }
    EXPECT_TRUE(Pd_ID::IsLibSubroutineType(2999));
    EXPECT_FALSE(Pd_ID::IsLibSubroutineType(3000));
}

TEST(Pd_IDTest, KeyOrderIgnoresProtectionAndGuid)
{
    const GUID g = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(Pd_ID::CompareKeys(Pd_ID(1001, 2, 1, GUID_NULL), Pd_ID(1001, 10, 1, GUID_NULL)), -1);
    EXPECT_EQ(Pd_ID::CompareKeys(Pd_ID(1002, 0, 1, GUID_NULL), Pd_ID(1001, 65535, 1, GUID_NULL)), 1);
    EXPECT_EQ(Pd_ID::CompareKeys(Pd_ID(1001, 3, 0x080, g), Pd_ID(1001, 3, 0x001, GUID_NULL)), 0);
    // Types compare signed, offsets unsigned.
    EXPECT_EQ(Pd_ID::CompareKeys(Pd_ID(-1, 0, 1, GUID_NULL), Pd_ID(0, 0, 1, GUID_NULL)), -1);
    EXPECT_EQ(Pd_ID::CompareKeys(Pd_ID(5, 0x8000, 1, GUID_NULL), Pd_ID(5, 1, 1, GUID_NULL)), 1);
}

TEST(Pd_IDTest, ProtectionChangeKeepsTheDegree)
{
    struct Case
    {
        Pd_PROTECTION current;
        Pd_PROTECTION requested;
        Pd_PROTECTION stored;
    };
    const Case cases[] = {
        {0x020, 0x444, 0x040}, {0x001, 0x444, 0x004}, {0x800, 0x444, 0x400}, {0x040, 0x888, 0x080},
        {0x000, 0x222, 0x200}, {0x001, 0x080, 0x080}, {0x0F0, 0x111, 0x010}, {0x080, 0x000, 0x000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pd_ID::ChangeProtection(c.current, c.requested), c.stored)
            << std::hex << c.current << " " << c.requested;
}

} // namespace
