// The find engine over program units (unit comments, network titles and comments, ladder
// operands) and data blocks, driven through the find verbs as the editors drive them.
#include <testing/DocumentFixture.h>

#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdTxtDataMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Regbroker/Regbroker.h>
#include <Stashcheck/PdFindReplace.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/symbols/PdSymUseList.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/symbols/PdGlbTable.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

FIND_REPLACE_OPTIONS Options(const char* find, LONG direction = 1, LONG span = 1)
{
    FIND_REPLACE_OPTIONS options;
    options.findText = find;
    options.direction = direction;
    options.spanTabs = span;
    return options;
}

EDT_PATH Caret(const Pd_ID& unit, WORD network, LONG region, LONG column = 0)
{
    EDT_PATH path;
    path.id = unit;
    path.network = network;
    path.region = region;
    path.element = -1;
    path.column = column;
    path.row = 0;
    return path;
}

void ShowSymbolsWithAddresses(int value)
{
    GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.WriteIntValue("ShowSymbolsWithAddresses", value);
}

struct RepLineCase;

class FindInProgram : public doctest::DocumentTest
{
protected:
    // Replaces the case's line by the editor's steps and in one step, twice each, undoes both
    // and expects them to end alike.
    void ExpectOneStepAsTheEditorsSteps(const RepLineCase& c);
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Operands show as typed unless a case asks for the address beside the symbol.
        ShowSymbolsWithAddresses(0);
        g_LadderMgr.CloseCurrentNetwork();
        g_pProject->SetEditor(PD_EDITOR_LAD);
        WORD count = 0;
        ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_POU_TREE, count), 0);
        for (WORD i = 0; i < count; ++i)
        {
            Pd_ID id;
            ASSERT_EQ(g_PouDataMgr.GetId(PD_IDTYPE_POU_TREE, i, id), 0);
            m_Units.push_back(id);
        }
        ASSERT_GE(m_Units.size(), 3u);
    }
    void TearDown() override
    {
        ShowSymbolsWithAddresses(0);
        g_LadderMgr.CloseCurrentNetwork();
        DocumentTest::TearDown();
    }
    // A contact at (0, 0) of network 0 with the operand typed as given; again: only the operand.
    void Contact(const Pd_ID& unit, const char* operand, bool insert = true)
    {
        constexpr WORD kContact = 20;
        GRID_CELL_LOCATION cursor;
        GRID_RECTANGLE rectangle;
        ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(unit, 0), 0);
        if (insert)
        {
            ASSERT_EQ(
                g_Store.SRV_LAD_SetElementInst(unit, 0, GridCell(0, 0), kContact, 0, PD_EDIT_INSERT, cursor, rectangle),
                0);
        }
        ASSERT_EQ(g_Store.SRV_LAD_SetOperand(unit, 0, GridOperand(0, 0, 0), operand), 0);
        g_LadderMgr.CloseCurrentNetwork();
    }
    // The symbol of the contact's operand, or its address.
    static CString OperandTyped(const Pd_ID& unit)
    {
        OPERAND_ELEMENT operand;
        EXPECT_EQ(g_Retrieve.SRV_LAD_OpenPOU(unit, 0), 0);
        EXPECT_EQ(g_Retrieve.SRV_LAD_GetOperand(unit, 0, GridOperand(0, 0, 0), operand), 0);
        g_LadderMgr.CloseCurrentNetwork();
        return operand.symbol.IsEmpty() ? operand.address : operand.symbol;
    }
    std::vector<Pd_ID> m_Units;
};

struct Hit
{
    long status;
    Pd_ID unit;
    LONG region;
    WORD network;
};

TEST_F(FindInProgram, ForwardAcrossUnitsAsksAtTheWrapAndEndsAtTheCaret)
{
    // Hits in the start unit behind the caret, in the unit after it, and in the unit before
    // it (which is reached only after the question).
    ASSERT_EQ(g_PouDataMgr.SetComment(m_Units[1], 0, PdString("start I0.0 here")), 0);
    ASSERT_EQ(g_PouDataMgr.SetComment(m_Units[2], PdString("uses I0.0")), 0);
    ASSERT_EQ(g_PouDataMgr.SetTitle(m_Units[0], 0, PdString("I0.0 on")), 0);
    // Before the caret in the start unit: found only on the way round.
    ASSERT_EQ(g_PouDataMgr.SetComment(m_Units[1], PdString("i0.0 first")), 0);

    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("I0.0"), Caret(m_Units[1], 0, EDT_REGION_NET_TITLE)), 0);
    const Hit expected[] = {
        {0, m_Units[1], EDT_REGION_NET_COMMENT, 0}, {SC_FIND_WRAPPED_TABS_DOWN, {}, 0, 0},
        {0, m_Units[2], EDT_REGION_POU_COMMENT, 0}, {0, m_Units[0], EDT_REGION_NET_TITLE, 0},
        {0, m_Units[1], EDT_REGION_POU_COMMENT, 0}, {SC_FIND_NOTHING_MORE, {}, 0, 0},
    };
    for (const Hit& hit : expected)
    {
        EDT_PATH path;
        const long status = g_Retrieve.SRV_POU_Find(&path);
        ASSERT_EQ(status, hit.status);
        if (status != 0)
            continue;
        EXPECT_EQ(path.id.type, hit.unit.type);
        EXPECT_EQ(path.id.offset, hit.unit.offset);
        EXPECT_EQ(path.region, hit.region);
        EXPECT_EQ(path.network, hit.network);
        EXPECT_EQ(path.position, 4) << "the hit's length";
    }

    // Without spanning, from the middle of a unit: the question comes at its end, and the
    // way round ends at the caret.
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("I0.0", 1, 0), Caret(m_Units[1], 0, EDT_REGION_NET_TITLE)), 0);
    EDT_PATH path;
    EXPECT_EQ(g_Retrieve.SRV_POU_Find(&path), 0);
    EXPECT_EQ(path.region, EDT_REGION_NET_COMMENT);
    EXPECT_EQ(g_Retrieve.SRV_POU_Find(&path), SC_FIND_WRAPPED_DOWN);
    EXPECT_EQ(g_Retrieve.SRV_POU_Find(&path), 0);
    EXPECT_EQ(path.region, EDT_REGION_POU_COMMENT);
    EXPECT_EQ(g_Retrieve.SRV_POU_Find(&path), SC_FIND_NOTHING_MORE);
}

TEST_F(FindInProgram, BackwardFindsTheHitsInReverseOrderWithinOneText)
{
    ASSERT_EQ(g_PouDataMgr.SetComment(m_Units[0], PdString("ab xab ab")), 0);
    FIND_REPLACE_OPTIONS options = Options("ab", 0, 0);
    options.wholeWord = 1;
    // The caret at the end of the comment.
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT, 9)), 0);
    std::vector<LONG> columns;
    EDT_PATH path;
    long status = 0;
    for (int i = 0; i < 4 && (status = g_Retrieve.SRV_POU_Find(&path)) == 0; ++i)
        columns.push_back(path.column);
    EXPECT_EQ(columns, (std::vector<LONG>{7, 0})) << "xab is not a whole word";
    EXPECT_NE(status, 0);
}

TEST_F(FindInProgram, OptionsTheUserGotWrongAreUserErrors)
{
    const WORD last = static_cast<WORD>(Networks(m_Units[0]) - 1);
    struct Case
    {
        const char* find;
        LONG range;
        WORD begin;
        WORD end;
        LONG span;
        bool anyRegion;
        long status;
    } cases[] = {
        {"", 0, 0, 0, 1, true, SC_FIND_EMPTY_TEXT},
        {"x", 0, 0, 0, 1, false, SC_FIND_NO_REGION},
        {"x", 1, 1, 0, 0, true, SC_FIND_BAD_RANGE},
        {"x", 1, 0, 0, 1, true, SC_FIND_BAD_RANGE},
        {"x", 1, 0, last, 0, true, 0},
        {"x", 1, 0, static_cast<WORD>(last + 1), 0, true, SC_FIND_BAD_RANGE},
    };
    for (const Case& c : cases)
    {
        FIND_REPLACE_OPTIONS options = Options(c.find, 1, c.span);
        options.range = c.range;
        options.rangeBegin = c.begin;
        options.rangeEnd = c.end;
        if (!c.anyRegion)
            options.findInPouComment = options.findInNetTitle = options.findInNetComment = options.findInProgramCode =
                0;
        EXPECT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)), c.status)
            << c.find << " range " << c.begin << ".." << c.end;
    }
    // An editor setting that names no language is refused.
    g_pProject->SetEditor(static_cast<PROGRAMMING_EDITOR>(9));
    EXPECT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("x"), Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)),
              SC_FIND_BAD_EDITOR);
}

