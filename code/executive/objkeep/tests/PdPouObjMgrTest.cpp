// Tests of the program-unit object manager's members for the data managers: the symbol
// information table, bookmarks across units, moves and the preparation of units.
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Objkeep/PdVarObjMgr.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdNetwork.h>

#include <testing/ObjkeepFixture.h>

namespace
{

using objkeeptest::Address;
using objkeeptest::ObjkeepTest;
using objkeeptest::Symbol;

PdString Text(const char* text)
{
    PdString s;
    s = text;
    return s;
}

// The cell for the symbol table test. Only instId and graphic are set; the other fields stay as
// construction leaves them, and the operands are stored separately.
GRID_MATRIX_ELEMENT Contact()
{
    GRID_MATRIX_ELEMENT element;
    element.instId = 1;
    element.graphic = CONTACT;
    return element;
}

// Each test starts from two subroutines, m_A inserted before m_B, each with three empty ladder
// networks numbered 0 to 2. The tests count on this order and on these numbers, so a change here
// shifts the expected offsets, counts and network indices below.
class PdPouObjMgrTest : public ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        ASSERT_EQ(m_Sym.InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL)), 0);
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, m_A), 0);
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, m_B), 0);
        for (const Pd_ID& id : {m_A, m_B})
            ASSERT_EQ(m_Pou.Insert(id, 0, 3, PD_LANG_LAD), 0);
    }

    PdSymObjMgr m_Sym;
    PdPouObjMgr m_Pou;
    Pd_ID m_A;
    Pd_ID m_B;
};

