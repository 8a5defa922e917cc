// Tests of the sortable block vector: stable insertion sort, partial sorts and moves.
#include "Templates/EXVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

struct Row
{
    int nKey = 0;
    std::string strTag;
    bool operator<(const Row& other) const { return strTag < other.strTag; }
};

std::int32_t CompareKey(const Row& a, const Row& b)
{
    return a.nKey - b.nKey;
}

EXVector<Row> Rows(const std::vector<std::pair<int, const char*>>& rows)
{
    EXVector<Row> v;
    for (const auto& [nKey, szTag] : rows)
        v.Add(Row{nKey, szTag});
    return v;
}

std::vector<std::string> Tags(const EXVector<Row>& v)
{
    std::vector<std::string> result;
    for (int i = 0; i < v.GetSize(); ++i)
        result.push_back(v.ElementAt(i).strTag);
    return result;
}

TEST(EXVectorTest, EmptyAndSingleElementSortsAreNoOps)
{
    EXVector<Row> empty;
    EXPECT_EQ(empty.Sort(0), 1);
    EXPECT_EQ(empty.GetSize(), 0);
    EXVector<Row> one = Rows({{5, "x"}});
    one.SetCompare(CompareKey);
    EXPECT_EQ(one.Sort(0), 1);
    EXPECT_EQ(Tags(one), (std::vector<std::string>{"x"}));
}

TEST(EXVectorTest, SortIsStable)
{
    EXVector<Row> v = Rows({{3, "a"}, {1, "b"}, {2, "c"}, {1, "d"}});
    v.SetCompare(CompareKey);
    EXPECT_EQ(v.Sort(0), 1);
    EXPECT_EQ(Tags(v), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST(EXVectorTest, WithoutComparisonElementsEndDescending)
{
    EXVector<Row> v = Rows({{0, "b"}, {0, "d"}, {0, "a"}, {0, "c"}});
    EXPECT_EQ(v.Sort(0), 1);
    EXPECT_EQ(Tags(v), (std::vector<std::string>{"d", "c", "b", "a"}));
}

TEST(EXVectorTest, SortFromIndexLeavesTheHeadAlone)
{
    EXVector<Row> v = Rows({{5, "h5"}, {1, "h1"}, {3, "t3"}, {7, "t7"}, {0, "t0"}});
    v.SetCompare(CompareKey);
    EXPECT_EQ(v.Sort(2), 1);
    // t3 goes before the first larger head element (h5); t7 after all; t0 before all.
    EXPECT_EQ(Tags(v), (std::vector<std::string>{"t0", "t3", "h5", "h1", "t7"}));
}

TEST(EXVectorTest, MoveRules)
{
    EXVector<Row> v = Rows({{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}});
    EXPECT_EQ(v.Move(2, 2), 1);
    EXPECT_EQ(v.Move(1, 3), 0);
    EXPECT_EQ(v.Move(4, 0), 0);
    EXPECT_EQ(v.Move(2, -1), 0);
    EXPECT_EQ(Tags(v), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(v.Move(3, 0), 1);
    EXPECT_EQ(Tags(v), (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST(EXVectorTest, LargeSortOverManyBlocks)
{
    EXVector<Row> v;
    for (int i = 0; i < 500; ++i)
        v.Add(Row{(i * 7919) % 101, std::to_string(i)});
    v.SetCompare(CompareKey);
    EXPECT_EQ(v.Sort(0), 1);
    ASSERT_EQ(v.GetSize(), 500);
    for (int i = 1; i < v.GetSize(); ++i)
    {
        const Row& a = v.ElementAt(i - 1);
        const Row& b = v.ElementAt(i);
        ASSERT_LE(a.nKey, b.nKey);
        if (a.nKey == b.nKey)
        {
            ASSERT_LT(std::stoi(a.strTag), std::stoi(b.strTag)); // stable
        }
    }
    EXVector<Row> copy(v);
    EXPECT_EQ(Tags(copy), Tags(v));
}

} // namespace