TEST_F(FindInProgram, ReplaceDirectlyAfterTheOptionsOnlyFindsThenReplacesAndMovesOn)
{
    ASSERT_EQ(g_PouDataMgr.SetComment(m_Units[0], PdString("ab ab")), 0);
    FIND_REPLACE_OPTIONS options = Options("ab", 1, 0);
    options.replaceText = "xaby";
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)), 0);
    EDT_PATH path;
    unsigned short replaced = 9;
    ASSERT_EQ(g_Retrieve.SRV_POU_Replace(&path, &replaced), 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(path.column, 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_Replace(&path, &replaced), 0);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(path.column, 5) << "the next hit, behind the inserted text";
    EXPECT_EQ(g_Retrieve.SRV_POU_Replace(&path, &replaced), SC_FIND_NOTHING_MORE);
    PdString comment;
    ASSERT_EQ(g_PouDataMgr.GetComment(m_Units[0], comment), 0);
    EXPECT_EQ(comment.m_Text, CString("xaby xaby"));

    // Replace All goes over every unit once, also when the replacement holds the find text.
    ASSERT_EQ(g_PouDataMgr.SetTitle(m_Units[2], 0, PdString("ab")), 0);
    options.direction = 2;
    options.spanTabs = 1;
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[1], 0, EDT_REGION_NET_TITLE)), 0);
    unsigned short count = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Title(m_Units[2], 0), CString("xaby"));
}

// A write-protected unit is searched but never changed: Replace All passes over it, and a
// replace inside it is refused as read-only, its text as it was.
TEST_F(FindInProgram, ReplaceLeavesAWriteProtectedUnitAsItIs)
{
    ASSERT_EQ(g_PouDataMgr.SetComment(m_Units[0], PdString("ab")), 0);
    ASSERT_EQ(g_PouDataMgr.SetComment(m_Units[1], PdString("ab")), 0);
    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(m_Units[1], "abcd", DISPLAY_WRITE_PROTECTED), 0);
    auto comment = [](const Pd_ID& unit)
    {
        PdString text;
        EXPECT_EQ(g_PouDataMgr.GetComment(unit, text), 0);
        return text.m_Text;
    };

    FIND_REPLACE_OPTIONS options = Options("ab", 2, 1);
    options.replaceText = "cd";
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)), 0);
    unsigned short count = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(comment(m_Units[0]), CString("cd"));
    EXPECT_EQ(comment(m_Units[1]), CString("ab"));

    // Within the protected unit alone: found, but not replaced.
    options = Options("ab", 1, 0);
    options.replaceText = "cd";
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[1], 0, EDT_REGION_POU_COMMENT)), 0);
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_READ_ONLY);
    EXPECT_EQ(count, 0);
    EDT_PATH path;
    unsigned short replaced = 9;
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[1], 0, EDT_REGION_POU_COMMENT)), 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_Replace(&path, &replaced), 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(g_Retrieve.SRV_POU_Replace(&path, &replaced), SC_FIND_READ_ONLY);
    EXPECT_EQ(comment(m_Units[1]), CString("ab"));
    ASSERT_EQ(g_Store.SRV_POU_SetDisplayProtection(m_Units[1], "abcd", DISPLAY_UNPROTECTED), 0);
}

TEST_F(FindInProgram, LadderOperandIsFoundInItsCellAndReplacedInItsSymbolPart)
{
    Contact(m_Units[0], "I0.0");
    // Forward with the caret on the contact: operand 0, in the contact's own cell, slot 0.
    EDT_PATH caret = Caret(m_Units[0], 0, EDT_REGION_NET_CODE);
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("I0.0", 1, 0), caret), 0);
    EDT_PATH path;
    ASSERT_EQ(g_Retrieve.SRV_POU_Find(&path), 0);
    EXPECT_EQ(path.region, EDT_REGION_NET_CODE);
    EXPECT_EQ(path.element, 0);
    EXPECT_EQ(path.row, 0);
    EXPECT_EQ(path.column, 0);

    // Shown as symbol and address, Replace All writes the symbol alone.
    Pd_ID table;
    ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, table), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetName(table, 0, "sym"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(table, 0, "I0.0"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetName(table, 1, "pump"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(table, 1, "I0.1"), 0);
    Contact(m_Units[0], "sym", false);
    ASSERT_EQ(OperandTyped(m_Units[0]), CString("sym"));
    // The search sees the address only while it is shown.
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("I0.0", 1, 0), Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)),
              0);
    EXPECT_EQ(g_Retrieve.SRV_POU_Find(&path), SC_FIND_NOTHING_MORE);
    ShowSymbolsWithAddresses(1);
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("I0.0", 1, 0), Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)),
              0);
    ASSERT_EQ(g_Retrieve.SRV_POU_Find(&path), 0);
    EXPECT_EQ(path.region, EDT_REGION_NET_CODE);

    FIND_REPLACE_OPTIONS options = Options("sym", 2, 1);
    options.replaceText = "pump";
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)), 0);
    unsigned short count = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(OperandTyped(m_Units[0]), CString("pump"));

    // A replacement the operand cannot hold whole is refused, not cut.
    options.findText = "pump";
    options.replaceText = "a_name_of_twenty_five_ch";
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)), 0);
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_OPERAND_TOO_LONG);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(OperandTyped(m_Units[0]), CString("pump"));
}

TEST_F(FindInProgram, PlaceholdersOfABoxAreFoundInTheCellsTheEditorDrawsThemIn)
{
    constexpr WORD kOnDelayTimer = 500;
    GRID_CELL_LOCATION cursor;
    GRID_RECTANGLE rectangle;
    ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(m_Units[0], 0), 0);
    ASSERT_EQ(g_Store.SRV_LAD_SetElementInst(m_Units[0], 0, GridCell(0, 1), kOnDelayTimer, 0, PD_EDIT_INSERT, cursor,
                                             rectangle),
              0);
    g_LadderMgr.CloseCurrentNetwork();

    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("????", 1, 0), Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)),
              0);
    std::vector<EDT_PATH> hits;
    EDT_PATH path;
    long status = 0;
    for (int i = 0; i < 8 && (status = g_Retrieve.SRV_POU_Find(&path)) == 0; ++i)
        hits.push_back(path);
    EXPECT_EQ(status, SC_FIND_NOTHING_MORE);
    // The timer number and the preset time.
    ASSERT_EQ(hits.size(), 2u);
    // Every hit names a cell and slot where the editor shows a placeholder.
    ASSERT_EQ(g_Retrieve.SRV_LAD_OpenPOU(m_Units[0], 0), 0);
    for (const EDT_PATH& hit : hits)
    {
        EXPECT_EQ(hit.region, EDT_REGION_NET_CODE);
        ASSERT_GE(hit.element, 0);
        OPERAND_ELEMENT operand;
        ASSERT_EQ(
            g_Retrieve.SRV_LAD_GetOperand(
                m_Units[0], 0, GridOperand(hit.row, hit.column, static_cast<GRID_CELL_REGION>(hit.element)), operand),
            0)
            << hit.row << "," << hit.column << " slot " << hit.element;
        EXPECT_EQ(operand.symbol, CString("????")) << hit.row << "," << hit.column << " slot " << hit.element;
    }
    g_LadderMgr.CloseCurrentNetwork();

    // Backward from the unit's comment: the question at its beginning, then the same cells in
    // the other order.
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("????", 0, 0), Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)),
              0);
    EXPECT_EQ(g_Retrieve.SRV_POU_Find(&path), SC_FIND_WRAPPED_UP);
    std::vector<EDT_PATH> back;
    for (int i = 0; i < 8 && (status = g_Retrieve.SRV_POU_Find(&path)) == 0; ++i)
        back.push_back(path);
    EXPECT_EQ(status, SC_FIND_NOTHING_MORE);
    ASSERT_EQ(back.size(), hits.size());
    for (size_t i = 0; i < back.size(); ++i)
    {
        const EDT_PATH& forward = hits[hits.size() - 1 - i];
        EXPECT_EQ(back[i].row, forward.row);
        EXPECT_EQ(back[i].column, forward.column);
        EXPECT_EQ(back[i].element, forward.element);
    }
}