// The operands are stored as plain addresses and no symbol name is given with them. The names read
// back can therefore come only from matching the addresses with the rows of the global table.
TEST_F(PdPouObjMgrTest, TheSymbolInformationTableListsTheGlobalsANetworkUses)
{
    const Pd_ID table(PD_IDTYPE_SYM_FIRST, 0, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_EQ(m_Sym.InsertAt(table), 0);
    PdGlobal motor = Symbol("Motor", "");
    motor.SetAddress(Address(AREA_I, OPSIZE_BIT, 3).m_Address);
    PdGlobal fan = Symbol("Fan", "");
    fan.SetAddress(Address(AREA_Q, OPSIZE_BIT, 1).m_Address);
    ASSERT_EQ(m_Sym.InsertRow(table, 0, motor), 0);
    ASSERT_EQ(m_Sym.InsertRow(table, 1, fan), 0);
    PdLadObjMgr lad;
    // Network 1, row 0, column 1 takes the cell; its operands go into slots 0 and 1, with the
    // addresses of Motor and Fan in that order.
    ASSERT_EQ(lad.StoreCell(m_A, 1, 0, 1, Contact(), 0), 0);
    ASSERT_EQ(lad.StoreOperand(m_A, 1, 0, 1, 0, Address(AREA_I, OPSIZE_BIT, 3), 0), 0);
    ASSERT_EQ(lad.StoreOperand(m_A, 1, 0, 1, 1, Address(AREA_Q, OPSIZE_BIT, 1), 0), 0);
    // The refresh comes after both the symbol rows and the operands are in place, since it has to
    // match the one with the other.
    ASSERT_EQ(m_Pou.RefreshSIT(m_A), 0);

    WORD count = 0;
    ASSERT_EQ(m_Pou.GetSITCount(m_A, 1, count), 0);
    ASSERT_EQ(count, 2);
    CString first;
    CString second;
    // Motor comes first both in the symbol table and among the operands, so reading Fan from row 0
    // shows that neither of those orders is used.
    ASSERT_EQ(m_Pou.GetSITRow(m_A, 1, 0, first), 0);
    ASSERT_EQ(m_Pou.GetSITRow(m_A, 1, 1, second), 0);
    // Name order.
    EXPECT_EQ(first, CString("Fan"));
    EXPECT_EQ(second, CString("Motor"));
    CString none;
    // Rows count from 0, so with two symbols row 2 is the first one past the end and is an error,
    // not an empty name.
    EXPECT_EQ(m_Pou.GetSITRow(m_A, 1, 2, none), SC_OBJ_ROW_FAILED);
    // An existing network without operands succeeds with a count of 0, while network 9 of a unit
    // that has three is an error.
    ASSERT_EQ(m_Pou.GetSITCount(m_A, 0, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(m_Pou.GetSITCount(m_A, 9, count), SC_OBJ_NO_NETWORK);
    EXPECT_EQ(m_Pou.RefreshSIT(Pd_ID(PD_IDTYPE_SBR, 77, 1, GUID_NULL)), SC_OBJ_NO_POU);

    // A symbol defined nowhere any more is added as an undefined one.
    ASSERT_EQ(m_Sym.DeleteRow(table, 0), 0);
    // Row 0 held Motor, so only Fan is still defined. The network still uses both addresses, and
    // the name Motor has to be recovered although its row is gone.
    const Pd_ID undefined(PD_IDTYPE_SYM_FIRST, 1, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_EQ(m_Sym.InsertAt(undefined), 0);
    ASSERT_EQ(m_Sym.AddUndefinedSymbols(undefined), 0);
    WORD rows = 0;
    ASSERT_EQ(m_Sym.GetNumRows(undefined, rows), 0);
    ASSERT_EQ(rows, 1);
    PdGlobal row;
    ASSERT_EQ(m_Sym.GetRow(undefined, 0, row), 0);
    EXPECT_EQ(row.GetName().m_Text, CString("Motor"));
}

// Network 1 of m_B carries the only bookmark of the test, so every search in the table has to end
// there, whatever its start and direction.
TEST_F(PdPouObjMgrTest, BookmarkSearchRunsAcrossUnitsBothWays)
{
    ASSERT_EQ(m_Pou.SetBookmark(m_B, 1, 1), 0);
    // Each case gives the start of a search and the place it must find. Starting on the marked
    // network itself, as in the case around the end, finds that same network again.
    const struct
    {
        const char* m_Name;
        bool m_bForward;
        Pd_ID m_Start;
        WORD m_nStart;
        Pd_ID m_Found;
        WORD m_nFound;
    } cases[] = {
        {"forward into the next unit", true, m_A, 0, m_B, 1}, {"forward from the start", true, m_A, 0xFFFF, m_B, 1},
        {"forward around the end", true, m_B, 1, m_B, 1},     {"backward around the start", false, m_A, 2, m_B, 1},
        {"backward within the unit", false, m_B, 2, m_B, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // The search takes its start from id and network and writes the hit back into them, so
        // each case works on copies of its table entry.
        Pd_ID id = c.m_Start;
        WORD network = c.m_nStart;
        int found = 0;
        const LONG status =
            c.m_bForward ? m_Pou.FindNextBookmark(id, network, found) : m_Pou.FindPrevBookmark(id, network, found);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(Pd_ID::CompareKeys(id, c.m_Found), 0);
        EXPECT_EQ(network, c.m_nFound);
    }
    ASSERT_EQ(m_Pou.DeleteAllBookmarks(m_B), 0);
    Pd_ID id = m_A;
    WORD network = 0;
    int found = 0;
    // Finding no bookmark is not a failure: the status is 0 and only found tells the caller, so
    // both have to be checked.
    ASSERT_EQ(m_Pou.FindNextBookmark(id, network, found), 0);
    EXPECT_EQ(found, 0);
    // A start unit that is not in the project is an error, unlike a search without a hit.
    id = Pd_ID(PD_IDTYPE_SBR, 77, 1, GUID_NULL);
    EXPECT_EQ(m_Pou.FindPrevBookmark(id, network, found), SC_OBJ_EXISTS);
}

TEST_F(PdPouObjMgrTest, MovesByIdAndByName)
{
    WORD offset = 0;
    // The offset is the unit's place among the units of the given type, counted from 0: m_A is at
    // 0 and m_B at 1.
    ASSERT_EQ(m_Pou.GetOffset(m_B, offset, PD_IDTYPE_SBR), 0);
    EXPECT_EQ(offset, 1);
    // A move never replaces a unit: a target id that is taken is refused, and m_A is still there
    // for the next move.
    EXPECT_EQ(m_Pou.Move(m_A, m_B), SC_OBJ_EXISTS);
    const Pd_ID moved(PD_IDTYPE_SBR, 20, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_EQ(m_Pou.Move(m_A, moved), 0);
    EXPECT_EQ(m_Pou.ValidateId(m_A), SC_OBJ_NO_POU);
    WORD count = 0;
    ASSERT_EQ(m_Pou.GetNetCnt(moved, count), 0);
    EXPECT_EQ(count, 3);
    // Here the source is missing and the target is taken; the missing source decides the status.
    EXPECT_EQ(m_Pou.Move(m_A, m_B), SC_OBJ_NO_POU);

    PdString nameB;
    ASSERT_EQ(m_Pou.GetName(m_B, nameB), 0);
    PdString nameMoved;
    ASSERT_EQ(m_Pou.GetName(moved, nameMoved), 0);
    EXPECT_EQ(m_Pou.Move(nameB.m_Text.GetString(), nameMoved.m_Text.GetString()), SC_OBJ_NAME_IN_USE);
    EXPECT_EQ(m_Pou.Move("NoSuchUnit", "Other"), SC_OBJ_NO_POU);
    // A move by name only renames: the unit found as Dosing still has the key of m_B.
    ASSERT_EQ(m_Pou.Move(nameB.m_Text.GetString(), "Dosing"), 0);
    Pd_ID found;
    ASSERT_EQ(m_Pou.FindPouByName("Dosing", found), 0);
    EXPECT_EQ(Pd_ID::CompareKeys(found, m_B), 0);
}

TEST_F(PdPouObjMgrTest, PreparingForAnEditorConvertsOnlyNetworksWithoutContent)
{
    PdTxtObjMgr txt;
    // Both insertions at 0 push the ladder networks back, giving STL, STL, LAD, LAD, LAD. Only
    // network 1 then gets a line.
    ASSERT_EQ(m_Pou.Insert(m_A, 0, 1, PD_LANG_STL), 0);
    ASSERT_EQ(m_Pou.Insert(m_A, 0, 1, PD_LANG_STL), 0);
    ASSERT_EQ(txt.StoreLine(m_A, 1, 0, PdString("LD I0.0"), 1), 0);
    ASSERT_EQ(m_Pou.PrepPouForEditor(m_A, PD_LANG_FBD), 0);
    // Network 1 keeps STL because of its line; the empty STL network 0 and the three empty ladder
    // networks become FBD.
    const LANGUAGE expected[] = {PD_LANG_FBD, PD_LANG_STL, PD_LANG_FBD, PD_LANG_FBD, PD_LANG_FBD};
    for (WORD n = 0; n < 5; ++n)
    {
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(m_Pou.GetLanguage(m_A, n, language), 0);
        EXPECT_EQ(language, expected[n]) << n;
    }
    const std::vector<BYTE> before = Stored();
    // With PD_LANG_NONE the call for all units succeeds and leaves the stored project byte for
    // byte the same.
    EXPECT_EQ(m_Pou.PrepPousForEditor(PD_LANG_NONE), 0);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(m_Pou.PrepPouForEditor(Pd_ID(PD_IDTYPE_SBR, 77, 1, GUID_NULL), PD_LANG_LAD), SC_OBJ_NO_POU);
}

TEST_F(PdPouObjMgrTest, PreparingForALoadKeepsTextsAndTemporariesOnly)
{
    PdTxtObjMgr txt;
    PdVarObjMgr var;
    // Networks: 0 LAD with a title, 1 STL with a line and trailing empty comments, 2 empty.
    ASSERT_EQ(m_Pou.SetTitle(m_A, 0, Text("Start")), 0);
    ASSERT_EQ(m_Pou.SetLanguage(m_A, 1, PD_LANG_STL), 0);
    ASSERT_EQ(txt.StoreLine(m_A, 1, 0, PdString("LD I0.0"), 1), 0);
    ASSERT_EQ(txt.StoreLine(m_A, 1, 0, PdComment("kept")), 0);
    ASSERT_EQ(txt.StoreLine(m_A, 1, 2, PdComment("")), 0);
    ASSERT_EQ(var.InsertRow(m_A, 0, VAR_IN), 0);
    ASSERT_EQ(var.InsertRow(m_A, 1, VAR_TEMP), 0);
    CByteArray password;
    for (BYTE b : {'a', 'b', 'c', 'd'})
        password.Add(b);
    // The protection is set to a value other than the 1 expected below, so that the preparation
    // has something to reset.
    ASSERT_EQ(m_Pou.SetProtection(m_A, 0x100, password), 0);

    ASSERT_EQ(m_Pou.PrepPouForLoad(m_A), 0);
    Pd_PROTECTION protection = 0;
    ASSERT_EQ(m_Pou.GetProtection(m_A, protection), 0);
    EXPECT_EQ(protection, 1U);
    WORD count = 0;
    ASSERT_EQ(m_Pou.GetNetCnt(m_A, count), 0);
    // Network 0 stays for its title and network 1 for its comment; the empty network 2 is removed.
    // Both that stay are STL afterwards, although network 0 was ladder.
    ASSERT_EQ(count, 2);
    for (WORD n = 0; n < count; ++n)
    {
        LANGUAGE language = PD_LANG_NONE;
        ASSERT_EQ(m_Pou.GetLanguage(m_A, n, language), 0);
        EXPECT_EQ(language, PD_LANG_STL);
    }
    PdString title;
    ASSERT_EQ(m_Pou.GetTitle(m_A, 0, title), 0);
    EXPECT_EQ(title.m_Text, CString("Start"));
    int lines = -1;
    PdNetwork* pNetwork = nullptr;
    ASSERT_EQ(m_Pou.GetNetwork(m_A, 1, pNetwork), 0);
    EXPECT_EQ(pNetwork->GetCodeLines().GetSize(), 0);
    EXPECT_EQ(pNetwork->GetCodeComments().GetSize(), 1);
    ASSERT_EQ(txt.GetLineCnt(m_A, 1, lines), 0);
    WORD rows = 0;
    ASSERT_EQ(var.GetNumRows(m_A, rows), 0);
    // The VAR_IN row is dropped, so the VAR_TEMP row moves up from row 1 to row 0.
    ASSERT_EQ(rows, 1);
    PdLocal local;
    ASSERT_EQ(var.GetRow(m_A, 0, local), 0);
    EXPECT_EQ(local.GetVarType(), VAR_TEMP);

    EXPECT_EQ(m_Pou.PrepPouForLoad(Pd_ID(PD_IDTYPE_SBR, 77, 1, GUID_NULL)), SC_OBJ_LOAD_NO_POU);
    // A unit with a comment and nothing but empty networks goes.
    ASSERT_EQ(m_Pou.SetComment(m_B, Text("helper")), 0);
    // m_A goes through the preparation a second time here and stays, as its networks still hold a
    // title and a comment.
    ASSERT_EQ(m_Pou.PrepPousForLoad(), 0);
    EXPECT_EQ(m_Pou.ValidateId(m_B), SC_OBJ_NO_POU);
    EXPECT_EQ(m_Pou.ValidateId(m_A), 0);
}

TEST_F(PdPouObjMgrTest, PreparingForAnImportEmptiesTheUnitAndItsUndo)
{
    PdVarObjMgr var;
    ASSERT_EQ(var.InsertRow(m_A, 0, VAR_IN), 0);
    EDT_PATH path;
    path.id = m_A;
    // The recorded insertion leaves an undo step on the unit; without it the check that no undo is
    // available would prove nothing.
    ASSERT_EQ(m_Pou.RecordOn(path, EDT_INS_NET), 0);
    ASSERT_EQ(m_Pou.Insert(m_A, 0, 1, PD_LANG_LAD), 0);
    ASSERT_EQ(m_Pou.RecordOff(), 0);
    ASSERT_EQ(m_Pou.SetName(m_A, Text("Keep")), 0);

    ASSERT_EQ(m_Pou.PrepPouForImport(m_A), 0);
    // Starting at 9 keeps an untouched count from passing for the expected 0.
    WORD count = 9;
    ASSERT_EQ(m_Pou.GetNetCnt(m_A, count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(var.GetNumRows(m_A, count), 0);
    EXPECT_EQ(count, 0);
    PdString name;
    ASSERT_EQ(m_Pou.GetName(m_A, name), 0);
    EXPECT_EQ(name.m_Text, CString("Keep"));
    int available = 1;
    ASSERT_EQ(m_Pou.IsUndoAvailable(m_A, available), 0);
    EXPECT_EQ(available, 0);
    EXPECT_EQ(m_Pou.PrepPouForImport(Pd_ID(PD_IDTYPE_SBR, 77, 1, GUID_NULL)), SC_OBJ_NO_POU);
    // m_B was not prepared on its own, so its three networks can only have gone through this call
    // for all units.
    ASSERT_EQ(m_Pou.PrepPousForImport(), 0);
    ASSERT_EQ(m_Pou.GetNetCnt(m_B, count), 0);
    EXPECT_EQ(count, 0);
}

} // namespace

// Clearing the view of an STL network drops its elements and the texts typed for them; the
// comments stay for the lines that the reverse compiler writes.
TEST_F(PdPouObjMgrTest, ClearingTheViewDropsTheTypedTextsAndKeepsTheComments)
{
    PdTxtObjMgr txt;
    ASSERT_EQ(m_Pou.SetLanguage(m_A, 1, PD_LANG_STL), 0);
    // Text and element are stored separately under the same line number, so each of the four lines
    // has both to lose.
    for (WORD line = 0; line < 4; ++line)
    {
        ASSERT_EQ(txt.StoreLine(m_A, 1, line, PdString("LD I0.0\r\n"), 1), 0);
        ASSERT_EQ(txt.StoreLine(m_A, 1, line, PdLineElement(), 1), 0);
    }
    ASSERT_EQ(txt.StoreLine(m_A, 1, 0, PdComment("kept")), 0);

    ASSERT_EQ(m_Pou.ClearView(m_A, 1), 0);
    PdNetwork* pNetwork = nullptr;
    ASSERT_EQ(m_Pou.GetNetwork(m_A, 1, pNetwork), 0);
    EXPECT_EQ(pNetwork->GetCodeLines().GetSize(), 0);
    EXPECT_EQ(pNetwork->GetCodeComments().GetSize(), 1);
    int lines = -1;
    ASSERT_EQ(txt.GetLineCnt(m_A, 1, lines), 0);
    EXPECT_EQ(lines, 1);
    // A line written after the clear shows no old text.
    ASSERT_EQ(txt.StoreLine(m_A, 1, 0, PdLineElement(), 1), 0);
    PdString text;
    ASSERT_EQ(txt.GetLine(m_A, 1, 0, text), 0);
    EXPECT_TRUE(text.m_Text.IsEmpty());
}
