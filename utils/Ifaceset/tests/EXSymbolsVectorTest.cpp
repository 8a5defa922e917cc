// Tests of the sortable symbol list: column comparisons and the click-to-sort rule.
#include "Ifaceset/object/EXSymbolsVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Columns left out are empty strings, so a test names only the columns it sorts by.
SYM_ELEMENT Row(const char* name, const char* address = "", const char* type = "",
                const char* table = "")
{
    SYM_ELEMENT row;
    row.strName = name;
    row.strAddress = address;
    row.strDataType = type;
    row.strTable = table;
    return row;
}

// Returns the names in the current order, which lets a test compare the whole sorted list at once.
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
    // Names that differ only in case show both rules: case is ignored at first, so "alpha" comes
    // before "Zeta", and then "Motor" goes before "motor" when ascending.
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
    // The first click on this column sorts ascending, while the first click on the name column
    // sorts descending.
    v.SortColumn(SELECT_ADDRESS);
    EXPECT_EQ(v.IsDescending(), 0);
    // I0.7 ranks above Q0.0 and VB10 above both; the row without digits ends up last.
    EXPECT_EQ(Names(v), (std::vector<std::string>{"q", "i", "v", "none"}));
    v.SortColumn(SELECT_ADDRESS);
    EXPECT_EQ(v.IsDescending(), 1);
    EXPECT_EQ(v.ElementAt(0).strName, "v");
}

TEST(EXSymbolsVectorTest, CompareAddressRules)
{
    struct Case
    {
        const char* x;
        const char* y;
        int sign;
    };
    // Letters are compared without case and numbers by value, so VW2 is below VW10. An address
    // without digits compares as equal to anything. V10.25 is below V10.3, V1e2 reads as 100 and
    // beats 99, and text after the number is ignored.
    const Case cases[] = {
        {"VB10", "I0.7", 1}, {"I0.7", "Q0.0", 1}, {"abc", "VB0", 0},  {"VB0", "", 0},
        {"i0.1", "Q0.1", -1}, {"I0.1", "i0.1", 0}, {"VW2", "VW10", -1},
        // The number reads like strtod: a point and its digits, or an exponent.
        {"V10.25", "V10.3", -1}, {"V1e2", "V99", 1}, {"V0.5x", "V0.5", 0},
    };
    for (const Case& c : cases)
    {
        const LONG n = EXSymbolsVector::CompareAddress(c.x, c.y);
        // Folds the result to -1, 0 or 1, so only its sign matters and not its size.
        EXPECT_EQ((n > 0) - (n < 0), c.sign) << c.x << " " << c.y;
    }
}

TEST(EXSymbolsVectorTest, DataTypeSortBreaksTiesByName)
{
    EXSymbolsVector v;
    v.Add(Row("b", "", "INT"));
    v.Add(Row("c", "", "BOOL"));
    v.Add(Row("a", "", "int"));
    v.SortColumn(SELECT_DATATYPE);
    // "INT" and "int" count as the same type, so the names decide: a before b. The second click
    // reverses the names along with the types.
    EXPECT_EQ(Names(v), (std::vector<std::string>{"c", "a", "b"}));
    v.SortColumn(SELECT_DATATYPE);
    EXPECT_EQ(Names(v), (std::vector<std::string>{"b", "a", "c"}));
    EXSymbolsVector copy(v);
    // A copy keeps the sort column and direction, not just the rows.
    EXPECT_EQ(copy.GetSortColumn(), SELECT_DATATYPE);
    EXPECT_EQ(copy.IsDescending(), 1);
}

} // namespace
