// The LAD, FBD and STL text verbs: every forwarding row against its manager called directly,
// and the LAD and FBD verbs with logic of their own over a real project.
#include <Stashcheck/CommonClipboard.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Sysbase/code/PdOperandList.h>

#include <testing/DocumentFixture.h>

#include <tuple>
#include <type_traits>

namespace
{

// Calls one side of a row with fixed (default) arguments.
template <class R, class... A> long CallWithDefaults(R (*call)(A...))
{
    std::tuple<std::remove_cvref_t<A>...> arguments{};
    return static_cast<long>(std::apply(call, arguments));
}

struct RowResult
{
    const char* name;
    long status;
};

// Every forwarding row of the areas, in table order: through the verbs, or through the
// manager calls the rows name.
std::vector<RowResult> RunForwardingRows(bool bViaVerb)
{
    std::vector<RowResult> results;
#define SRV_OBJECT_Store g_Store
#define SRV_OBJECT_Retrieve g_Retrieve
#define SRV_FWD(Cls, Ret, Name, Params, Args, Call)                                                                    \
    results.push_back({#Name, bViaVerb ? CallWithDefaults(+[] Params -> Ret { return SRV_OBJECT_##Cls.Name Args; })    \
                                       : CallWithDefaults(+[] Params -> Ret { return Call; })});
#define SRV_OWN(Cls, Ret, Name, Params, Args)
#include <Stashcheck/verbs/Txt.h>
#include <Stashcheck/verbs/Lad.h>
#include <Stashcheck/verbs/Fbd.h>
#include <Stashcheck/verbs/Db.h>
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
    // The same sequence of calls on two new projects made alike (the unit open for LAD
    // editing), once through the verbs and once through the managers, then without a project.
    const auto run = [&](bool bViaVerb)
    {
        for (WORD handle : m_Handles)
        {
            m_Prj.SetCurrentProject(handle);
            EXPECT_EQ(m_Prj.Remove(handle), 0);
        }
        m_Handles.clear();
        WORD handle = 0;
        EXPECT_EQ(NewProject(handle), 0);
        g_LadderMgr.CloseCurrentNetwork();
        g_FbdDataMgr.CloseCurrentNetwork();
        EXPECT_EQ(g_Retrieve.SRV_LAD_OpenPOU(Main(), 0), 0);
        std::vector<RowResult> results = RunForwardingRows(bViaVerb);
        m_Prj.SetCurrentProject(handle);
        EXPECT_EQ(m_Prj.Remove(handle), 0);
        m_Handles.clear();
        g_LadderMgr.CloseCurrentNetwork();
        g_FbdDataMgr.CloseCurrentNetwork();
        const std::vector<RowResult> without = RunForwardingRows(bViaVerb);
        results.insert(results.end(), without.begin(), without.end());
        return results;
    };
    const std::vector<RowResult> viaVerbs = run(true);
    const std::vector<RowResult> viaManagers = run(false);
    ASSERT_EQ(viaVerbs.size(), viaManagers.size());
    EXPECT_GT(viaVerbs.size(), 150u);
    int failures = 0;
    for (size_t i = 0; i < viaVerbs.size(); ++i)
    {
        SCOPED_TRACE(viaVerbs[i].name);
        EXPECT_EQ(viaVerbs[i].status, viaManagers[i].status);
        if (viaVerbs[i].status < 0)
            ++failures;
    }
    // Without a project the managers refuse, and the verbs pass the refusal on.
    EXPECT_GT(failures, 30);
}

TEST_F(GridVerbs, TypedValuesAreReadForTheOperandBeforeTheyAreWrittenAndStatusIsOffUntilStarted)
{
    // Where no operand can be fetched, the manager's refusal comes back unchanged.
    {
        COperand operand;
        CBaseOperand* pElement = nullptr;
        OPERAND_FLAGS flags;
        eSIGZel_LITERAL_TYPE type{};
        const LONG fetch = g_LadderMgr.GetOperand(Main(), 0, GridOperand(0, 0, 0), operand, pElement, &flags, type);
        ASSERT_LT(fetch, 0);
        EXPECT_EQ(g_Store.SRV_LAD_WriteOperand(Main(), 0, GridOperand(0, 0, 0), "1"), fetch);
        GRID_TICK_TYPE tick{};
        const LONG fbdFetch = g_FbdDataMgr.GetOperand(Main(), 0, GridCell(0, 0), operand, pElement, &flags, tick, type);
        ASSERT_LT(fbdFetch, 0);
        EXPECT_EQ(g_Store.SRV_FBD_ForceOperand(Main(), 0, GridCell(0, 0), "1"), fbdFetch);
    }

    // A value that does not fit the operand is refused before it reaches the controller.
    constexpr WORD kContact = 20;
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rectangle;
    ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(Main(), 0), 0);
    ASSERT_EQ(g_Store.SRV_LAD_SetElementInst(Main(), 0, GridCell(0, 0), kContact, 0, PD_EDIT_INSERT, cursor, rectangle),
              0);
    const GRID_OPERAND_LOCATION at = GridOperand(0, 0, 0);
    ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "I0.3"), 0);
    EXPECT_EQ(g_Store.SRV_LAD_WriteOperand(Main(), 0, at, "x y"), ZelResult(0xA0000029));
    EXPECT_EQ(g_Store.SRV_LAD_ForceOperand(Main(), 0, at, "16#1234"), ZelResult(0xA0000024));
    PdStatus record;
    ASSERT_EQ(CCommonClipboard().ParseLadOperandValue(Main(), 0, at, "1", record), 0);
    EXPECT_EQ(record.GetOperand().m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(record.GetOperand().m_Address.m_eArea, AREA_I);
    EXPECT_EQ(record.GetOperand().m_Address.m_ulOffset, 3u);
    EXPECT_FALSE(record.IsWriteIllegalSyntax());
    int bOn = 1;
    EXPECT_EQ(g_Retrieve.SRV_LAD_IsStatusOn(bOn), 0);
    EXPECT_EQ(bOn, 0);
    bOn = 1;
    EXPECT_EQ(g_Retrieve.SRV_FBD_IsStatusOn(bOn), 0);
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
    ASSERT_EQ(g_Store.SRV_LAD_SetElementInst(Main(), 0, GridCell(0, 0), kContact, 0, PD_EDIT_INSERT, cursor, rectangle),
              0);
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

    // An operand that parses but that the contact does not take (a word for a bit, a
    // constant) is refused with the validation code and the cell keeps its operand.
    for (const char* refused : {"VW0", "MB3", "5"})
    {
        SCOPED_TRACE(refused);
        EXPECT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, refused), static_cast<long>(SC_OPERAND_REFUSED));
        ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
        EXPECT_EQ(operand.address, CString("I0.3"));
    }
    ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "Q0.1"), 0);
    ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
    EXPECT_EQ(operand.address, CString("Q0.1"));

    // An operand the contact does not take that came in with a stored file reads back marked
    // as not taken, and a good text typed over it is stored.
    ADDRESS_STRUCT word;
    word.m_eMode = ADDR_DIRECT;
    word.m_eArea = AREA_V;
    word.m_eSize = OPSIZE_WORD;
    word.m_ulOffset = 0;
    COperand stored;
    stored.SetAddress(word);
    ASSERT_EQ(g_LadderMgr.StoreOperand(Main(), 0, GridCell(0, 0), 0, stored), 0);
    ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
    EXPECT_NE(operand.flags.m_dwFlags & OPF_INVALID, 0u);
    ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "I0.4"), 0);
    ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
    EXPECT_EQ(operand.address, CString("I0.4"));
    EXPECT_EQ(operand.flags.m_dwFlags & OPF_INVALID, 0u);

    // Text that does not parse is stored as a symbol name marked unparsed and shown as typed.
    ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "1+2 x"), 0);
    ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
    EXPECT_EQ(operand.symbol, CString("1+2 x"));
    EXPECT_NE(operand.flags.m_dwFlags & OPF_SYNTAX, 0u);
    EXPECT_NE(operand.flags.m_dwFlags & OPF_SYMBOL, 0u);
    ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "I0.5"), 0);
    ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
    EXPECT_EQ(operand.address, CString("I0.5"));

    // Deleting a vertical ignores the direction.
    std::vector<long> results;
    for (GRID_VERTICAL direction : {GRID_VERT_NONE, GRID_VERT_UP, GRID_VERT_DOWN, GRID_VERT_BOTH})
        results.push_back(g_Store.SRV_LAD_DeleteVertical(Main(), 0, GridCell(0, 0), direction));
    for (long result : results)
        EXPECT_EQ(result, results.front());
}

