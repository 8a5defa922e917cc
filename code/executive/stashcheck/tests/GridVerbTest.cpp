// The LAD, FBD and STL text verbs: every forwarding row against its manager called directly,
// and the LAD and FBD verbs with logic of their own over a real project.
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>

#include "DocumentFixture.h"

#include <tuple>
#include <type_traits>

namespace
{

// Calls the verb and the manager call of its row with the same fixed (default) arguments
// and hands back both statuses.
template <class R, class... A>
std::pair<R, R> CallBoth(R (*verb)(A...), R (*direct)(A...))
{
    std::tuple<std::remove_cvref_t<A>...> first{};
    std::tuple<std::remove_cvref_t<A>...> second{};
    const R viaVerb = std::apply(verb, first);
    const R viaManager = std::apply(direct, second);
    return {viaVerb, viaManager};
}

struct RowResult
{
    const char* name;
    long viaVerb;
    long viaManager;
};

// Every forwarding row of the areas: the verb's status equals its manager call's status.
std::vector<RowResult> RunForwardingRows()
{
    std::vector<RowResult> results;
#define SRV_OBJECT_Store g_Store
#define SRV_OBJECT_Retrieve g_Retrieve
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call)                                                \
    {                                                                                              \
        auto both = CallBoth(+[] Params -> Ret { return SRV_OBJECT_##Cls.Name Args; },               \
                             +[] Params -> Ret { return Call; });                                  \
        results.push_back({#Name, static_cast<long>(both.first), static_cast<long>(both.second)}); \
    }
#define SRV_OWN(Cls, Ret, Name, Params, Args)
#include <Stashcheck/verbs/Txt.def>
#include <Stashcheck/verbs/Lad.def>
#include <Stashcheck/verbs/Fbd.def>
#undef SRV_OWN
#undef SRV_FWD
#undef SRV_OBJECT_Retrieve
#undef SRV_OBJECT_Store
    return results;
}

class GridVerbs : public doctest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        g_LadderMgr.CloseCurrentNetwork();
        g_FbdDataMgr.CloseCurrentNetwork();
    }
    void TearDown() override
    {
        g_LadderMgr.CloseCurrentNetwork();
        g_FbdDataMgr.CloseCurrentNetwork();
        DocumentTest::TearDown();
    }
};

TEST_F(GridVerbs, EveryForwardingRowPassesItsManagersStatusThrough)
{
    // With the project's main unit open for LAD editing, then without any project.
    ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(Main(), 0), 0);
    std::vector<RowResult> results = RunForwardingRows();
    for (WORD handle : m_Handles)
    {
        m_Prj.SetCurrentProject(handle);
        ASSERT_EQ(m_Prj.Remove(handle), 0);
    }
    m_Handles.clear();
    const std::vector<RowResult> without = RunForwardingRows();
    results.insert(results.end(), without.begin(), without.end());
    EXPECT_GT(results.size(), 100u);
    int failures = 0;
    for (const RowResult& row : results)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.viaVerb, row.viaManager);
        if (row.viaVerb < 0)
            ++failures;
    }
    // Without a project the managers refuse, and the verbs pass the refusal on.
    EXPECT_GT(failures, 30);
}

TEST_F(GridVerbs, StatusVerbsSayTheStatusLoopIsMissing)
{
    STAT_RECTANGLE region;
    SYSTEMTIME time{};
    EXPECT_EQ(g_Store.SRV_LAD_StatusOn(nullptr, Main(), region, time, time, 0, 0), E_NOTIMPL);
    EXPECT_EQ(g_Store.SRV_FBD_StatusOn(nullptr, Main(), region, time, time, 0, 0), E_NOTIMPL);
    EXPECT_EQ(g_Store.TxtStatusOff(), E_NOTIMPL);
    int bOn = 1;
    EXPECT_EQ(g_Retrieve.SRV_LAD_IsStatusOn(bOn), 0);
    EXPECT_EQ(bOn, 0);
    bOn = 1;
    EXPECT_EQ(g_Store.TxtIsStatusOn(bOn), 0);
    EXPECT_EQ(bOn, 0);
}

TEST_F(GridVerbs, LadderOperandTypedShownAndRejected)
{
    constexpr WORD kContact = 20;
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rectangle;
    ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(Main(), 0), 0);
    ASSERT_EQ(g_Store.SRV_LAD_SetElementInst(Main(), 0, GridCell(0, 0), kContact, 0, PD_EDIT_INSERT, cursor, rectangle), 0);
    const GRID_OPERAND_LOCATION at = GridOperand(0, 0, 0);

    // The empty contact shows the bit placeholder.
    OPERAND_ELEMENT operand;
    ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
    EXPECT_EQ(operand.symbol, CString("??.?"));
    EXPECT_NE(operand.flags.m_dwFlags & 0x1u, 0u);

    // A typed address.
    ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "I0.3"), 0);
    ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
    EXPECT_EQ(operand.address, CString("I0.3"));
    EXPECT_TRUE(operand.symbol.IsEmpty());
    EXPECT_NE(operand.flags.m_dwFlags & OPF_ADDRESS, 0u);

    // Text that does not parse is stored as a symbol name marked unparsed; the ladder
    // manager refuses it when read back, and the verb passes that on with its flags.
    ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "1+2 x"), 0);
    EXPECT_LT(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
    EXPECT_TRUE(operand.symbol.IsEmpty());
    EXPECT_NE(operand.flags.m_dwFlags & OPF_SYNTAX, 0u);

    // Deleting a vertical ignores the direction.
    std::vector<long> results;
    for (GRID_VERTICAL direction : {GRID_VERT_NONE, GRID_VERT_UP, GRID_VERT_DOWN, GRID_VERT_BOTH})
        results.push_back(g_Store.SRV_LAD_DeleteVertical(Main(), 0, GridCell(0, 0), direction));
    for (long result : results)
        EXPECT_EQ(result, results.front());
}

} // namespace