TEST_F(FindInProgram, StatementListLinesAreSearchedAndReplacedHitByHit)
{
    g_pProject->SetEditor(PD_EDITOR_STL);
    PdPouObjMgr units(FALSE);
    ASSERT_EQ(units.SetLanguage(m_Units[0], 0, PD_LANG_STL), 0);
    int outLine = 0;
    int outCol = 0;
    ASSERT_EQ(
        g_Store.TxtSetBlock(m_Units[0], 0, 0, 0, outLine, outCol, "LD I0.0\r\n= Q0.0\r\nLD I0.0 // I0.0 again", 1), 0);
    int count = 0;
    ASSERT_EQ(g_Store.TxtGetLineCnt(m_Units[0], 0, count), 0);
    ASSERT_GE(count, 3);

    // From the very beginning of the unit without spanning: every hit, then the end.
    FIND_REPLACE_OPTIONS options = Options("I0.0", 1, 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)), 0);
    std::vector<LONG> rows;
    EDT_PATH path;
    long status = 0;
    for (int i = 0; i < 5 && (status = g_Retrieve.SRV_POU_Find(&path)) == 0; ++i)
    {
        EXPECT_EQ(path.region, EDT_REGION_NET_CODE);
        rows.push_back(path.row);
    }
    EXPECT_EQ(rows, (std::vector<LONG>{0, 2, 2}));
    EXPECT_EQ(status, SC_FIND_NOTHING_MORE);

    // Backward from the same place: the question at the unit's beginning, then the hits from
    // the last, the later one in a line first.
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("I0.0", 0, 0), Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)),
              0);
    EXPECT_EQ(g_Retrieve.SRV_POU_Find(&path), SC_FIND_WRAPPED_UP);
    std::vector<std::pair<LONG, LONG>> back;
    for (int i = 0; i < 5 && (status = g_Retrieve.SRV_POU_Find(&path)) == 0; ++i)
        back.emplace_back(path.row, path.column);
    EXPECT_EQ(status, SC_FIND_NOTHING_MORE);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].first, 2);
    EXPECT_EQ(back[1].first, 2);
    EXPECT_GT(back[0].second, back[1].second);
    EXPECT_EQ(back[2].first, 0);

    options.replaceText = "I0.1";
    options.direction = 2;
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(m_Units[0], 0, EDT_REGION_POU_COMMENT)), 0);
    unsigned short replaced = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&replaced), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(replaced, 3);
    CString last;
    ASSERT_EQ(g_Store.TxtGetLine(m_Units[0], 0, 2, last, 0), 0);
    EXPECT_EQ(last.Find("I0.0"), -1) << last.GetString();
    EXPECT_NE(last.Find("I0.1"), -1);
}

// The stored form of every network of the units, one after the other: two projects whose
// networks store alike are alike on disk.
std::vector<BYTE> StoredNetworks(const std::vector<Pd_ID>& units)
{
    std::vector<BYTE> bytes;
    for (const Pd_ID& unit : units)
    {
        PdPou& pou = PdPouObjMgr::Pou(unit);
        for (WORD n = 0; n < pou.GetNumNetworks(); ++n)
        {
            CCompMemFile file;
            pou.GetNetwork(n)->Store(file);
            const size_t at = bytes.size();
            bytes.resize(at + static_cast<size_t>(file.GetLength()));
            file.SeekToBegin();
            if (bytes.size() > at)
                file.ReadBytes(bytes.data() + at, static_cast<UINT>(bytes.size() - at));
        }
    }
    return bytes;
}

// What the network and the symbol table hold of the symbols' uses: each row of the network's
// uses with its count, then how many references of the named symbols the table keeps.
std::vector<std::string> SymbolUses(const Pd_ID& unit, const Pd_ID& table, const std::vector<const char*>& names)
{
    std::vector<std::string> uses;
    PdSymUseList& rows = PdPouObjMgr::Network(unit, 0).GetSymUses();
    for (int row = 0; row < rows.GetRowCount(); ++row)
        uses.push_back(std::string(rows.GetRow(row)->GetString()) + " " + std::to_string(rows.GetUseCount(row)));
    PdGlbTable* pTable = nullptr;
    if (g_pProject->GetSymTableMap()->GetAt(table, pTable) && pTable != nullptr)
    {
        for (const char* name : names)
        {
            const PdGlobal* pSymbol = pTable->FindName(PdString(name));
            uses.push_back(std::string(name) + " refs " +
                           (pSymbol != nullptr ? std::to_string(pSymbol->GetNameRefs().GetSize()) + "/" +
                                                     std::to_string(pSymbol->GetAddrRefs().GetSize())
                                               : std::string("none")));
        }
    }
    return uses;
}

uint64_t Fnv1a(const std::vector<BYTE>& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (BYTE b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// Replace All over statement-list units writes the same networks, byte for byte, as it always
// has: hits in instructions' operands, in comments, twice in a line, in a line that no longer
// parses once replaced, and in networks of several units. The stored bytes are checked against
// those the replacement has always written, and against the same replacements made one by one
// with Replace. (The units are built by setting a text of three networks into each: the two
// headers divide the unit's first network, and no empty network of the lines behind the text
// is left after them, as Import gives the same text; the bytes are those of such units.)
TEST_F(FindInProgram, StatementListReplaceAllStoresTheNetworksAsEver)
{
    struct Case
    {
        const char* find;
        const char* replace;
        unsigned short hits;
        size_t size;
        uint64_t hash;
    };
    const Case cases[] = {
        {"I7.5", "I6.4", 15, 4005, 0x5a7e972319254112ull},
        {"I7.5", "Start_button", 15, 4131, 0xdb77148f07d91047ull},
        {"7.5", "7.5 7.5", 15, 4248, 0x941eb86b36728506ull},
        {"t37", "T38", 6, 4005, 0x962c82f79f74d128ull},
    };
    const char* const text = "LD I7.5 // I7.5 starts it\r\n"
                             "A I7.5\r\n"
                             "TON T37, +10\r\n"
                             "= Q0.1\r\n"
                             "NETWORK\r\n"
                             "LDN I7.5\r\n"
                             "O T37\r\n"
                             "= M0.0\r\n"
                             "NETWORK\r\n"
                             "// only a comment with I7.5\r\n"
                             "LD M1.0\r\n"
                             "MOVW +75, VW7\r\n";
    g_pProject->SetEditor(PD_EDITOR_STL);
    auto build = [&](std::vector<Pd_ID>& units)
    {
        PdPouObjMgr objects(FALSE);
        for (const Pd_ID& unit : units)
        {
            ASSERT_EQ(objects.SetLanguage(unit, 0, PD_LANG_STL), 0);
            const WORD before = Networks(unit);
            int outLine = 0;
            int outCol = 0;
            ASSERT_EQ(g_Store.TxtSetBlock(unit, 0, 0, 0, outLine, outCol, text, 1), 0);
            ASSERT_GT(Networks(unit), before);
        }
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.find) + " -> " + c.replace);
        WORD all = 0;
        ASSERT_EQ(NewProject(all), 0);
        g_pProject->SetEditor(PD_EDITOR_STL);
        std::vector<Pd_ID> units;
        WORD count = 0;
        ASSERT_EQ(g_PouDataMgr.GetCount(PD_IDTYPE_POU_TREE, count), 0);
        for (WORD i = 0; i < count; ++i)
        {
            Pd_ID id;
            ASSERT_EQ(g_PouDataMgr.GetId(PD_IDTYPE_POU_TREE, i, id), 0);
            units.push_back(id);
        }
        build(units);
        FIND_REPLACE_OPTIONS options = Options(c.find, 2, 1);
        options.replaceText = c.replace;
        ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(units[0], 0, EDT_REGION_POU_COMMENT)), 0);
        unsigned short replaced = 0;
        EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&replaced), SC_FIND_NOTHING_MORE);
        const std::vector<BYTE> bytes = StoredNetworks(units);
        EXPECT_EQ(replaced, c.hits);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(Fnv1a(bytes), c.hash) << "the networks Replace All stored differ from those it has always stored";

        // The same replacements hit by hit.
        WORD single = 0;
        ASSERT_EQ(NewProject(single), 0);
        g_pProject->SetEditor(PD_EDITOR_STL);
        build(units);
        options.direction = 1;
        ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(units[0], 0, EDT_REGION_POU_COMMENT)), 0);
        EDT_PATH path;
        unsigned short one = 0;
        unsigned short total = 0;
        long status = 0;
        // The questions at the wraps are answered yes, as the dialog's user does.
        for (int i = 0; i < 4 * replaced + 8; ++i)
        {
            one = 0;
            status = g_Retrieve.SRV_POU_Replace(&path, &one);
            total = static_cast<unsigned short>(total + one);
            if (status != 0 && status != SC_FIND_WRAPPED_DOWN && status != SC_FIND_WRAPPED_TABS_DOWN)
                break;
        }
        EXPECT_EQ(status, SC_FIND_NOTHING_MORE);
        EXPECT_EQ(total, replaced);
        EXPECT_EQ(StoredNetworks(units), bytes) << "Replace and Replace All stored different networks";
        Use(all);
    }
}