// Reading every text position of a network while painting: a position that holds no operand
// answers 0 with an empty record or a user-level code, never an internal error, and every
// position that is an operand reads back.
TEST_F(GridVerbs, EveryPositionOfAPlacedFormReadsBack)
{
    struct Form
    {
        const char* name;
        WORD id;
        int column;
    };
    const Form forms[] = {{"contact", 20, 0}, {"<=B", 173, 0}, {"CRETI", 805, 1}, {"SBR_0", 1001, 1}, {"+I", 345, 1}};
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        g_LadderMgr.CloseCurrentNetwork();
        ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(Main(), 0), 0);
        GRID_CELL_LOCATION cursor;
        GRID_RECTANGLE rectangle;
        const long placed = g_Store.SRV_LAD_SetElementInst(Main(), 0, GridCell(0, form.column), form.id, 0,
                                                           PD_EDIT_OVERWRITE, cursor, rectangle);
        if (placed != 0)
        {
            ADD_FAILURE() << "placing: " << std::hex << placed;
            continue;
        }
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                for (BYTE region = 0; region < 3; ++region)
                {
                    const GRID_OPERAND_LOCATION at = GridOperand(row, column, region);
                    int isOperand = 0;
                    const long asked = g_Retrieve.SRV_LAD_IsOperand(Main(), 0, at, isOperand);
                    OPERAND_ELEMENT operand;
                    operand.symbol = "stale";
                    const long status = g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand);
                    EXPECT_NE(static_cast<unsigned long>(status) & 0xF0000000ul, 0xE0000000ul)
                        << std::hex << status << " at " << std::dec << row << "," << column << "," << int(region);
                    if (asked == 0 && isOperand != 0)
                    {
                        EXPECT_EQ(status, 0)
                            << std::hex << status << " at " << std::dec << row << "," << column << "," << int(region);
                    }
                    if (status == 0 && (asked != 0 || isOperand == 0))
                    {
                        EXPECT_TRUE(operand.symbol.IsEmpty() && operand.address.IsEmpty() && operand.value.IsEmpty())
                            << row << "," << column << "," << int(region);
                    }
                }
        GRID_CELL_LOCATION cell = GridCell(0, form.column);
        EXPECT_EQ(g_Store.SRV_LAD_DeleteElement(Main(), 0, cell), 0);
    }
}

