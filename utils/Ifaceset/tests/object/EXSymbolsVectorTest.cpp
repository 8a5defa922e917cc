// Tests of the sortable symbol list: column comparisons and the click-to-sort rule.
#include "Ifaceset/object/EXSymbolsVector.h"

#include <testing/TestLocale.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

SYM_ELEMENT Row(const char* name, const char* address = "", const char* type = "", const char* table = "")
{
    SYM_ELEMENT row;
    row.strName = name;
    row.strAddress = address;
    row.strDataType = type;
    row.strTable = table;
    return row;
}

std::vector<std::string> Names(const EXSymbolsVector& v)
{
    std::vector<std::string> names;
    for (int i = 0; i < v.GetSize(); ++i)
        names.emplace_back(v.ElementAt(i).strName.GetString());
    return names;
}

TEST(EXSymbolsVectorTest, FirstClickOnNameSortsDescendingThenAscending)
{
    EXSymbolsVector v;
    for (const char* name : {"motor", "Motor", "alpha", "Zeta"})
        v.Add(Row(name));
    v.SortColumn(SELECT_NAME);
    EXPECT_EQ(v.IsDescending(), 1);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"Zeta", "motor", "Motor", "alpha"}));
    v.SortColumn(SELECT_NAME);
    EXPECT_EQ(v.IsDescending(), 0);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"alpha", "Motor", "motor", "Zeta"}));
}

TEST(EXSymbolsVectorTest, AddressColumnAlternates)
{
    EXSymbolsVector v;
    v.Add(Row("v", "VB10"));
    v.Add(Row("i", "I0.7"));
    v.Add(Row("q", "Q0.0"));
    v.Add(Row("none", "no digits"));
    v.SortColumn(SELECT_ADDRESS);
    EXPECT_EQ(v.IsDescending(), 0);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"q", "i", "v", "none"}));
    v.SortColumn(SELECT_ADDRESS);
    EXPECT_EQ(v.IsDescending(), 1);
    EXPECT_EQ(v.ElementAt(0).strName, "v");
}

// The address sort reads each text once; its order, both ways, is the stable sort by the
// address comparison, over many rows with equal addresses, mixed-case prefixes, bits,
// fractions and texts without digits.
TEST(EXSymbolsVectorTest, AddressSortIsTheStableSortByTheAddressComparison)
{
    const char* const prefixes[] = {"I", "q", "VB", "vw", "VD", "SM", "T", "AIW", "", "none"};
    std::vector<SYM_ELEMENT> rows;
    unsigned state = 7;
    for (int i = 0; i < 600; ++i)
    {
        state = state * 1103515245u + 12345u;
        const unsigned pick = (state >> 16) % 10;
        std::string address = prefixes[pick];
        if (pick != 9)
            address += std::to_string((state >> 8) % 40) + (pick % 3 == 0 ? "." + std::to_string(state % 8) : "");
        SYM_ELEMENT row;
        row.strName = ("S" + std::to_string(i)).c_str();
        row.strAddress = address.c_str();
        rows.push_back(row);
    }
    auto ascending = [](const SYM_ELEMENT& a, const SYM_ELEMENT& b)
    { return EXSymbolsVector::CompareAddress(a.strAddress, b.strAddress) < 0; };
    auto descending = [](const SYM_ELEMENT& a, const SYM_ELEMENT& b)
    { return EXSymbolsVector::CompareAddress(b.strAddress, a.strAddress) < 0; };
    std::vector<SYM_ELEMENT> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), ascending);

    EXSymbolsVector v;
    for (const SYM_ELEMENT& row : rows)
        v.Add(row);
    v.SortColumn(SELECT_ADDRESS);
    ASSERT_EQ(v.IsDescending(), 0);
    ASSERT_EQ(v.GetSize(), static_cast<int>(expected.size()));
    for (int i = 0; i < v.GetSize(); ++i)
        ASSERT_EQ(v.ElementAt(i).strName, expected[static_cast<size_t>(i)].strName) << i;
    // The second click sorts the ascending list descending.
    std::stable_sort(expected.begin(), expected.end(), descending);
    v.SortColumn(SELECT_ADDRESS);
    ASSERT_EQ(v.IsDescending(), 1);
    for (int i = 0; i < v.GetSize(); ++i)
        ASSERT_EQ(v.ElementAt(i).strName, expected[static_cast<size_t>(i)].strName) << i;
}