// Where a text stands in the lines of a unit's statement-list networks, as the store reads the
// lines: network, row and column of each place, in the order of the lines.
struct LinePlace
{
    WORD network;
    LONG row;
    LONG column;
    bool operator==(const LinePlace& other) const
    {
        return network == other.network && row == other.row && column == other.column;
    }
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const LinePlace& place)
{
    return out << "{" << place.network << "," << place.row << "," << place.column << "}";
}

std::vector<LinePlace> PlacesInLines(const Pd_ID& unit, const std::string& text)
{
    std::vector<LinePlace> places;
    PdPou& pou = PdPouObjMgr::Pou(unit);
    for (WORD n = 0; n < pou.GetNumNetworks(); ++n)
    {
        if (pou.GetNetwork(n)->GetLanguage() != PD_LANG_STL)
            continue;
        int lines = 0;
        EXPECT_EQ(g_Store.TxtGetLineCnt(unit, n, lines), 0);
        for (int l = 0; l < lines; ++l)
        {
            CString line;
            EXPECT_EQ(g_Store.TxtGetLine(unit, n, l, line, 0), 0);
            for (size_t at = line.Str().find(text); at != std::string::npos; at = line.Str().find(text, at + 1))
                places.push_back({n, l, static_cast<LONG>(at)});
        }
    }
    return places;
}

// How often the text stands in the lines of the unit's statement-list networks.
int Occurrences(const Pd_ID& unit, const std::string& text)
{
    return static_cast<int>(PlacesInLines(unit, text).size());
}

bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Replace All over several statement-list units stamps every unit it changed, and is undone a
// replaced hit at a time, the last first: undoing them all gives back every network byte for
// byte and each unit's time stamp. The hits stand twice in a line (once in its comment), in a
// line that is only a comment, and in the last line of the last network.
TEST_F(FindInProgram, StatementListReplaceAllStampsItsUnitsAndIsUndoneHitByHit)
{
    const char* const text = "LD I7.5 // I7.5 twice\r\n"
                             "= Q0.1\r\n"
                             "NETWORK\r\n"
                             "LD M1.0\r\n"
                             "// I7.5 in a comment line\r\n"
                             "A I7.5\r\n";
    constexpr int kHits = 4;
    g_pProject->SetEditor(PD_EDITOR_STL);
    const std::vector<Pd_ID> units{m_Units[0], m_Units[1]};
    const SYSTEMTIME old{2001, 2, 6, 3, 4, 5, 6, 7};
    PdPouObjMgr objects(FALSE);
    std::vector<std::vector<BYTE>> before;
    for (const Pd_ID& unit : units)
    {
        ASSERT_EQ(objects.SetLanguage(unit, 0, PD_LANG_STL), 0);
        int outLine = 0;
        int outCol = 0;
        ASSERT_EQ(g_Store.TxtSetBlock(unit, 0, 0, 0, outLine, outCol, text, 1), 0);
        ASSERT_EQ(Occurrences(unit, "I7.5"), kHits);
        g_PouDataMgr.FlushUndo(unit);
        PdPouObjMgr::Pou(unit).SetTimeModified(&old);
        before.push_back(StoredNetworks({unit}));
    }

    FIND_REPLACE_OPTIONS options = Options("I7.5", 2, 1);
    options.replaceText = "I6.4";
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(units[0], 0, EDT_REGION_POU_COMMENT)), 0);
    unsigned short replaced = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&replaced), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(replaced, 2 * kHits);
    for (size_t u = 0; u < units.size(); ++u)
    {
        SCOPED_TRACE(u);
        EXPECT_EQ(Occurrences(units[u], "I7.5"), 0);
        EXPECT_EQ(Occurrences(units[u], "I6.4"), kHits);
        EXPECT_FALSE(SameTime(PdPouObjMgr::Pou(units[u]).GetTimeModified(), old)) << "the unit was not stamped";
    }

    for (size_t u = 0; u < units.size(); ++u)
    {
        SCOPED_TRACE(u);
        for (int step = 1; step <= kHits; ++step)
        {
            EDT_PATH path;
            path.id = units[u];
            EDT_UNDO_EVENT event = 0;
            ASSERT_EQ(g_TxtDataMgr.Undo(path, event), 0) << "undo " << step;
            EXPECT_EQ(Occurrences(units[u], "I7.5"), step);
        }
        EXPECT_EQ(StoredNetworks({units[u]}), before[u]);
        EXPECT_TRUE(SameTime(PdPouObjMgr::Pou(units[u]).GetTimeModified(), old));
        EDT_PATH path;
        path.id = units[u];
        EDT_UNDO_EVENT event = 0;
        EXPECT_EQ(g_TxtDataMgr.Undo(path, event), SC_UNDO_NOTHING);
    }
}

// The line of the unit's first network as text.
CString LineText(const Pd_ID& unit, int line)
{
    CString text;
    EXPECT_EQ(g_Store.TxtGetLine(unit, 0, line, text, 0), 0);
    return text;
}

// A statement-list line changed by another edit between the search that found a hit in it and
// the replacement (a single Replace, or the next Replace All) is replaced as it stands now:
// what the search read of it before the edit is not written back.
TEST_F(FindInProgram, AStatementListLineEditedBehindTheSearchIsReplacedAsItStandsNow)
{
    g_pProject->SetEditor(PD_EDITOR_STL);
    PdPouObjMgr objects(FALSE);
    const Pd_ID unit = m_Units[0];
    ASSERT_EQ(objects.SetLanguage(unit, 0, PD_LANG_STL), 0);
    int outLine = 0;
    int outCol = 0;
    ASSERT_EQ(g_Store.TxtSetBlock(unit, 0, 0, 0, outLine, outCol, "LD I0.0\r\nA I7.5 // one\r\n= Q0.1", 1), 0);
    // Laid out as the edit below lays its line out.
    ASSERT_EQ(g_Store.TxtRepLine(unit, 0, 1, "A I7.5 // one"), 0);

    // Found, then the line's comment is changed: the hit stays where it was.
    FIND_REPLACE_OPTIONS options = Options("I7.5", 1, 0);
    options.replaceText = "I6.4";
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(unit, 0, EDT_REGION_POU_COMMENT)), 0);
    EDT_PATH path;
    ASSERT_EQ(g_Retrieve.SRV_POU_Find(&path), 0);
    ASSERT_EQ(path.region, EDT_REGION_NET_CODE);
    ASSERT_EQ(path.row, 1);
    const std::string found = LineText(unit, 1).Str();
    ASSERT_EQ(g_Store.TxtRepLine(unit, 0, 1, "A I7.5 // two"), 0);
    const std::string edited = LineText(unit, 1).Str();
    ASSERT_EQ(edited.find("I7.5"), found.find("I7.5")) << edited;
    unsigned short one = 0;
    g_Retrieve.SRV_POU_Replace(&path, &one);
    EXPECT_EQ(one, 1);
    const std::string replaced = LineText(unit, 1).Str();
    EXPECT_NE(replaced.find("two"), std::string::npos) << replaced;
    EXPECT_NE(replaced.find("I6.4"), std::string::npos) << replaced;

    // Replace All changes the only line of a unit; undone, the line holds the find text again
    // and the next Replace All, which reads that line first, replaces it once more.
    const Pd_ID other = m_Units[1];
    ASSERT_EQ(objects.SetLanguage(other, 0, PD_LANG_STL), 0);
    ASSERT_EQ(g_Store.TxtSetBlock(other, 0, 0, 0, outLine, outCol, "LD M0.1", 1), 0);
    options = Options("M0.1", 2, 0);
    options.replaceText = "M0.2";
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(other, 0, EDT_REGION_POU_COMMENT)), 0);
        unsigned short count = 0;
        EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
        EXPECT_EQ(count, 1);
        EXPECT_NE(LineText(other, 0).Find("M0.2"), -1) << LineText(other, 0).GetString();
        if (pass == 0)
        {
            EDT_PATH at;
            at.id = other;
            EDT_UNDO_EVENT event = 0;
            ASSERT_EQ(g_TxtDataMgr.Undo(at, event), 0);
            ASSERT_NE(LineText(other, 0).Find("M0.1"), -1);
        }
    }
}