// A name holds at most 23 characters in the stored cells: a longer typed name is refused with
// its own code and the cell keeps its operand, instead of binding the first 23 characters
// (which may name another symbol).
TEST_F(GridVerbs, TypedNameLongerThanACellHoldsIsRefusedNotCut)
{
    constexpr WORD kContact = 20;
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rectangle;
    ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(Main(), 0), 0);
    ASSERT_EQ(g_Store.SRV_LAD_SetElementInst(Main(), 0, GridCell(0, 0), kContact, 0, PD_EDIT_INSERT, cursor, rectangle),
              0);
    const GRID_OPERAND_LOCATION at = GridOperand(0, 0, 0);
    ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "I0.3"), 0);

    struct Case
    {
        const char* text;
        long status;
        const char* shown; // the symbol read back after the call
    };
    const Case cases[] = {
        {"Pump_Station_Inflow_Val", 0, "Pump_Station_Inflow_Val"},    // 23: the longest name
        {"Pump_Station_Inflow_Valv", SC_SRV_NAME_TOO_LONG, ""},       // 24
        {"Pump_Station_Inflow_Valve_Open", SC_SRV_NAME_TOO_LONG, ""}, // 30
        {"#Pump_Station_Inflow_Valv", SC_SRV_NAME_TOO_LONG, ""},      // a local of 24
        {"#Pump_Station_Inflow_Val", 0, "Pump_Station_Inflow_Val"},   // a local of 23
        {"1+2 Pump_Station_Inflow_Val", SC_SRV_NAME_TOO_LONG, ""},    // unparsed text of 27
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, "I0.3"), 0);
        EXPECT_EQ(g_Store.SRV_LAD_SetOperand(Main(), 0, at, c.text), c.status);
        OPERAND_ELEMENT operand;
        ASSERT_EQ(g_Retrieve.SRV_LAD_GetOperand(Main(), 0, at, operand), 0);
        if (c.status == 0)
        {
            EXPECT_NE(std::string(operand.symbol.Str()).find(c.shown), std::string::npos) << operand.symbol.Str();
            continue;
        }
        // Refused: the cell still holds the address it had.
        EXPECT_EQ(operand.address, CString("I0.3"));
        EXPECT_TRUE(operand.symbol.IsEmpty()) << operand.symbol.Str();
    }
}

TEST_F(GridVerbs, TimerBoxShowsItsTimeBaseOnItsLastRowOnly)
{
    constexpr WORD kOnDelayTimer = 500;
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rectangle;
    ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(Main(), 0), 0);
    ASSERT_EQ(
        g_Store.SRV_LAD_SetElementInst(Main(), 0, GridCell(0, 1), kOnDelayTimer, 0, PD_EDIT_INSERT, cursor, rectangle),
        0);
    int lastRows = 0;
    for (int row = 0; row < 6; ++row)
    {
        GRID_MATRIX_ELEMENT stored;
        if (g_LadderMgr.GetElement(Main(), 0, GridCell(row, 1), &stored) != 0 || stored.instId != kOnDelayTimer)
            continue;
        GRID_MATRIX_ELEMENT shown;
        ASSERT_EQ(g_Retrieve.SRV_LAD_GetElement(Main(), 0, GridCell(row, 1), shown), 0);
        if (stored.boxBottom == 0)
        {
            EXPECT_EQ(std::string(shown.regions[0].text2), std::string(stored.regions[0].text2)) << row;
            continue;
        }
        // The timer has no operand yet: its resolution is unknown.
        ++lastRows;
        EXPECT_EQ(std::string(shown.regions[0].text2), "??? ms");
        EXPECT_EQ(shown.regions[0].align2, 2);
    }
    EXPECT_EQ(lastRows, 1);
}

} // namespace
