// Tests of the framework's hash maps and lists: the framework's visiting
// order, removal during a walk, and list positions.
#include "afx/CList.h"
#include "afx/CMap.h"

#include "AfxTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Keys in insertion order. Their buckets (string hash modulo 17, bytes taken
// as signed): Motor 0, AB 1, x 1, Pump 6, "\xE4" 7, Valve 12, A 14, R 14, B 15.
const char* const kKeys[] = {"A", "R", "B", "AB", "Motor", "Pump", "\xE4", "Valve", "x"};

template <class Map> std::vector<std::string> Walk(const Map& map)
{
    std::vector<std::string> keys;
    CString key;
    void* value = nullptr;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        map.GetNextAssoc(pos, key, value);
        keys.emplace_back(key);
    }
    return keys;
}

TEST(CMapTest, VisitsBucketsInOrderNewestFirstWithinABucket)
{
    CMapStringToPtr map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    for (const char* key : kKeys)
        map.SetAt(key, const_cast<char*>(key));
    EXPECT_EQ(map.GetCount(), 9);
    EXPECT_EQ(Walk(map), (std::vector<std::string>{"Motor", "x", "AB", "Pump", "\xE4", "Valve", "R", "A", "B"}));

    CMapStringToPtr small;
    small.InitHashTable(7);
    for (const char* key : kKeys)
        small[key] = nullptr;
    EXPECT_EQ(Walk(small), (std::vector<std::string>{"Motor", "x", "Valve", "Pump", "A", "B", "\xE4", "R", "AB"}));

    // A copy walks in the same order.
    CMapStringToPtr copy(map);
    EXPECT_EQ(Walk(copy), Walk(map));
}

TEST(CMapTest, LookupReplaceRemove)
{
    CMap<CString, LPCSTR, int, int> map;
    int value = -1;
    EXPECT_FALSE(map.Lookup("a", value));
    EXPECT_EQ(value, -1);
    map["a"] = 1;
    map.SetAt("b", 2);
    map.SetAt("a", 3);
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.Lookup("a", value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(map.Lookup("A", value)); // keys compare case-sensitively
    EXPECT_EQ(map["new"], 0);             // value-initialised
    EXPECT_TRUE(map.RemoveKey("a"));
    EXPECT_FALSE(map.RemoveKey("a"));
    EXPECT_EQ(map.GetSize(), 2);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.RemoveKey("b"));
}

TEST(CMapTest, RemovingTheVisitedEntryDuringAWalk)
{
    CMapStringToPtr map;
    for (const char* key : kKeys)
        map[key] = nullptr;
    std::vector<std::string> seen;
    CString key;
    void* value = nullptr;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        map.GetNextAssoc(pos, key, value);
        seen.emplace_back(key);
        if (key == "B")
            continue;
        EXPECT_TRUE(map.RemoveKey(key));
    }
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(Walk(map), (std::vector<std::string>{"B"}));

    POSITION none = nullptr;
    EXPECT_TRUE(ThrowsInvalidArg([&] { map.GetNextAssoc(none, key, value); }));
}

TEST(CMapTest, IntegerKeysHashByValueShiftedRight)
{
    CMap<BYTE, BYTE, int, int> map;
    for (BYTE key : {0x00, 0x10, 0x01, 0x21, 0xF0})
        map[key] = key;
    // Buckets: 0x00, 0x01 -> 0; 0x10 -> 1; 0x21 -> 2; 0xF0 -> 15.
    std::vector<int> order;
    BYTE key = 0;
    int value = 0;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        map.GetNextAssoc(pos, key, value);
        order.push_back(key);
    }
    EXPECT_EQ(order, (std::vector<int>{0x01, 0x00, 0x10, 0x21, 0xF0}));
}

std::vector<std::string> Items(const CStringList& list)
{
    std::vector<std::string> items;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        items.emplace_back(list.GetNext(pos));
    return items;
}

TEST(CListTest, PositionsInsertFindRemove)
{
    CStringList list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    list.AddTail("b");
    list.AddHead("a");
    POSITION posD = list.AddTail("d");
    list.InsertBefore(posD, "c");
    list.InsertAfter(posD, "e");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(list.GetCount(), 5);

    EXPECT_EQ(list.Find("d"), posD);
    EXPECT_EQ(list.Find("d", posD), nullptr);
    EXPECT_EQ(list.FindIndex(3), posD);
    EXPECT_EQ(list.FindIndex(5), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    POSITION pos = posD;
    EXPECT_EQ(list.GetPrev(pos), "d");
    EXPECT_EQ(list.GetAt(pos), "c");
    list.SetAt(pos, "C");
    list.RemoveAt(posD);
    EXPECT_EQ(list.RemoveHead(), "a");
    EXPECT_EQ(list.RemoveTail(), "e");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "C"}));
    EXPECT_EQ(list.GetHead(), "b");
    EXPECT_EQ(list.GetTail(), "C");

    list.AddTail(&list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "C", "b", "C"}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveHead(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)list.GetTail(); }));
    POSITION none = nullptr;
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetNext(none); }));
}

} // namespace