// Replace All reads each line for itself: the same row of the next network, and of the next
// unit's network, is not the line just replaced, whose text the search goes on in.
TEST_F(FindInProgram, StatementListReplaceAllReadsTheSameRowOfEachNetworkAndUnitForItself)
{
    struct Case
    {
        const char* layout;
        // The text of the first unit's networks, and of the second unit's (none: left as it is).
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"two networks of one unit", "LD M0.1\r\nNETWORK\r\nLD M0.1", nullptr},
        {"the first network of two units", "LD M0.1", "LD M0.1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        WORD project = 0;
        ASSERT_EQ(NewProject(project), 0);
        g_pProject->SetEditor(PD_EDITOR_STL);
        std::vector<Pd_ID> units(2);
        ASSERT_EQ(g_PouDataMgr.GetId(PD_IDTYPE_POU_TREE, 0, units[0]), 0);
        ASSERT_EQ(g_PouDataMgr.GetId(PD_IDTYPE_POU_TREE, 1, units[1]), 0);
        PdPouObjMgr objects(FALSE);
        int hits = 0;
        for (size_t u = 0; u < units.size(); ++u)
        {
            const char* text = u == 0 ? c.first : c.second;
            if (text == nullptr)
                continue;
            ASSERT_EQ(objects.SetLanguage(units[u], 0, PD_LANG_STL), 0);
            int outLine = 0;
            int outCol = 0;
            ASSERT_EQ(g_Store.TxtSetBlock(units[u], 0, 0, 0, outLine, outCol, text, 1), 0);
            hits += Occurrences(units[u], "M0.1");
        }
        FIND_REPLACE_OPTIONS options = Options("M0.1", 2, 1);
        options.replaceText = "M0.2";
        ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(units[0], 0, EDT_REGION_POU_COMMENT)), 0);
        unsigned short count = 0;
        EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
        EXPECT_EQ(count, hits);
        for (const Pd_ID& unit : units)
            EXPECT_EQ(Occurrences(unit, "M0.1"), 0);
    }
}

class FindInDataBlock : public doctest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_EQ(g_DBDataMgr.GetId(5001, 0, m_Block), 0);
        ASSERT_EQ(g_DBDataMgr.GetLineCnt(m_Block, m_nFirst), 0);
        m_nFirst -= 1;
    }
    void Line(int line, const char* text)
    {
        int outLine = 0;
        int outCol = 0;
        ASSERT_EQ(g_Store.DBSetBlock(m_Block, line, 0, outLine, outCol, text, 1), 0);
    }
    EDT_PATH At(LONG area, int line, LONG column) const
    {
        EDT_PATH path;
        path.id = m_Block;
        path.region = area;
        path.row = line;
        path.column = column;
        return path;
    }
    CString Text(int line)
    {
        CString text;
        EXPECT_EQ(g_Store.DBGetLine(m_Block, line, text), 0);
        return text;
    }
    Pd_ID m_Block;
    int m_nFirst = 0;
};

TEST_F(FindInDataBlock, OneBlockWrapsWithAQuestionAndEndsAtTheCaret)
{
    Line(m_nFirst, "VB100 5");
    Line(m_nFirst + 1, "VB101 7");
    FIND_REPLACE_OPTIONS options = Options("VB100", 1, 0);
    // The caret on the second value line: the only hit lies before it.
    ASSERT_EQ(g_Retrieve.SRV_DB_SetFindOptions(options, At(DB_AREA_DATA, m_nFirst + 1, 0)), 0);
    EDT_PATH path;
    EXPECT_EQ(g_Retrieve.SRV_DB_Find(&path), SC_FIND_WRAPPED_DOWN);
    ASSERT_EQ(g_Retrieve.SRV_DB_Find(&path), 0);
    EXPECT_EQ(path.region, DB_AREA_DATA);
    EXPECT_EQ(path.row, m_nFirst);
    EXPECT_EQ(path.column, 0) << "the start of the hit";
    EXPECT_EQ(path.position, 5);
    EXPECT_EQ(g_Retrieve.SRV_DB_Find(&path), SC_FIND_NOTHING_MORE);

    // Both areas off: nothing at once.
    options.findInPouComment = 0;
    options.findInProgramCode = 0;
    ASSERT_EQ(g_Retrieve.SRV_DB_SetFindOptions(options, At(DB_AREA_DATA, m_nFirst, 0)), 0);
    EXPECT_EQ(g_Retrieve.SRV_DB_Find(&path), SC_FIND_NOTHING_MORE);

    // An empty find text is the user's mistake.
    EXPECT_EQ(g_Retrieve.SRV_DB_SetFindOptions(Options(""), At(DB_AREA_DATA, m_nFirst, 0)), SC_FIND_EMPTY_TEXT);
}

TEST_F(FindInDataBlock, BackwardFromTheCommentGoesOnAtTheEndOfTheLastBlock)
{
    Line(m_nFirst, "VB100 5");
    ASSERT_EQ(g_DBDataMgr.SetComment(m_Block, CString("no hit here")), 0);
    ASSERT_EQ(g_Retrieve.SRV_DB_SetFindOptions(Options("VB100", 0, 1), At(DB_AREA_COMMENT, 0, 0)), 0);
    EDT_PATH path;
    EXPECT_EQ(g_Retrieve.SRV_DB_Find(&path), SC_FIND_WRAPPED_TABS_UP);
    ASSERT_EQ(g_Retrieve.SRV_DB_Find(&path), 0);
    EXPECT_EQ(path.row, m_nFirst);
    EXPECT_EQ(path.column, 0);
    EXPECT_EQ(g_Retrieve.SRV_DB_Find(&path), SC_FIND_NOTHING_MORE);
}

TEST_F(FindInDataBlock, ReplaceAllCountsEachHitOnceAndEndsWhenTheReplacementHoldsTheFindText)
{
    Line(m_nFirst, "VB100 5 // ab");
    Line(m_nFirst + 1, "VB101 7 // ab ab");
    ASSERT_EQ(g_DBDataMgr.SetComment(m_Block, CString("ab")), 0);
    FIND_REPLACE_OPTIONS options = Options("ab", 2, 0);
    options.replaceText = "xaby";
    // From the middle, so that the run passes the wrap question.
    ASSERT_EQ(g_Retrieve.SRV_DB_SetFindOptions(options, At(DB_AREA_DATA, m_nFirst + 1, 0)), 0);
    WORD count = 0;
    EXPECT_EQ(g_Retrieve.SRV_DB_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, 4);
    PdString comment;
    ASSERT_EQ(g_DBDataMgr.GetComment(m_Block, comment), 0);
    EXPECT_EQ(comment.m_Text, CString("xaby"));
    EXPECT_NE(Text(m_nFirst + 1).Find("xaby xaby"), -1) << Text(m_nFirst + 1).GetString();
    EXPECT_NE(Text(m_nFirst).Find("xaby"), -1);
    EXPECT_EQ(Text(m_nFirst).Find("xxaby"), -1) << "the inserted text is not searched again";

    // Replace directly after the options only finds.
    options.direction = 1;
    options.findText = "VB101";
    options.replaceText = "VB102";
    ASSERT_EQ(g_Retrieve.SRV_DB_SetFindOptions(options, At(DB_AREA_DATA, m_nFirst, 0)), 0);
    EDT_PATH path;
    int replaced = 0;
    ASSERT_EQ(g_Retrieve.SRV_DB_Replace(&path, &replaced), 0);
    EXPECT_EQ(path.row, m_nFirst + 1);
    EXPECT_NE(Text(m_nFirst + 1).Find("VB101"), -1);
}

} // namespace

namespace
{

// One line of a network replaced as Replace does it.
struct RepLineCase
{
    const char* name;
    const char* network;
    int line;
    const char* text;
    const char* typed = nullptr; // typed, unended, at the start of line 2 first
    int showAddresses = 0;
    int formatted = 1;
    int addressMode = -1; // -1: the project's own
};

// The statement-list editor's layout formatted or not, for the length of a scope.
class LayoutFormat
{
public:
    LayoutFormat(CRegDeclKey& key, int format) : m_Key(key), m_nOld(key.ReadIntValue("FormatSTL", 1))
    {
        key.WriteIntValue("FormatSTL", format);
    }
    ~LayoutFormat() { m_Key.WriteIntValue("FormatSTL", m_nOld); }
    LayoutFormat(const LayoutFormat&) = delete;
    LayoutFormat& operator=(const LayoutFormat&) = delete;

private:
    CRegDeclKey& m_Key;
    int m_nOld;
};

// Every line of the unit's first network as the editor shows it (what is never stored, such
// as the columns an unformatted line was typed at, shows there).
std::vector<std::string> LinesAsText(const Pd_ID& unit)
{
    std::vector<std::string> lines;
    int count = 0;
    EXPECT_EQ(g_Store.TxtGetLineCnt(unit, 0, count), 0);
    for (int l = 0; l < count; ++l)
    {
        CString line;
        EXPECT_EQ(g_Store.TxtGetLine(unit, 0, l, line, 0), 0);
        lines.push_back(line.Str());
    }
    return lines;
}

LONG UndoAll(const Pd_ID& unit, int& steps)
{
    steps = 0;
    for (;;)
    {
        EDT_PATH path;
        path.id = unit;
        EDT_UNDO_EVENT event = 0;
        const LONG status = g_TxtDataMgr.Undo(path, event);
        if (status != 0)
            return status;
        ++steps;
    }
}

} // namespace

