// The symbol list that owns the symbols it makes: listing, unlisting, copies and emptying.
#include <Sysbase/symbols/PdSymRefsList.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string NameAt(const PdSymBaseList& list, int i)
{
    PdSymbol* pSymbol = nullptr;
    if (!list.GetAt(i, pSymbol) || pSymbol == nullptr)
        return "-";
    return pSymbol->GetName().m_Text.Str();
}

// A null symbol is made in the store; a symbol from elsewhere is listed, not owned; a stored
// symbol goes with its last entry, a foreign one is only unlisted.
TEST(PdSymRefsListTest, MakesOwnsAndReleasesItsSymbols)
{
    PdGlobal foreign;
    foreign.SetName(PdString("Foreign"));
    PdSymRefsList list;
    EXPECT_EQ(list.Add(nullptr), 0);
    EXPECT_EQ(list.Add(&foreign), 1);
    EXPECT_EQ(list.Add(nullptr), 2);
    ASSERT_EQ(list.GetSize(), 3);
    PdSymbol* pMade = nullptr;
    ASSERT_EQ(list.GetAt(0, pMade), 1);
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(list.Owns(pMade), 1);
    EXPECT_EQ(list.Owns(&foreign), 0);
    pMade->SetName(PdString("Made"));

    // Listed twice, a stored symbol stays until its last entry goes.
    EXPECT_EQ(list.Add(pMade), 3);
    EXPECT_EQ(list.Remove(pMade), 1);
    EXPECT_EQ(list.Owns(pMade), 1);
    EXPECT_EQ(NameAt(list, 0), "Made");
    EXPECT_EQ(list.Remove(pMade), 1);
    EXPECT_EQ(list.Owns(pMade), 0);
    EXPECT_EQ(list.Remove(pMade), 0);
    EXPECT_EQ(list.Remove(&foreign), 1);
    EXPECT_EQ(foreign.GetName().m_Text.Str(), "Foreign");
    EXPECT_EQ(list.GetSize(), 1);

    list.Empty();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.Add(nullptr), 0);
}

// A copy owns copies of the stored symbols and shares the foreign ones; changing or emptying
// one list leaves the other's symbols as they were.
TEST(PdSymRefsListTest, CopiesOwnTheirStoredSymbols)
{
    PdGlobal foreign;
    foreign.SetName(PdString("Foreign"));
    PdSymRefsList source;
    source.Add(nullptr);
    PdSymbol* pMade = nullptr;
    ASSERT_EQ(source.GetAt(0, pMade), 1);
    pMade->SetName(PdString("Made"));
    source.Add(&foreign);
    source.Add(pMade);

    PdSymRefsList copy(source);
    ASSERT_EQ(copy.GetSize(), 3);
    PdSymbol* pCopied = nullptr;
    ASSERT_EQ(copy.GetAt(0, pCopied), 1);
    EXPECT_NE(pCopied, pMade);
    EXPECT_EQ(copy.Owns(pCopied), 1);
    PdSymbol* pAgain = nullptr;
    ASSERT_EQ(copy.GetAt(2, pAgain), 1);
    EXPECT_EQ(pAgain, pCopied) << "one copy, listed where the source listed it";
    PdSymbol* pShared = nullptr;
    ASSERT_EQ(copy.GetAt(1, pShared), 1);
    EXPECT_EQ(pShared, &foreign);

    pCopied->SetName(PdString("Changed"));
    EXPECT_EQ(NameAt(source, 0), "Made");
    source.Empty();
    EXPECT_EQ(NameAt(copy, 0), "Changed");

    PdSymRefsList assigned;
    assigned.Add(nullptr);
    assigned = copy;
    ASSERT_EQ(assigned.GetSize(), 3);
    EXPECT_EQ(NameAt(assigned, 0), "Changed");
    EXPECT_EQ(NameAt(assigned, 1), "Foreign");
}

} // namespace
