// The symbol lists: the list that owns the symbols it makes (listing, unlisting, copies and
// emptying), and the order in which any list keeps and unlists its entries.
#include <Sysbase/symbols/PdSymRefsList.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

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

namespace
{

// A plain model of a symbol list: entries in order, Remove takes the last entry that is the
// symbol.
struct ModelList
{
    std::vector<PdSymbol*> entries;
    int Remove(PdSymbol* pSymbol)
    {
        for (size_t i = entries.size(); i-- > 0;)
        {
            if (entries[i] == pSymbol)
            {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return 1;
            }
        }
        return 0;
    }
};

std::vector<PdSymbol*> Entries(const PdSymBaseList& list)
{
    std::vector<PdSymbol*> entries;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        PdSymbol* pSymbol = nullptr;
        list.GetAt(i, pSymbol);
        entries.push_back(pSymbol);
    }
    return entries;
}

} // namespace

// Short and long lists alike keep their order and unlist the last entry of a symbol, also of
// one listed several times, through copies and emptying: every step against a plain model,
// with lists that grow past and shrink below the length from which a list counts its symbols.
TEST(PdSymBaseListTest, LongListsUnlistAsShortOnesDo)
{
    std::vector<PdGlobal> pool(24);
    for (int listed : {4, 40, 300})
    {
        SCOPED_TRACE(listed);
        PdSymNameList list;
        ModelList model;
        std::mt19937 random(static_cast<unsigned>(listed));
        auto symbol = [&]() { return static_cast<PdSymbol*>(&pool[random() % pool.size()]); };
        for (int i = 0; i < listed; ++i)
        {
            PdSymbol* pSymbol = symbol();
            EXPECT_EQ(list.Add(pSymbol), static_cast<int>(model.entries.size()));
            model.entries.push_back(pSymbol);
        }
        ASSERT_EQ(Entries(list), model.entries);
        PdSymNameList copy(list);
        for (int step = 0; step < 3 * listed; ++step)
        {
            PdSymbol* pSymbol = symbol();
            if (random() % 3 == 0)
            {
                list.Add(pSymbol);
                model.entries.push_back(pSymbol);
            }
            else
                EXPECT_EQ(list.Remove(pSymbol), model.Remove(pSymbol));
            const bool listedNow =
                std::find(model.entries.begin(), model.entries.end(), pSymbol) != model.entries.end();
            EXPECT_EQ(list.Contains(pSymbol), listedNow ? 1 : 0);
            ASSERT_EQ(Entries(list), model.entries) << "after step " << step;
        }
        // The copy kept its entries; unlisting from it leaves the list as it is.
        EXPECT_EQ(copy.GetSize(), listed);
        PdSymbol* pFirst = nullptr;
        ASSERT_EQ(copy.Get(pFirst), 1);
        EXPECT_EQ(copy.Remove(pFirst), 1);
        EXPECT_EQ(Entries(list), model.entries);
        list = copy;
        EXPECT_EQ(Entries(list), Entries(copy));
        list.Empty();
        EXPECT_EQ(list.GetSize(), 0);
        EXPECT_EQ(list.Remove(pFirst), 0);
        EXPECT_EQ(list.Contains(pFirst), 0);
        EXPECT_EQ(list.Add(pFirst), 0);
        EXPECT_EQ(list.Contains(pFirst), 1);
    }
}