void FindInProgram::ExpectOneStepAsTheEditorsSteps(const RepLineCase& c)
{
    const SYSTEMTIME old{2001, 2, 6, 3, 4, 5, 6, 7};
    auto& key = GetCurrentUserRegistryObject()->m_Product.m_STLEditor;
    WORD handle = 0;
    ASSERT_EQ(NewProject(handle), 0);
    g_pProject->SetEditor(PD_EDITOR_STL);
    ShowSymbolsWithAddresses(c.showAddresses);
    const LayoutFormat format(key, c.formatted);
    Pd_ID table;
    ASSERT_EQ(g_SymDataMgr.GetId(3000, 0, table), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetName(table, 0, "Pump"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(table, 0, "Q0.1"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetName(table, 1, "Limit"), 0);
    ASSERT_EQ(g_Store.SRV_SYM_SetValue(table, 1, "100"), 0);
    if (c.addressMode >= 0)
    {
        ASSERT_EQ(g_Store.SRV_PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(c.addressMode)), 0);
    }
    const Pd_ID unit = m_Units[0];
    PdPouObjMgr objects(FALSE);
    ASSERT_EQ(objects.SetLanguage(unit, 0, PD_LANG_STL), 0);
    int outLine = 0;
    int outCol = 0;
    ASSERT_EQ(g_Store.TxtSetBlock(unit, 0, 0, 0, outLine, outCol, c.network, 1), 0);
    if (c.typed != nullptr)
    {
        ASSERT_EQ(g_Store.TxtSetBlock(unit, 0, 2, 0, outLine, outCol, c.typed, 1), 0);
    }
    g_PouDataMgr.FlushUndo(unit);
    PdPouObjMgr::Pou(unit).SetTimeModified(&old);
    const std::vector<const char*> symbols = {"Pump", "Limit"};
    const std::vector<BYTE> before = StoredNetworks({unit});
    // Each road replaces the line twice and is undone to the start.
    struct Result
    {
        long status[2];
        std::vector<BYTE> after[2];
        std::vector<std::string> lines[2];
        std::vector<std::string> usesFirst;
        std::vector<std::string> uses[2];
        bool stamped[2];
        int undoSteps;
        std::vector<std::string> usesUndone;
    } results[2];
    for (int road = 0; road < 2; ++road)
    {
        SCOPED_TRACE(road == 0 ? "the editor's steps" : "one step");
        Result& r = results[road];
        g_Store.m_bRepLineByEdits = road == 0;
        // The uses of the symbols gathered again, as loading the project gathers them.
        PdPouObjMgr::Network(unit, 0).UpdateSymUses(1);
        PdPouObjMgr::Network(unit, 0).UpdateSymUses(0);
        r.usesFirst = SymbolUses(unit, table, symbols);
        for (int round = 0; round < 2; ++round)
        {
            r.status[round] = g_Store.TxtRepLine(unit, 0, c.line, c.text);
            r.after[round] = StoredNetworks({unit});
            r.lines[round] = LinesAsText(unit);
            r.uses[round] = SymbolUses(unit, table, symbols);
            r.stamped[round] = !SameTime(PdPouObjMgr::Pou(unit).GetTimeModified(), old);
        }
        g_Store.m_bRepLineByEdits = false;
        EXPECT_EQ(UndoAll(unit, r.undoSteps), SC_UNDO_NOTHING);
        EXPECT_EQ(StoredNetworks({unit}), before);
        EXPECT_TRUE(SameTime(PdPouObjMgr::Pou(unit).GetTimeModified(), old));
        r.usesUndone = SymbolUses(unit, table, symbols);
    }
    EXPECT_EQ(results[1].usesFirst, results[0].usesFirst);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        EXPECT_EQ(results[1].status[round], results[0].status[round]);
        EXPECT_EQ(results[1].after[round], results[0].after[round]);
        EXPECT_EQ(results[1].lines[round], results[0].lines[round]);
        EXPECT_EQ(results[1].uses[round], results[0].uses[round]);
        EXPECT_EQ(results[1].stamped[round], results[0].stamped[round]);
    }
    EXPECT_EQ(results[1].undoSteps, results[0].undoSteps);
    EXPECT_EQ(results[1].usesUndone, results[0].usesUndone);
}

// A statement-list line replaced in one step leaves every network of the unit, byte for byte,
// as the editor's steps of deleting the line and typing the text into its place leave them
// (the line behind read, parsed and stored again), with the same result, the unit stamped,
// and Undo giving back every network and the old stamp in as many steps. Every case is made
// twice, so that the second finds the line behind already stored from its own text.
TEST_F(FindInProgram, AStatementListLineReplacedInOneStepEndsAsTheEditorsSteps)
{
    const char* const plain = "LD I0.0 // start\r\n"
                              "A I0.1\r\n"
                              "TON T37, +10\r\n"
                              "= Q0.1\r\n";
    const char* const commented = "LD I0.0\r\n"
                                  "A I0.1\r\n"
                                  "// a line of comment\r\n"
                                  "= Q0.0\r\n";
    const RepLineCase cases[] = {
        {"bit logic", plain, 1, "AN I0.2"},
        {"the first line", plain, 0, "LDN I0.3"},
        {"the last line", plain, 3, "= Q0.2"},
        {"a network of one line", "LD I0.0\r\n", 0, "LD I0.5"},
        {"the last line before another network", "LD I0.0\r\n= Q0.0\r\nNETWORK\r\nLD I0.1\r\n= Q0.1\r\n", 1, "= Q0.5"},
        {"before an empty line", "LD I0.0\r\nA I0.1\r\n\r\n= Q0.0\r\n", 1, "A I0.2"},
        {"a timer", plain, 2, "TON T38, +20"},
        {"constants", "LD SM0.0\r\nMOVW +75, VW7\r\nMOVB 16#0F, VB2\r\n", 1, "MOVW 16#FF, VW8"},
        {"pointers", "LD SM0.0\r\nMOVD &VB100, AC1\r\nMOVD *AC1, VD4\r\n", 1, "MOVD &VB200, AC1"},
        {"math", "LD SM0.0\r\n+I VW0, VW2\r\nMOVR 1.5, VD10\r\n", 1, "*I VW4, VW2"},
        {"a compare", "LDW= VW0, 5\r\n= Q0.0\r\n", 0, "LDW> VW0, 6"},
        {"a symbol", "LD I0.0\r\n= Pump\r\n", 0, "LD Pump"},
        {"a symbol behind, with its address", "LD I0.0\r\n= Pump\r\n", 0, "LD I0.1", nullptr, 1},
        {"a symbol for an address", "LD Pump\r\nMOVW Limit, VW10\r\n", 0, "LD I0.0"},
        {"symbolic addressing", "LD I0.0\r\n= Q0.1\r\n", 0, "LD Q0.1", nullptr, 0, 1, 0},
        {"absolute addressing", "LD I0.0\r\n= Pump\r\n", 0, "LD Pump", nullptr, 0, 1, 1},
        {"an undefined symbol", plain, 1, "A Nothing"},
        {"a local", plain, 1, "A #Local"},
        {"a line with a comment", plain, 0, "LD I0.4 // start now"},
        {"before a comment line", commented, 1, "A I0.6"},
        {"after a comment line", commented, 3, "= Q0.3"},
        {"the comment line", commented, 2, "// another comment"},
        {"a tab", plain, 1, "A\tI0.2"},
        {"unformatted", plain, 1, "A    I0.2", nullptr, 0, 0},
        {"a line behind being typed", plain, 1, "A I0.2", "X"},
        {"empty", plain, 1, ""},
        {"two lines", plain, 1, "A I0.1\r\nA I0.2"},
        {"a line feed alone", plain, 1, "A I0.1\nA I0.2"},
        {"a carriage return alone", plain, 1, "A I0.2\r"},
        {"a line feed at the end", plain, 1, "A I0.2\n"},
        {"a syntax error", plain, 1, "A I0.1 +"},
        {"no instruction", plain, 1, "XYZ I0.1"},
        {"only a comment", plain, 1, "// nothing but this"},
        {"a label", plain, 1, "LBL 3"},
        {"a network header", plain, 1, "NETWORK 5 // title"},
        {"a call", plain, 1, "CALL SBR0"},
    };
    for (const RepLineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectOneStepAsTheEditorsSteps(c);
    }
    ShowSymbolsWithAddresses(0);
}