// The text columns fold each text once; the order, both ways, is the stable sort by the
// column's comparison (the case-blind text, then for type and table the name, then the
// name's bytes), over rows whose texts differ in case only, repeat, or are empty.
TEST(EXSymbolsVectorTest, TextColumnSortsAreTheStableSortsByTheirComparisons)
{
    const char* const names[] = {"Motor", "motor", "MOTOR_2", "alpha", "Alpha", "zeta", "\xC9tat", "\xE9tat", "_x", ""};
    const char* const types[] = {"BOOL", "bool", "WORD", "Int", "INT", ""};
    const char* const texts[] = {"Line A", "line a", "Pump", "pump 2", "", "Valve"};
    std::vector<SYM_ELEMENT> rows;
    unsigned state = 3;
    for (int i = 0; i < 400; ++i)
    {
        state = state * 1103515245u + 12345u;
        SYM_ELEMENT row;
        row.strName = (std::string(names[(state >> 16) % 10]) + std::to_string((state >> 8) % 3)).c_str();
        row.strDataType = types[(state >> 4) % 6];
        row.strTable = texts[(state >> 12) % 6];
        row.strComment = texts[(state >> 20) % 6];
        row.strAddress = std::to_string(i).c_str();
        rows.push_back(row);
    }
    const auto name = [](const SYM_ELEMENT& a, const SYM_ELEMENT& b)
    {
        const int n = ZelMbsICmp(a.strName, b.strName);
        return n != 0 ? n : ZelMbsCmp(a.strName, b.strName);
    };
    const auto thenName = [&name](int n, const SYM_ELEMENT& a, const SYM_ELEMENT& b)
    { return n != 0 ? n : name(a, b); };
    const struct
    {
        SELECT_COLUMNS column;
        std::function<int(const SYM_ELEMENT&, const SYM_ELEMENT&)> compare;
    } cases[] = {
        {SELECT_NAME, name},
        {SELECT_DATATYPE, [&](const SYM_ELEMENT& a, const SYM_ELEMENT& b)
         { return thenName(ZelMbsICmp(a.strDataType, b.strDataType), a, b); }},
        {SELECT_TABLE, [&](const SYM_ELEMENT& a, const SYM_ELEMENT& b)
         { return thenName(ZelMbsICmp(a.strTable, b.strTable), a, b); }},
        {SELECT_COMMENT,
         [](const SYM_ELEMENT& a, const SYM_ELEMENT& b) { return ZelMbsICmp(a.strComment, b.strComment); }},
    };
    for (const auto& c : cases)
    {
        EXSymbolsVector v;
        for (const SYM_ELEMENT& row : rows)
            v.Add(row);
        // Leave the name column first, so that every column's first click sorts ascending.
        v.SortColumn(SELECT_ADDRESS);
        std::vector<SYM_ELEMENT> expected;
        for (int i = 0; i < v.GetSize(); ++i)
            expected.push_back(v.ElementAt(i));
        for (const bool descending : {false, true})
        {
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const SYM_ELEMENT& a, const SYM_ELEMENT& b)
                             { return (descending ? c.compare(b, a) : c.compare(a, b)) < 0; });
            v.SortColumn(c.column);
            ASSERT_EQ(v.IsDescending(), descending ? 1 : 0) << c.column;
            for (int i = 0; i < v.GetSize(); ++i)
                ASSERT_EQ(v.ElementAt(i).strAddress, expected[static_cast<size_t>(i)].strAddress)
                    << "column " << c.column << (descending ? " descending, row " : " ascending, row ") << i;
        }
    }
}

TEST(EXSymbolsVectorTest, CompareAddressRules)
{
    struct Case
    {
        const char* x;
        const char* y;
        int sign;
    };
    const Case cases[] = {
        {"VB10", "I0.7", 1},
        {"I0.7", "Q0.0", 1},
        {"abc", "VB0", 0},
        {"VB0", "", 0},
        {"i0.1", "Q0.1", -1},
        {"I0.1", "i0.1", 0},
        {"VW2", "VW10", -1},
        // The number reads like strtod: a point and its digits, or an exponent.
        {"V10.25", "V10.3", -1},
        {"V1e2", "V99", 1},
        {"V0.5x", "V0.5", 0},
        // Whatever the locale: a German strtod read 1.5e2 as 1.
        {"V1.5e2", "V99", 1},
    };
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const Case& c : cases)
            {
                const LONG n = EXSymbolsVector::CompareAddress(c.x, c.y);
                EXPECT_EQ((n > 0) - (n < 0), c.sign) << c.x << " " << c.y;
            }
        });
}

TEST(EXSymbolsVectorTest, DataTypeSortBreaksTiesByName)
{
    EXSymbolsVector v;
    v.Add(Row("b", "", "INT"));
    v.Add(Row("c", "", "BOOL"));
    v.Add(Row("a", "", "int"));
    v.SortColumn(SELECT_DATATYPE);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"c", "a", "b"}));
    v.SortColumn(SELECT_DATATYPE);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"b", "a", "c"}));
    EXSymbolsVector copy(v);
    EXPECT_EQ(copy.GetSortColumn(), SELECT_DATATYPE);
    EXPECT_EQ(copy.IsDescending(), 1);
}

} // namespace