// The replaced line and the line behind it, read again, give the same networks in one step as
// by the editor's steps for every pair of lines: instructions, comments alone and behind
// instructions, empty lines, network headers, labels, errors, symbols and quoted texts, in
// either place.
TEST_F(FindInProgram, AStatementListLineAndTheLineBehindEndAsTheEditorsStepsInEveryPair)
{
    struct Pair
    {
        const char* name;
        const char* typed;
        const char* behind;
    };
    const Pair pairs[] = {
        {"instructions", "A I0.2", "TON T37, +10"},
        {"comments behind both", "A I0.2 // why", "O I0.3 // or this"},
        {"a comment line behind", "A I0.2", "// a comment line"},
        {"a comment line typed", "// typed comment", "A I0.3"},
        {"comment lines both", "// one", "// two"},
        {"an empty line behind", "A I0.2", ""},
        {"an empty line typed", "", "A I0.3"},
        {"blanks typed", "   ", "A I0.3"},
        {"a comment behind nothing", "   // only this", "A I0.3"},
        {"a numbered network typed", "NETWORK 3 // title", "TON T37, +10"},
        {"a network typed before a comment", "NETWORK", "// the title"},
        {"a network typed with blanks", "Network   ", "A I0.3"},
        {"a label typed", "LBL 3", "A I0.3"},
        {"a label behind", "A I0.2", "LBL 4"},
        {"a jump and its label", "JMP 4", "LBL 4"},
        {"a syntax error typed", "A I0.1 +", "TON T37, +10"},
        {"an operand error typed", "A I0.1,", "A I0.3"},
        {"a syntax error behind", "A I0.2", "A I0.1 +"},
        // An error's recovery reads on over the next tokens without reporting them.
        {"syntax errors in both", "A I0.1 +", "A I0.3 +"},
        {"an error typed before a short line", "A +", "NOT +"},
        {"an operand error before an error", "A I0.1,", "= +"},
        {"no instruction typed", "XYZ I0.1", "A I0.3"},
        {"an operator without instruction", "=I VW0", "A I0.3"},
        {"no instruction behind", "A I0.2", "XYZ I0.1"},
        {"a stray character", "A I0.2 $", "A I0.3"},
        {"a bit past the byte", "A I0.9", "A I0.3"},
        {"a block's end typed", "END_ORGANIZATION_BLOCK", "A I0.3"},
        {"a block typed", "ORGANIZATION_BLOCK OB1", "A I0.3"},
        {"a declaration typed", "VAR", "A I0.3"},
        {"a title typed", "TITLE=new", "A I0.3"},
        {"an older block end typed", "MEND", "A I0.3"},
        {"a prefix without its literal", "MOVW W#, VW0", "MOVW 5, VW2"},
        {"typed literals", "MOVW W#16#FF, VW0", "MOVB B#5, VB2"},
        {"symbols", "A Pump", "= Pump"},
        {"a symbol with its address", "A Pump:Q0.1", "MOVW Limit, VW10"},
        {"a local", "A #Local", "= Pump"},
        {"an undefined symbol behind", "A I0.2", "= Nothing"},
        {"pointers", "MOVD &VB100, AC1", "MOVD *AC1, VD4"},
        {"quoted texts", "MOVD \"ab\", VD0", "MOVB 'x', VB4"},
        {"slashes in quotes", "MOVD \"a//b\", VD0", "A I0.3 // \"quoted\""},
        {"an open quote typed", "MOVD \"ab, VD0", "A I0.3"},
        {"a tab typed", "A\tI0.2", "A I0.3"},
        {"a call", "CALL SBR0", "A I0.3"},
        {"a call behind", "A I0.2", "CALL SBR0"},
    };
    std::vector<std::string> networks;
    networks.reserve(std::size(pairs));
    for (const Pair& pair : pairs)
        networks.push_back(std::string("LD I0.0\r\nA I0.1\r\n") + pair.behind + "\r\n= Q0.0\r\n");
    for (size_t i = 0; i < std::size(pairs); ++i)
    {
        SCOPED_TRACE(pairs[i].name);
        ExpectOneStepAsTheEditorsSteps({pairs[i].name, networks[i].c_str(), 1, pairs[i].typed});
    }
}

namespace
{

// A unit of its own with one statement-list network of the text, placed behind the first
// subroutine.
Pd_ID StatementListUnit(const char* text)
{
    Pd_ID unit;
    EXPECT_EQ(g_PouDataMgr.Insert(PD_IDTYPE_SBR, unit, PD_LANG_STL), 0);
    PdPouObjMgr objects(FALSE);
    EXPECT_EQ(objects.SetLanguage(unit, 0, PD_LANG_STL), 0);
    int outLine = 0;
    int outCol = 0;
    EXPECT_EQ(g_Store.TxtSetBlock(unit, 0, 0, 0, outLine, outCol, text, 1), 0);
    return unit;
}

WORD PlaceOf(const Pd_ID& unit)
{
    WORD place = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_GetOffset(unit, place, PD_IDTYPE_POU_TREE), 0);
    return place;
}

} // namespace

// A unit removed between two Replace Alls over one unit: the second finds at the caret's place
// the unit that stands there now, not the one the first replaced in.
TEST_F(FindInProgram, ReplaceAllAfterAUnitIsRemovedReplacesInTheUnitNowAtItsPlace)
{
    g_pProject->SetEditor(PD_EDITOR_STL);
    const Pd_ID removed = StatementListUnit("LD M0.1");
    const Pd_ID behind = m_Units.back();
    const WORD place = PlaceOf(removed);
    PdPouObjMgr objects(FALSE);
    ASSERT_EQ(objects.SetLanguage(behind, 0, PD_LANG_STL), 0);
    int outLine = 0;
    int outCol = 0;
    ASSERT_EQ(g_Store.TxtSetBlock(behind, 0, 0, 0, outLine, outCol, "LD M0.1\r\nA M0.1", 1), 0);
    FIND_REPLACE_OPTIONS options = Options("M0.1", 2, 0);
    options.replaceText = "M0.2";

    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(removed, 0, EDT_REGION_POU_COMMENT)), 0);
    unsigned short count = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(g_PouDataMgr.Delete(removed), 0);
    ASSERT_EQ(PlaceOf(behind), place);

    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(behind, 0, EDT_REGION_POU_COMMENT)), 0);
    count = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Occurrences(behind, "M0.1"), 0);
    EXPECT_EQ(Occurrences(behind, "M0.2"), 2);
}

// A unit removed between two Finds moves the units behind it: the next Find goes on at its
// place, in the unit now standing there, with that unit's networks and lines (the line behind
// the hit is searched in full, then the next network). The work list still names the last
// place, now gone: the unit manager's answer ends the search there, as it always has.
TEST_F(FindInProgram, FindAfterAUnitIsRemovedGoesOnInTheUnitNowAtItsPlace)
{
    g_pProject->SetEditor(PD_EDITOR_STL);
    const Pd_ID removed = StatementListUnit("LD M0.5");
    const Pd_ID found = StatementListUnit("LD M0.1");
    const Pd_ID behind = m_Units.back();
    PdPouObjMgr objects(FALSE);
    ASSERT_EQ(objects.SetLanguage(behind, 0, PD_LANG_STL), 0);
    int outLine = 0;
    int outCol = 0;
    // Network 0 of the unit behind has more lines than the found unit's network 0.
    ASSERT_EQ(g_Store.TxtSetBlock(behind, 0, 0, 0, outLine, outCol, "LD M0.5\r\nA M0.1\r\nNETWORK\r\nLD M0.1", 1), 0);
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("M0.1", 1, 1), Caret(found, 0, EDT_REGION_POU_COMMENT)), 0);
    EDT_PATH path;
    ASSERT_EQ(g_Retrieve.SRV_POU_Find(&path), 0);
    ASSERT_EQ(Pd_ID::CompareKeys(path.id, found), 0);
    ASSERT_EQ(g_PouDataMgr.Delete(removed), 0);
    ASSERT_EQ(PlaceOf(behind), PlaceOf(found) + 1);

    struct Expected
    {
        long status;
        WORD network;
        LONG row;
    };
    const Expected expected[] = {{0, 0, 1}, {0, 1, 0}, {SC_OBJ_NO_POU, 1, 0}};
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(testing::Message() << "network " << e.network << " row " << e.row);
        ASSERT_EQ(g_Retrieve.SRV_POU_Find(&path), e.status);
        EXPECT_EQ(Pd_ID::CompareKeys(path.id, behind), 0);
        EXPECT_EQ(path.region, EDT_REGION_NET_CODE);
        EXPECT_EQ(path.network, e.network);
        EXPECT_EQ(path.row, e.row);
    }
}

// The unit of a hit removed and filed anew under its id (an interrupt routine made in between)
// with other lines: the next Find goes on in the unit as it stands now.
TEST_F(FindInProgram, FindAfterTheUnitIsFiledAnewUnderItsIdTakesItsLinesNow)
{
    g_pProject->SetEditor(PD_EDITOR_STL);
    const Pd_ID unit = StatementListUnit("LD M0.1");
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("M0.1", 1, 0), Caret(unit, 0, EDT_REGION_POU_COMMENT)), 0);
    EDT_PATH path;
    ASSERT_EQ(g_Retrieve.SRV_POU_Find(&path), 0);
    ASSERT_EQ(path.network, 0);
    ASSERT_EQ(g_PouDataMgr.Delete(unit), 0);
    Pd_ID other;
    ASSERT_EQ(g_PouDataMgr.Insert(PD_IDTYPE_INT, other, PD_LANG_STL), 0);
    const Pd_ID again = StatementListUnit("LD M0.5\r\nA M0.1");
    ASSERT_EQ(Pd_ID::CompareKeys(again, unit), 0);

    ASSERT_EQ(g_Retrieve.SRV_POU_Find(&path), 0);
    EXPECT_EQ(Pd_ID::CompareKeys(path.id, unit), 0);
    EXPECT_EQ(path.region, EDT_REGION_NET_CODE);
    EXPECT_EQ(path.network, 0);
    EXPECT_EQ(path.row, 1);
}

// Replace All after Replace All with other find texts and case options: each one looks for its
// own text, folded as its options say.
TEST_F(FindInProgram, ReplaceAllAfterReplaceAllLooksForItsOwnText)
{
    g_pProject->SetEditor(PD_EDITOR_STL);
    const Pd_ID unit = StatementListUnit("LD M0.1\r\nA M0.3\r\nAN M0.3\r\n= Q0.1");
    struct Pass
    {
        const char* find;
        const char* replace;
        LONG matchCase;
        int replaced;
    };
    const Pass passes[] = {
        {"M0.1", "M0.2", 0, 1},
        {"m0.3", "M0.4", 1, 0},
        {"m0.3", "M0.5", 0, 2},
        {"Q0.1", "Q0.2", 1, 1},
    };
    for (const Pass& pass : passes)
    {
        SCOPED_TRACE(testing::Message() << pass.find << " match case " << pass.matchCase);
        FIND_REPLACE_OPTIONS options = Options(pass.find, 2, 0);
        options.replaceText = pass.replace;
        options.matchCase = pass.matchCase;
        ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(unit, 0, EDT_REGION_POU_COMMENT)), 0);
        unsigned short count = 0;
        EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
        EXPECT_EQ(count, pass.replaced);
        EXPECT_EQ(Occurrences(unit, pass.replace), pass.replaced);
    }
}

// The search reads the lines of the unit it walks as the store reads them: a line kept as
// typed (it does not parse), a line of a comment only, a comment behind a statement, the
// lines of the next network. Find stops at each place the store's lines hold the text, in
// their order, and Replace All replaces as many.
TEST_F(FindInProgram, FindStopsWhereTheStoredLinesHoldTheText)
{
    g_pProject->SetEditor(PD_EDITOR_STL);
    // A line that does not parse keeps its typed text.
    const Pd_ID unit = StatementListUnit("LD M0.0\r\n"
                                         "LD  zz,, I0.0 //  as typed\r\n"
                                         "// zz only, zz twice\r\n"
                                         "= Q0.0 // zz\r\n"
                                         "NETWORK\r\n"
                                         "LD M0.0\r\n"
                                         "A M0.1 // zz behind\r\n");
    CString typed;
    ASSERT_EQ(g_Store.TxtGetLine(unit, 0, 1, typed, 0), 0);
    ASSERT_EQ(std::string(typed.Str()), "LD  zz,, I0.0 //  as typed\r\n");
    const std::vector<LinePlace> places = PlacesInLines(unit, "zz");
    ASSERT_EQ(places.size(), 5u);
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(Options("zz", 1, 0), Caret(unit, 0, EDT_REGION_POU_COMMENT)), 0);
    std::vector<LinePlace> found;
    EDT_PATH path;
    long status = 0;
    for (size_t i = 0; i < places.size() + 2 && (status = g_Retrieve.SRV_POU_Find(&path)) == 0; ++i)
    {
        EXPECT_EQ(path.region, EDT_REGION_NET_CODE);
        found.push_back({path.network, path.row, path.column});
    }
    EXPECT_EQ(status, SC_FIND_NOTHING_MORE);
    EXPECT_EQ(found, places);

    FIND_REPLACE_OPTIONS options = Options("zz", 2, 0);
    options.replaceText = "yy";
    ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(unit, 0, EDT_REGION_POU_COMMENT)), 0);
    unsigned short count = 0;
    EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
    EXPECT_EQ(count, places.size());
    EXPECT_EQ(Occurrences(unit, "zz"), 0);
    EXPECT_EQ(Occurrences(unit, "yy"), static_cast<int>(places.size()));
}

// Replace All folds the case of the texts it searches as the find text is folded, unless the
// case is to match: a hit that is the whole text, one at its very end, one behind the start
// of a hit that is none, and hits side by side, in the unit's comment, a network's title and
// comment and the lines.
TEST_F(FindInProgram, ReplaceAllFoldsTheCaseOfEveryTextItSearches)
{
    struct Text
    {
        const char* before;
        const char* after;
    };
    struct Case
    {
        const char* find;
        const char* replace;
        LONG matchCase;
        unsigned short replaced;
        Text unitComment;
        Text title;
        Text comment;
        // Laid out before the search.
        Text line;
    };
    const Case cases[] = {
        {"I7.5",
         "M0.1",
         0,
         6,
         {"i7.5", "M0.1"},
         {"xI7.i7.5", "xI7.M0.1"},
         {"I7.5I7.5", "M0.1M0.1"},
         {"LD I7.5 // i7.I7.5", "LD     M0.1                        // i7.M0.1\r\n"}},
        {"I7.5",
         "M0.1",
         1,
         4,
         {"i7.5", "i7.5"},
         {"xI7.i7.5", "xI7.i7.5"},
         {"I7.5I7.5", "M0.1M0.1"},
         {"LD I7.5 // i7.I7.5", "LD     M0.1                        // i7.M0.1\r\n"}},
        {"gUaRd",
         "door",
         0,
         4,
         {"Guard", "door"},
         {"the GUARD", "the door"},
         {"guarGuard", "guardoor"},
         {"LD M0.0 // guard closed", "LD     M0.0                        // door closed\r\n"}},
    };
    g_pProject->SetEditor(PD_EDITOR_STL);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.find << " match case " << c.matchCase);
        const Pd_ID unit = StatementListUnit(c.line.before);
        ASSERT_EQ(g_Store.TxtFmtLine(unit, 0, 0), 0);
        ASSERT_EQ(g_PouDataMgr.SetComment(unit, PdString(c.unitComment.before)), 0);
        ASSERT_EQ(g_PouDataMgr.SetTitle(unit, 0, PdString(c.title.before)), 0);
        ASSERT_EQ(g_PouDataMgr.SetComment(unit, 0, PdString(c.comment.before)), 0);
        FIND_REPLACE_OPTIONS options = Options(c.find, 2, 0);
        options.replaceText = c.replace;
        options.matchCase = c.matchCase;
        ASSERT_EQ(g_Retrieve.SRV_POU_SetFindOptions(options, Caret(unit, 0, EDT_REGION_POU_COMMENT)), 0);
        unsigned short count = 0;
        EXPECT_EQ(g_Retrieve.SRV_POU_ReplaceAll(&count), SC_FIND_NOTHING_MORE);
        EXPECT_EQ(count, c.replaced);
        PdString text;
        ASSERT_EQ(g_PouDataMgr.GetComment(unit, text), 0);
        EXPECT_EQ(std::string(CString(text.m_Text).Str()), c.unitComment.after);
        ASSERT_EQ(g_PouDataMgr.GetTitle(unit, 0, text), 0);
        EXPECT_EQ(std::string(CString(text.m_Text).Str()), c.title.after);
        ASSERT_EQ(g_PouDataMgr.GetComment(unit, 0, text), 0);
        EXPECT_EQ(std::string(CString(text.m_Text).Str()), c.comment.after);
        CString line;
        ASSERT_EQ(g_Store.TxtGetLine(unit, 0, 0, line, 0), 0);
        EXPECT_EQ(std::string(line.Str()), c.line.after);
        ASSERT_EQ(g_PouDataMgr.Delete(unit), 0);
    }
}
