// The undo invariant over every object manager: every operation, recorded and undone, leaves
// the stored project stream byte for byte as it was; failures change nothing.
#include <Objkeep/PdChtObjMgr.h>
#include <Objkeep/PdDbObjMgr.h>
#include <Objkeep/PdFbdObjMgr.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Objkeep/PdVarObjMgr.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/status/PdStatus.h>
#include <Sysbase/data/PdStatusChart.h>

#include <testing/ObjkeepFixture.h>

#include <Ifaceset/object/EXCompilerProperties.h>
#include <testing/TempDir.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace
{

using objkeeptest::Address;
using objkeeptest::ObjkeepTest;
using objkeeptest::Symbol;
using objkeeptest::Wizard;

// Checks undo by comparing whole states of the stored project: take the bytes, record some edits,
// undo them, and expect the same bytes again. The fixture fills one document of each kind (unit,
// local table, symbol table, chart, data page, project settings) so that edits have something to
// change, then drops the history of that set-up. OpenAll, CloseAll and UndoAll put a transaction
// around all six documents, and the operation table supplies the edits that run between them.
// Further tests cover refused edits, long chains of line edits split at varying points, the status
// codes of recording, and managers that are not registered. Tests loop over many cases on one
// fixture, so a case that is not undone completely spoils the ones after it.
PdString Text(const char* text)
{
    PdString s;
    s = text;
    return s;
}

// The instance id is the part that tells two contacts apart, so callers pass different ids to make
// a replaced cell visible in the stored bytes.
GRID_MATRIX_ELEMENT Contact(WORD instId)
{
    GRID_MATRIX_ELEMENT element;
    element.instId = instId;
    element.graphic = CONTACT;
    return element;
}

PdLineElement Line(WORD instId)
{
    PdLineElement line;
    line.SetInstId(instId);
    return line;
}

PdLocal Local(const char* name)
{
    PdLocal local;
    local.SetName(Text(name));
    local.SetVarType(VAR_TEMP);
    return local;
}

// Both the type and the size are set beside the value, so the literal is a complete unsigned byte.
LITERAL_STRUCT Byte(DWORD value)
{
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_UNSIGNED;
    literal.m_eSize = OPSIZE_BYTE;
    literal.m_Data.m_ulValue = value;
    return literal;
}

// Takes a plain number and casts it, since the tests need rows that differ from each other and not
// a particular format.
PdStatus Row(int format)
{
    PdStatus row;
    row.SetFormat(static_cast<STATUS_FORMAT>(format));
    return row;
}

// Fixture with one filled document of each kind and the helpers that record and undo on all of
// them. Its members are public because the operation table reaches them from lambdas outside the
// class.
class UndoInvariantTest : public ObjkeepTest
{
public:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        // The unit table: the units' symbols (and comments) live there.
        ASSERT_EQ(m_Sym.InsertAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL)), 0);
        m_TableId = Pd_ID(PD_IDTYPE_SYM_LAST, 0, PD_PROT_DEFAULT, GUID_NULL);
        ASSERT_EQ(m_Sym.InsertAt(m_TableId), 0);
        ASSERT_EQ(m_Sym.SetName(m_TableId, "Plant"), 0);
        PdGlobal motor = Symbol("Motor", "main drive");
        // The same input bit is used as operand 0 of the ladder contact below, which makes Motor a
        // symbol in use.
        motor.SetAddress(Address(AREA_I, OPSIZE_BIT, 3).m_Address);
        ASSERT_EQ(m_Sym.InsertRow(m_TableId, 0, motor), 0);
        ASSERT_EQ(m_Sym.InsertRow(m_TableId, 1, Symbol("Pump", "")), 0);
        ASSERT_EQ(m_Sym.InsertRow(m_TableId, 2, Symbol("Valve", "inlet")), 0);
        ASSERT_EQ(m_Cht.Insert(PD_IDTYPE_CHT, m_ChartId), 0);
        // Three empty rows, of which the middle one is then given a format, so insertions and
        // deletions move a row that can be recognised.
        ASSERT_EQ(m_Cht.InsertRow(m_ChartId, 0, 3), 0);
        ASSERT_EQ(m_Cht.SetRow(m_ChartId, 1, Row(2)), 0);
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, m_PouId), 0);
        // Networks 0 and 1 are statement list, 2 is ladder and 3 is block diagram. The operation
        // cases address them by these numbers, so a change here has to be carried over there.
        ASSERT_EQ(m_Pou.Insert(m_PouId, 0, 2, PD_LANG_STL), 0);
        ASSERT_EQ(m_Pou.Insert(m_PouId, 2, 1, PD_LANG_LAD), 0);
        ASSERT_EQ(m_Pou.SetTitle(m_PouId, 0, Text("Start")), 0);
        ASSERT_EQ(m_Pou.Insert(m_PouId, 3, 1, PD_LANG_FBD), 0);
        // Network 2 (ladder): a contact with two operands; network 3 (block diagram): a cell.
        ASSERT_EQ(m_Lad.StoreCell(m_PouId, 2, 0, 1, Contact(1), 0), 0);
        ASSERT_EQ(m_Lad.StoreOperand(m_PouId, 2, 0, 1, 0, Address(AREA_I, OPSIZE_BIT, 3), 0), 0);
        ASSERT_EQ(m_Lad.StoreOperand(m_PouId, 2, 0, 1, 1, Address(AREA_M, OPSIZE_BIT, 9), 0), 0);
        ASSERT_EQ(m_Fbd.StoreCell(m_PouId, 3, 2, 2, Contact(3), 1), 0);
        // Network 0 (statement list): two lines.
        ASSERT_EQ(m_Txt.StoreLine(m_PouId, 0, 0, Line(5), 1), 0);
        ASSERT_EQ(m_Txt.StoreLine(m_PouId, 0, 0, PdString("LD I0.0"), 1), 0);
        ASSERT_EQ(m_Txt.StoreLine(m_PouId, 0, 1, PdComment("the pump")), 0);
        ASSERT_EQ(m_Txt.StoreOperand(m_PouId, 0, 0, 0, Address(AREA_I, OPSIZE_BIT, 0), 1), 0);
        // Two locals.
        ASSERT_EQ(m_Var.InsertRow(m_PouId, 0, VAR_TEMP), 0);
        ASSERT_EQ(m_Var.InsertRow(m_PouId, 1, VAR_TEMP), 0);
        ASSERT_EQ(m_Var.SetRow(m_PouId, 0, Local("Temp1"), 1), 0);
        // A data page of two lines, the second bookmarked.
        ASSERT_EQ(m_Db.Insert(PD_IDTYPE_DB, m_DbId), 0);
        PdDBLine data;
        ASSERT_EQ(m_Db.StoreLine(m_DbId, 0, data), 0);
        ASSERT_EQ(m_Db.StoreLine(m_DbId, 1, data), 0);
        ASSERT_EQ(m_Db.SetAddress(m_DbId, 0, Address(AREA_V, OPSIZE_BYTE, 10).m_Address), 0);
        ASSERT_EQ(m_Db.SetLiteral(m_DbId, 0, 1, Byte(7)), 0);
        // The text says the same as the address and literal stored above: VB10 with the value 7.
        ASSERT_EQ(m_Db.StoreLine(m_DbId, 0, PdString("VB10 7")), 0);
        ASSERT_EQ(m_Db.StoreLine(m_DbId, 1, PdComment("limits")), 0);
        ASSERT_EQ(m_Db.SetBookmark(m_DbId, 1, 1), 0);
        // One PID configuration.
        ASSERT_EQ(m_Prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 1, "Loop 0")), 0);
        // The set-up itself is no undo history.
        m_Pou.FlushUndo(m_PouId);
        // The statuses are dropped on purpose in this block: flushing a document without history
        // reports SC_UNDO_NOTHING, which is no failure here.
        m_Var.FlushUndo(m_PouId);
        m_Db.FlushUndo(m_DbId);
        m_Sym.FlushUndo(m_TableId);
        m_Cht.FlushUndo(m_ChartId);
    }

    // Opens a transaction on every document of the fixture: the unit, its local table, the
    // symbol table, the chart, the data page and the project's settings.
    void OpenAll()
    {
        EDT_PATH path;
        path.id = m_PouId;
        ASSERT_EQ(m_Pou.RecordOn(path, EDT_SET_ELEM), 0);
        ASSERT_EQ(m_Var.RecordOn(m_PouId, VAR_RECTANGLE(), 3), 0);
        SYM_RECTANGLE rect;
        // Two fields are set to values other than zero, so that UndoAll can tell a rectangle that
        // was kept from an empty one.
        rect.startColumn = 3;
        rect.endRow = 2;
        ASSERT_EQ(m_Sym.RecordOn(m_TableId, rect, 9), 0);
        ASSERT_EQ(m_Cht.RecordOn(m_ChartId, CHT_RECTANGLE(), 5), 0);
        path.id = m_DbId;
        ASSERT_EQ(m_Db.RecordOn(path, EDT_INS_ROW), 0);
        ASSERT_EQ(m_Prj.RecordOn(EDT_PATH(), EDT_BLOCK_CHANGE), 0);
    }
    void CloseAll()
    {
        // The five managers share PdUndoMgr as a base, so one loop closes them.
        for (PdUndoMgr* pMgr : std::initializer_list<PdUndoMgr*>{&m_Pou, &m_Var, &m_Sym, &m_Cht, &m_Db})
            ASSERT_EQ(pMgr->RecordOff(), 0);
        ASSERT_EQ(m_Prj.RecordOff(), 0);
    }
    // Undoes the last transaction of every document, in the given order of
    // the six (0 unit, 1 local table, 2 symbol table, 3 chart, 4 data page, 5 project).
    void UndoAll(const std::vector<int>& order)
    {
        for (int doc : order)
        {
            SCOPED_TRACE(doc);
            // Declared inside the loop, so nothing handed back for one document can pass as the
            // result of the next.
            EDT_PATH path;
            EDT_UNDO_EVENT event = EDT_NONE;
            SYM_RECTANGLE symRect;
            SYM_UNDO_OPTION symOption = 0;
            VAR_RECTANGLE varRect;
            VAR_UNDO_OPTION varOption = 0;
            CHT_RECTANGLE chtRect;
            CHT_UNDO_OPTION chtOption = 0;
            switch (doc)
            {
            case 0:
                path.id = m_PouId;
                ASSERT_EQ(m_Pou.Undo(path, event), 0);
                EXPECT_EQ(event, EDT_SET_ELEM);
                break;
            case 1:
                ASSERT_EQ(m_Var.Undo(m_PouId, varRect, varOption, 0), 0);
                EXPECT_EQ(varOption, 3);
                break;
            case 2:
                ASSERT_EQ(m_Sym.Undo(m_TableId, symRect, symOption, 0), 0);
                EXPECT_EQ(symOption, 9);
                EXPECT_EQ(symRect.startColumn, 3);
                EXPECT_EQ(symRect.endRow, 2);
                break;
            case 3:
                ASSERT_EQ(m_Cht.Undo(m_ChartId, chtRect, chtOption, 0), 0);
                EXPECT_EQ(chtOption, 5);
                break;
            case 4:
                path.id = m_DbId;
                ASSERT_EQ(m_Db.Undo(path, event), 0);
                EXPECT_EQ(event, EDT_INS_ROW);
                break;
            default:
                // The path stays empty, just as OpenAll passes an empty one: the project's
                // settings are addressed without a document id.
                ASSERT_EQ(m_Prj.Undo(path, event), 0);
                EXPECT_EQ(event, EDT_BLOCK_CHANGE);
                break;
            }
        }
    }

    PdSymObjMgr m_Sym;
    PdChtObjMgr m_Cht;

public:
    // A compiled library's symbols: two V-memory symbols from VB100.
    PdLibSymbolMap LibSymbols() const
    {
        PdLibSymbolMap map;
        for (DWORD i = 0; i < 2; ++i)
        {
            PdGlobal symbol = Symbol(i == 0 ? "LibIn" : "LibOut", "");
            symbol.SetAddress(Address(AREA_V, OPSIZE_BYTE, 100 + i).m_Address);
            map.SetAt(symbol.GetName().m_Text.GetString(), symbol);
        }
        return map;
    }
    // Returns the same GUID on each call, so a case may call it twice and still mean one library,
    // as SymAllocateLibraryAddresses does.
    EXCompilerProperties LibProps() const
    {
        EXCompilerProperties props;
        props.m_strName = "Tools";
        props.m_guid = {0x1A2B3C4D, 0x0102, 0x0304, {1, 2, 3, 4, 5, 6, 7, 8}};
        return props;
    }

    zeltest::TempDir m_Dir;
    PdPouObjMgr m_Pou;
    PdLadObjMgr m_Lad;
    PdFbdObjMgr m_Fbd;
    PdTxtObjMgr m_Txt;
    PdVarObjMgr m_Var;
    PdDbObjMgr m_Db;
    // Insert fills in the unit, page and chart ids; the id of the symbol table is chosen in SetUp
    // and passed to InsertAt.
    Pd_ID m_PouId;
    Pd_ID m_DbId;
    Pd_ID m_TableId;
    Pd_ID m_ChartId;
};

// An edit and the name under which a failure is reported. The edit receives the fixture as an
// argument instead of capturing it, so the table can be built by a static method before any object
// is involved. It returns the manager's status, with 0 for success.
struct OperationCase
{
    std::string m_Name;
    std::function<LONG(UndoInvariantTest&, PdSymObjMgr&, PdChtObjMgr&)> m_Apply;
};

// Adds the table of operations to the fixture. Tests that do not use the table derive from this
// class as well and get the same set-up.
class UndoInvariantCases : public UndoInvariantTest
{
public:
    // A new case has to meet three conditions: it starts from the state SetUp leaves, it returns
    // 0, and it changes the stored stream. The stream is compared with its former state before the
    // undo, so an edit without effect fails the test.
    static std::vector<OperationCase> Cases()
    {
        return {
            {"SymSetRow", [](auto& t, auto& s, auto&) { return s.SetRow(t.m_TableId, 1, Symbol("Fan", "x"), 1); }},
            {"SymInsertRow", [](auto& t, auto& s, auto&) { return s.InsertRow(t.m_TableId, 0); }},
            {"SymInsertRowAtEnd", [](auto& t, auto& s, auto&) { return s.InsertRow(t.m_TableId, 3, Symbol("Z", "")); }},
            {"SymDeleteRow", [](auto& t, auto& s, auto&) { return s.DeleteRow(t.m_TableId, 1); }},
            {"SymSetName", [](auto& t, auto& s, auto&) { return s.SetName(t.m_TableId, "Renamed"); }},
            {"SymSetProtection",
             [](auto& t, auto& s, auto&)
             {
                 CByteArray password;
                 password.Add('k');
                 return s.SetProtection(t.m_TableId, 0x010, password);
             }},
            {"SymInsertTable",
             [](auto&, auto& s, auto&)
             {
                 // The new id is not needed afterwards, because the undo runs on the fixture's
                 // documents. The creation must therefore be recorded in a transaction that is
                 // already open.
                 Pd_ID id;
                 return s.Insert(PD_IDTYPE_SYM_LIB, id);
             }},
            {"SymInsertAt",
             [](auto&, auto& s, auto&) { return s.InsertAt(Pd_ID(PD_IDTYPE_SYM_LAST, 5, 1, GUID_NULL)); }},
            {"SymDeleteTable", [](auto& t, auto& s, auto&) { return s.Delete(t.m_TableId); }},
            {"SymReplaceAt",
             [](auto& t, auto& s, auto&)
             {
                 // Replaces three rows and the name by a table with a single row, so the undo has
                 // to bring back the whole former table.
                 PdGlbTable table;
                 table.Add(Symbol("Only", ""));
                 return s.ReplaceAt(t.m_TableId, table);
             }},
            {"ChtSetRow", [](auto& t, auto&, auto& c) { return c.SetRow(t.m_ChartId, 0, Row(3)); }},
            {"ChtInsertRow", [](auto& t, auto&, auto& c) { return c.InsertRow(t.m_ChartId, 1, 2); }},
            {"ChtDeleteRow", [](auto& t, auto&, auto& c) { return c.DeleteRow(t.m_ChartId, 0, 2); }},
            {"ChtSetName", [](auto& t, auto&, auto& c) { return c.SetName(t.m_ChartId, "Watch"); }},
            {"ChtInsert",
             [](auto&, auto&, auto& c)
             {
                 Pd_ID id;
                 return c.Insert(PD_IDTYPE_CHT, id);
             }},
            {"ChtInsertAt", [](auto&, auto&, auto& c) { return c.InsertAt(Pd_ID(PD_IDTYPE_CHT, 9, 1, GUID_NULL)); }},
            {"ChtDelete", [](auto& t, auto&, auto& c) { return c.Delete(t.m_ChartId); }},
            {"PouInsert",
             [](auto& t, auto&, auto&)
             {
                 Pd_ID id;
                 return t.m_Pou.Insert(PD_IDTYPE_INT, id);
             }},
            {"PouInsertAt",
             [](auto& t, auto&, auto&) { return t.m_Pou.InsertAt(Pd_ID(PD_IDTYPE_SBR, 7, 1, GUID_NULL)); }},
            {"PouDelete", [](auto& t, auto&, auto&) { return t.m_Pou.Delete(t.m_PouId); }},
            {"PouSetName", [](auto& t, auto&, auto&) { return t.m_Pou.SetName(t.m_PouId, Text("Filler")); }},
            {"PouSetComment", [](auto& t, auto&, auto&) { return t.m_Pou.SetComment(t.m_PouId, Text("fills")); }},
            {"PouSetAuthor", [](auto& t, auto&, auto&) { return t.m_Pou.SetAuthor(t.m_PouId, Text("me")); }},
            {"PouSetProtection",
             [](auto& t, auto&, auto&)
             {
                 // The project file installs the real scrambler; any reversible one does here.
                 PdSetPasswordScrambler(
                     [](CByteArray& bytes, WORD key)
                     {
                         // Exclusive or with the same key undoes itself, which makes this
                         // reversible. The cast keeps the low byte, so only that half of the key
                         // counts: 0x61 with key 0x1234 becomes 0x55, and 0x55 becomes 0x61 again.
                         // The function is installed outside the fixture and is not taken out when
                         // the case ends.
                         for (INT_PTR i = 0; i < bytes.GetSize(); ++i)
                             bytes[i] = static_cast<BYTE>(bytes[i] ^ key);
                     });
                 CByteArray password;
                 for (BYTE b : {'a', 'b', 'c', 'd'})
                     password.Add(b);
                 return t.m_Pou.SetProtection(t.m_PouId, 0x100, password);
             }},
            {"NetInsert", [](auto& t, auto&, auto&) { return t.m_Pou.Insert(t.m_PouId, 1, 2, PD_LANG_STL); }},
            {"NetDelete", [](auto& t, auto&, auto&) { return t.m_Pou.Delete(t.m_PouId, 0, 2); }},
            {"NetSetTitle", [](auto& t, auto&, auto&) { return t.m_Pou.SetTitle(t.m_PouId, 1, Text("Stop")); }},
            {"NetSetComment", [](auto& t, auto&, auto&) { return t.m_Pou.SetComment(t.m_PouId, 2, Text("ladder")); }},
            {"NetSetLanguage", [](auto& t, auto&, auto&) { return t.m_Pou.SetLanguage(t.m_PouId, 2, PD_LANG_FBD); }},
            {"NetClearView", [](auto& t, auto&, auto&) { return t.m_Pou.ClearView(t.m_PouId, 2); }},
            {"NetClearViewKeepingLines", [](auto& t, auto&, auto&) { return t.m_Pou.ClearView(t.m_PouId, 2, true); }},
            // A unit shown in another language: every network's picture cleared and its
            // language set, in one transaction.
            {"NetSwitchEveryNetwork",
             [](auto& t, auto&, auto&)
             {
                 // With the four networks of the fixture, 0 and 2 become statement list and 1 and
                 // 3 block diagram. Networks 1 and 2 thus change language, while 0 and 3 keep
                 // theirs and lose their picture. The first failure ends the loop and is returned.
                 WORD count = 0;
                 LONG status = t.m_Pou.GetNetCnt(t.m_PouId, count);
                 for (WORD n = 0; status == 0 && n < count; ++n)
                 {
                     status = t.m_Pou.ClearView(t.m_PouId, n);
                     if (status == 0)
                         status = t.m_Pou.SetLanguage(t.m_PouId, n, n % 2 == 0 ? PD_LANG_STL : PD_LANG_FBD);
                 }
                 return status;
             }},
            {"NetSetBookmark", [](auto& t, auto&, auto&) { return t.m_Pou.SetBookmark(t.m_PouId, 1, 1); }},
            {"LadStoreNewCell",
             [](auto& t, auto&, auto&) { return t.m_Lad.StoreCell(t.m_PouId, 2, 1, 1, Contact(2), 0); }},
            {"LadStoreCell",
             [](auto& t, auto&, auto&) { return t.m_Lad.StoreCell(t.m_PouId, 2, 0, 1, Contact(4), 1); }},
            {"LadDeleteCell", [](auto& t, auto&, auto&) { return t.m_Lad.DeleteCell(t.m_PouId, 2, 0, 1); }},
            {"LadStoreOperand", [](auto& t, auto&, auto&)
             { return t.m_Lad.StoreOperand(t.m_PouId, 2, 0, 1, 4, Address(AREA_Q, OPSIZE_BIT, 1), 1); }},
            {"LadInsertOperand", [](auto& t, auto&, auto&) { return t.m_Lad.InsertOperand(t.m_PouId, 2, 0, 1, 0, 0); }},
            {"LadDeleteOperand", [](auto& t, auto&, auto&) { return t.m_Lad.DeleteOperand(t.m_PouId, 2, 0, 1, 0); }},
            {"LadRemoveOperand", [](auto& t, auto&, auto&) { return t.m_Lad.RemoveOperand(t.m_PouId, 2, 0, 1, 0); }},
            {"LadDeleteOperands", [](auto& t, auto&, auto&) { return t.m_Lad.DeleteOperands(t.m_PouId, 2, 0, 1); }},
            {"FbdStoreCell",
             [](auto& t, auto&, auto&) { return t.m_Fbd.StoreCell(t.m_PouId, 3, 0, 0, Contact(7), 0); }},
            {"FbdDeleteCell", [](auto& t, auto&, auto&) { return t.m_Fbd.DeleteCell(t.m_PouId, 3, 2, 2); }},
            {"TxtStoreText",
             [](auto& t, auto&, auto&) { return t.m_Txt.StoreLine(t.m_PouId, 0, 3, PdString("= Q0.0"), 1); }},
            {"TxtStoreElement", [](auto& t, auto&, auto&) { return t.m_Txt.StoreLine(t.m_PouId, 0, 1, Line(6), 0); }},
            {"TxtStoreComment",
             [](auto& t, auto&, auto&) { return t.m_Txt.StoreLine(t.m_PouId, 1, 0, PdComment("new")); }},
            {"TxtStoreOperand", [](auto& t, auto&, auto&)
             { return t.m_Txt.StoreOperand(t.m_PouId, 0, 0, 2, Address(AREA_V, OPSIZE_WORD, 4), 1); }},
            {"TxtInsertLine", [](auto& t, auto&, auto&) { return t.m_Txt.InsertLine(t.m_PouId, 0, 1, 2, 0); }},
            {"TxtInsertElementLine",
             [](auto& t, auto&, auto&) { return t.m_Txt.InsertElementLine(t.m_PouId, 0, 0, 1); }},
            {"TxtDeleteLine", [](auto& t, auto&, auto&) { return t.m_Txt.DeleteLine(t.m_PouId, 0, 0, 1); }},
            {"TxtDivNetwork", [](auto& t, auto&, auto&) { return t.m_Txt.DivNetwork(t.m_PouId, 0, 1); }},
            {"VarInsertRow", [](auto& t, auto&, auto&) { return t.m_Var.InsertRow(t.m_PouId, 2, VAR_TEMP); }},
            {"VarDeleteRow", [](auto& t, auto&, auto&) { return t.m_Var.DeleteRow(t.m_PouId, 0); }},
            {"VarSetRow", [](auto& t, auto&, auto&) { return t.m_Var.SetRow(t.m_PouId, 1, Local("Temp2"), 0); }},
            {"DbInsert",
             [](auto& t, auto&, auto&)
             {
                 Pd_ID id;
                 return t.m_Db.Insert(PD_IDTYPE_DB, id);
             }},
            {"DbInsertAt", [](auto& t, auto&, auto&) { return t.m_Db.InsertAt(Pd_ID(PD_IDTYPE_DB, 9, 1, GUID_NULL)); }},
            {"DbDelete", [](auto& t, auto&, auto&) { return t.m_Db.Delete(t.m_DbId); }},
            {"DbMove",
             [](auto& t, auto&, auto&) { return t.m_Db.Move(t.m_DbId, Pd_ID(PD_IDTYPE_DB, 6, 1, GUID_NULL)); }},
            {"DbSetName", [](auto& t, auto&, auto&) { return t.m_Db.SetName(t.m_DbId, "Recipes"); }},
            {"DbSetComment", [](auto& t, auto&, auto&) { return t.m_Db.SetComment(t.m_DbId, "initial values"); }},
            {"DbSetAuthor", [](auto& t, auto&, auto&) { return t.m_Db.SetAuthor(t.m_DbId, "me"); }},
            {"DbSetProtection",
             [](auto& t, auto&, auto&)
             {
                 CByteArray password;
                 for (BYTE b : {'w', 'x', 'y', 'z'})
                     password.Add(b);
                 return t.m_Db.SetProtection(t.m_DbId, 0x100, password);
             }},
            {"DbSetTargetCode",
             [](auto& t, auto&, auto&)
             {
                 CByteArray code;
                 code.Add(0x12);
                 return t.m_Db.SetTargetCode(t.m_DbId, code);
             }},
            {"DbInsertLine", [](auto& t, auto&, auto&) { return t.m_Db.InsertLine(t.m_DbId, 1, 2); }},
            {"DbDeleteLine", [](auto& t, auto&, auto&) { return t.m_Db.DeleteLine(t.m_DbId, 0, 1); }},
            {"DbDeleteAllLines", [](auto& t, auto&, auto&) { return t.m_Db.DeleteAllLines(t.m_DbId); }},
            {"DbPrepForImport", [](auto& t, auto&, auto&) { return t.m_Db.PrepDBForImport(t.m_DbId); }},
            {"DbStoreDataLine", [](auto& t, auto&, auto&) { return t.m_Db.StoreLine(t.m_DbId, 4, PdDBLine()); }},
            {"DbStoreComment", [](auto& t, auto&, auto&) { return t.m_Db.StoreLine(t.m_DbId, 0, PdComment("first")); }},
            {"DbSetAddress", [](auto& t, auto&, auto&)
             { return t.m_Db.SetAddress(t.m_DbId, 1, Address(AREA_V, OPSIZE_WORD, 20).m_Address); }},
            {"DbSetLiteral", [](auto& t, auto&, auto&) { return t.m_Db.SetLiteral(t.m_DbId, 0, 2, Byte(9)); }},
            {"DbSetBookmark", [](auto& t, auto&, auto&) { return t.m_Db.SetBookmark(t.m_DbId, 0, 1); }},
            {"DbDeleteAllBookmarks", [](auto& t, auto&, auto&) { return t.m_Db.DeleteAllBookmarks(t.m_DbId); }},
            {"PrjStoreNewWizardConfig", [](auto&, auto&, auto&)
             { return PdPrjObjMgr().StoreWizardConfig(Wizard(WIZ_KIND_RECIPE, 4, "Recipe 0")); }},
            {"PrjReplaceWizardConfig", [](auto&, auto&, auto&)
             { return PdPrjObjMgr().StoreWizardConfig(Wizard(WIZ_KIND_PID, 1, "Loop 0 renamed")); }},
            {"PrjStoreWizardConfigTwice",
             [](auto&, auto&, auto&)
             {
                 // A manager made on the spot, not the fixture's m_Prj that opened the
                 // transaction. The change must still land in the project's open transaction, as
                 // the undo goes through m_Prj.
                 PdPrjObjMgr prj;
                 // The first call creates configuration 2 and the second replaces it, both within
                 // one transaction. The undo must remove it altogether, not stop at the first
                 // version.
                 const LONG r = prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 2, "Loop 1"));
                 return r != 0 ? r : prj.StoreWizardConfig(Wizard(WIZ_KIND_PID, 2, "Loop 1 again"));
             }},
            {"PrjWizardConfigWithTableEdit",
             [](auto& t, auto& s, auto&)
             {
                 // One operation that changes two documents, the symbol table and the project's
                 // settings. Each part belongs to the transaction of its own document, so the
                 // order in which the two are undone must not matter.
                 const LONG r = s.SetRow(t.m_TableId, 0, Symbol("Loop0_Out", "PID"), 1);
                 return r != 0 ? r : PdPrjObjMgr().StoreWizardConfig(Wizard(WIZ_KIND_PID, 3, "Loop 2"));
             }},
            {"PouMoveById",
             [](auto& t, auto&, auto&) { return t.m_Pou.Move(t.m_PouId, Pd_ID(PD_IDTYPE_SBR, 9, 1, GUID_NULL)); }},
            {"PouMoveByName",
             [](auto& t, auto&, auto&)
             {
                 // The unit's name was given by Insert, so it is read back instead of being
                 // assumed.
                 PdString name;
                 const LONG r = t.m_Pou.GetName(t.m_PouId, name);
                 return r != 0 ? r : t.m_Pou.Move(name.m_Text.GetString(), "Mixer");
             }},
            {"PouPrepForEditor",
             [](auto& t, auto&, auto&) { return t.m_Pou.PrepPouForEditor(t.m_PouId, PD_LANG_LAD); }},
            {"PousPrepForEditor", [](auto& t, auto&, auto&) { return t.m_Pou.PrepPousForEditor(PD_LANG_FBD); }},
            {"PouPrepForLoad", [](auto& t, auto&, auto&) { return t.m_Pou.PrepPouForLoad(t.m_PouId); }},
            {"PousPrepForLoad", [](auto& t, auto&, auto&) { return t.m_Pou.PrepPousForLoad(); }},
            {"PouPrepForImport", [](auto& t, auto&, auto&) { return t.m_Pou.PrepPouForImport(t.m_PouId); }},
            {"PousPrepForImport", [](auto& t, auto&, auto&) { return t.m_Pou.PrepPousForImport(); }},
            {"SymImportBinarySymTable",
             [](auto& t, auto& s, auto&)
             {
                 // The table is exported and imported into itself. As the import appends, its
                 // three rows become six, and the undo has to bring them down to three. The file
                 // itself lies outside the stored stream.
                 const CString path = (t.m_Dir.Path() / "import.sym").string().c_str();
                 const LONG r = s.SaveSymbolTable(t.m_TableId, path);
                 return r != 0 ? r : s.ImportBinarySymTable(path, t.m_TableId);
             }},
            {"SymAddLibrarySymbolTable",
             [](auto& t, auto& s, auto&) { return s.AddLibrarySymbolTable(t.LibSymbols(), t.LibProps(), 0); }},
            {"SymAllocateLibraryAddresses",
             [](auto& t, auto& s, auto&)
             {
                 // The table is created and its addresses are moved in the same transaction: from
                 // VB100 and VB101 to VB500 and VB501. The undo has to go back past the move to a
                 // project without the table.
                 const LONG r = s.AddLibrarySymbolTable(t.LibSymbols(), t.LibProps(), 0);
                 return r != 0 ? r
                               : s.AllocateLibraryAddresses(t.LibProps().m_guid,
                                                            Address(AREA_V, OPSIZE_BYTE, 500).m_Address);
             }},
            {"SymAddUndefinedSymbols",
             [](auto& t, auto& s, auto&)
             {
                 // A symbol in use whose table goes: its name is then undefined.
                 const LONG r = s.DeleteRow(t.m_TableId, 0);
                 // Row 0 was Motor, whose address is also operand 0 of the ladder contact in
                 // network 2. The case counts as passed only if both the deletion and whatever the
                 // second call adds are undone together.
                 return r != 0 ? r : s.AddUndefinedSymbols(t.m_TableId);
             }},
            {"Mixed",
             [](auto& t, auto& s, auto& c)
             {
                 // Edits of two documents in turn. Deleting row 0 moves Pump up, so the later
                 // SetRow replaces Pump and not Motor. An undo that ignored the order of these two
                 // steps would put the rows back wrongly. Once r is non-zero, the remaining calls
                 // are skipped.
                 LONG r = s.DeleteRow(t.m_TableId, 0);
                 r = r != 0 ? r : c.DeleteRow(t.m_ChartId, 2, 1);
                 r = r != 0 ? r : s.SetRow(t.m_TableId, 0, Symbol("Again", "y"), 0);
                 return r != 0 ? r : c.SetRow(t.m_ChartId, 0, Row(4));
             }},
        };
    }
};

// Each operation runs while every document has a transaction open; undoing them all, in
// either order, gives the stream back. Every change lands in the transaction of its own
// document, or in that of the manager that made it (a created object).
TEST_F(UndoInvariantCases, EveryOperationUndoesToTheSameStream)
{
    // Numbers as UndoAll reads them, from the unit (0) to the project (5), once forwards and once
    // backwards.
    const std::vector<int> orders[] = {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}};
    int n = 0;
    for (const OperationCase& c : Cases())
    {
        SCOPED_TRACE(c.m_Name);
        // Taken anew for each case, although it should equal the state before the first one.
        const std::vector<BYTE> before = Stored();
        OpenAll();
        // Confirms that the edit below is really recorded; without an open transaction there would
        // be nothing for UndoAll to take back.
        EXPECT_TRUE(m_Sym.IsRecording());
        ASSERT_EQ(c.m_Apply(*this, m_Sym, m_Cht), 0);
        CloseAll();
        // An operation that did nothing would pass the comparison after the undo without proving
        // anything, so it is caught here.
        EXPECT_NE(Stored(), before);
        // The order alternates from case to case: the first case undoes forwards, the second
        // backwards, and so on. Inserting a case therefore switches the order for all cases after
        // it.
        UndoAll(orders[n++ % 2]);
        EXPECT_EQ(Stored(), before);
    }
}

// A refused call inside an open transaction must neither change the data nor harm the transaction:
// what succeeded before it can still be undone.
TEST_F(UndoInvariantCases, FailedEditsInsideATransactionRollBackCompletely)
{
    const std::vector<BYTE> before = Stored();
    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, CHT_RECTANGLE(), 5), 0);
    ASSERT_EQ(m_Sym.RecordOn(m_TableId, SYM_RECTANGLE(), 1), 0);
    // The chart grows from three rows to four, which the refused deletion below has to leave as
    // they are.
    ASSERT_EQ(m_Cht.InsertRow(m_ChartId, 0, 1), 0);
    ASSERT_EQ(m_Sym.SetRow(m_TableId, 0, Symbol("Half", "done"), 1), 0);
    // The edit fails half way: the row beyond the table is refused and changes nothing.
    EXPECT_EQ(m_Cht.DeleteRow(m_ChartId, 2, 9), SC_OBJ_ROW_FAILED);
    // Row 40 lies far beyond the three rows of the table. This call has a status of its own,
    // different from the SC_OBJ_ROW_FAILED of the chart.
    EXPECT_EQ(m_Sym.SetRow(m_TableId, 40, Symbol("No", ""), 1), SC_OBJ_SYM_ROW_NOT_REPLACED);
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    ASSERT_EQ(m_Sym.RecordOff(), 0);
    CHT_RECTANGLE rect;
    CHT_UNDO_OPTION option = 0;
    // The transactions survived the refused calls: the undo returns the option given to RecordOn
    // and, once both documents are done, the stored bytes of the beginning.
    ASSERT_EQ(m_Cht.Undo(m_ChartId, rect, option, 1), 0);
    EXPECT_EQ(option, 5);
    SYM_RECTANGLE symRect;
    SYM_UNDO_OPTION symOption = 0;
    ASSERT_EQ(m_Sym.Undo(m_TableId, symRect, symOption, 1), 0);
    EXPECT_EQ(symOption, 1);
    EXPECT_EQ(Stored(), before);
}

// Line edits of a statement-list network that touch the same lines again and again, with
// lines inserted and deleted before, inside and behind the lines changed so far, in one
// step or split in two at every point: each undo gives back the state before its step byte
// for byte, and a step that fails on the way changes nothing.
TEST_F(UndoInvariantCases, RepeatedLineEditsUndoToEveryStateBefore)
{
    using Step = std::function<LONG(UndoInvariantTest&)>;
    // The makers below return a step that runs later, so line, count and value are captured by
    // copy; a reference would outlive the maker's arguments. The texts are string literals and
    // live as long as the program. All steps work on network 0 of the unit.
    const auto del = [](WORD line, int count) -> Step
    { return [=](UndoInvariantTest& t) { return t.m_Txt.DeleteLine(t.m_PouId, 0, line, count); }; };
    const auto ins = [](WORD line, int count) -> Step
    { return [=](UndoInvariantTest& t) { return t.m_Txt.InsertLine(t.m_PouId, 0, line, count, 1); }; };
    const auto text = [](WORD line, const char* value) -> Step
    { return [=](UndoInvariantTest& t) { return t.m_Txt.StoreLine(t.m_PouId, 0, line, PdString(value), 1); }; };
    const auto element = [](WORD line, WORD inst) -> Step
    { return [=](UndoInvariantTest& t) { return t.m_Txt.StoreLine(t.m_PouId, 0, line, Line(inst), 1); }; };
    const auto comment = [](WORD line, const char* value) -> Step
    { return [=](UndoInvariantTest& t) { return t.m_Txt.StoreLine(t.m_PouId, 0, line, PdComment(value)); }; };
    const auto operand = [](WORD line, WORD index) -> Step
    {
        // The address is the same in all uses; what varies is the line and the position of the
        // operand.
        return [=](UndoInvariantTest& t)
        { return t.m_Txt.StoreOperand(t.m_PouId, 0, line, index, Address(AREA_M, OPSIZE_BIT, 7), 1); };
    };
    // Lines replaced in one step; an instruction 0 or a null text or comment leaves that slot empty.
    struct Parts
    {
        WORD m_nInst;
        const char* m_pText;
        const char* m_pComment;
    };
    const auto replace = [](WORD line, std::vector<Parts> lines) -> Step
    {
        return [=](UndoInvariantTest& t)
        {
            // The objects live in these vectors for the length of the call, and the parts merely
            // point into them.
            std::vector<PdLineElement> elements;
            std::vector<PdString> texts;
            std::vector<PdComment> comments;
            // All three vectors are filled before any pointer is taken, because a push_back may
            // move the elements and leave earlier pointers dangling. A missing text or comment
            // still gets an empty entry, so that index i means the same line in each vector.
            for (const Parts& p : lines)
            {
                elements.push_back(Line(p.m_nInst));
                texts.emplace_back(p.m_pText != nullptr ? p.m_pText : "");
                comments.emplace_back(p.m_pComment != nullptr ? p.m_pComment : "");
            }
            std::vector<PdTxtLineParts> parts(lines.size());
            for (size_t i = 0; i < lines.size(); ++i)
            {
                // A null pointer tells ReplaceLines that the line has no such part. Pointing at
                // the empty filler instead would store an empty text, which is not the same
                // request.
                parts[i].pElement = lines[i].m_nInst != 0 ? &elements[i] : nullptr;
                parts[i].pText = lines[i].m_pText != nullptr ? &texts[i] : nullptr;
                parts[i].pComment = lines[i].m_pComment != nullptr ? &comments[i] : nullptr;
            }
            // The pointers become invalid when this step returns, so they are good for this call
            // and no longer.
            return t.m_Txt.ReplaceLines(t.m_PouId, 0, line, parts.data(), static_cast<int>(parts.size()));
        };
    };
    const struct
    {
        const char* m_Name;
        std::vector<Step> m_Steps;
        int m_nRefused = 0;
    } cases[] = {
        {"a line replaced as the editor replaces it",
         {del(0, 1), del(0, 1), ins(0, 1), element(0, 7), comment(0, "c"), text(0, "A I0.1"), ins(1, 1),
          text(1, "= Q0.0"), del(0, 1), ins(0, 1), element(0, 8), operand(0, 0), text(0, "LD M0.0")}},
        {"lines before the lines changed",
         {text(1, "O I0.2"), ins(0, 1), text(2, "O I0.3"), ins(0, 2), del(0, 1), text(0, "NOT"), del(3, 1)}},
        {"lines behind the lines changed",
         {text(0, "LD I1.0"), text(1, "A I1.1"), ins(2, 1), text(2, "= Q1.0"), comment(3, "far"), del(1, 1),
          element(1, 9)}},
        {"lists the first change left alone",
         {text(0, "LD I2.0"), element(0, 4), comment(0, "the valve"), operand(0, 1), del(0, 1), text(0, "X")}},
        {"a list shorter than the line",
         {comment(5, "past"), comment(2, "near"), text(4, "= Q2.0"), ins(3, 1), del(2, 2), comment(0, "first")}},
        {"several lines at once",
         {ins(0, 5), text(0, "LD I3.0"), text(1, "A I3.1"), comment(2, "mid"), element(3, 5), text(4, "= Q3.0"),
          comment(4, "end"), del(0, 4), ins(0, 3), text(2, "O I3.2"), element(1, 6), del(1, 3)}},
        {"lines replaced in one step over empty and filled slots",
         {ins(0, 3), replace(0, {{7, "LD I4.0", "first"}, {0, nullptr, nullptr}}), text(1, "A I4.1"),
          replace(1, {{8, "= Q4.0", nullptr}}), replace(0, {{0, nullptr, "only"}, {9, "O I4.2", "two"}}), element(2, 4),
          replace(1, {{5, "NOT", nullptr}, {6, nullptr, "end"}}), replace(60, {{5, "NOT", nullptr}}), del(0, 1),
          replace(0, {{4, "LD I4.3", "again"}})},
         1},

    };
    for (const auto& c : cases)
    {
        // Each value of split is the index of the first step in the second transaction. A list of
        // 13 steps runs 14 times: with split 0 the first transaction is empty, and with split 13
        // the index is never reached, so all steps share one transaction.
        for (size_t split = 0; split <= c.m_Steps.size(); ++split)
        {
            SCOPED_TRACE(std::string(c.m_Name) + ", second step from " + std::to_string(split));
            const std::vector<BYTE> before = Stored();
            // The state between the two transactions, which the first undo must give back.
            std::vector<BYTE> middle;
            int refusals = 0;
            EDT_PATH path;
            path.id = m_PouId;
            ASSERT_EQ(m_Pou.RecordOn(path, EDT_SET_ELEM), 0);
            for (size_t i = 0; i < c.m_Steps.size(); ++i)
            {
                // Tested before the step runs, so step number split already belongs to the second
                // transaction. The two transactions carry different events, by which the undos
                // below are told apart.
                if (i == split)
                {
                    ASSERT_EQ(m_Pou.RecordOff(), 0);
                    middle = Stored();
                    ASSERT_EQ(m_Pou.RecordOn(path, EDT_INS_ROW), 0);
                }
                // The state just before this step and not before the transaction: a refused step
                // must keep the successful ones in front of it.
                const std::vector<BYTE> last = Stored();
                const LONG status = c.m_Steps[i](*this);
                // Negative values are refusals. A positive status is none, but it fails the
                // comparison with 0 in the other branch.
                if (status < 0)
                {
                    ++refusals;
                    EXPECT_EQ(Stored(), last) << "step " << i;
                }
                else
                    EXPECT_EQ(status, 0) << "step " << i;
            }
            // Counted over the whole list, so a step that should be refused and is accepted fails
            // here as well.
            EXPECT_EQ(refusals, c.m_nRefused);
            if (split == c.m_Steps.size())
                middle = Stored();
            ASSERT_EQ(m_Pou.RecordOff(), 0);
            EXPECT_NE(Stored(), before);
            EDT_UNDO_EVENT event = EDT_NONE;
            // The later transaction comes off first. It exists only if the list was split; with
            // split 0 the state in the middle equals the one at the start.
            if (split < c.m_Steps.size())
            {
                ASSERT_EQ(m_Pou.Undo(path, event), 0);
                EXPECT_EQ(event, EDT_INS_ROW);
                EXPECT_EQ(Stored(), middle);
            }
            // Succeeds for split 0 too, where this transaction holds no edits: an empty
            // transaction still counts as one step back.
            ASSERT_EQ(m_Pou.Undo(path, event), 0);
            EXPECT_EQ(event, EDT_SET_ELEM);
            EXPECT_EQ(Stored(), before);
            // Clears the unit's history, so the next split starts without anything left over from
            // this one.
            m_Pou.FlushUndo(m_PouId);
        }
    }
}

// The calls run while the array is being initialised, from top to bottom as the language requires
// for a braced list. The loop below merely compares their statuses, and a single comparison at the
// end covers the stored state after all of them.
TEST_F(UndoInvariantCases, FailedOperationsChangeNothing)
{
    const std::vector<BYTE> before = Stored();
    Pd_ID id;
    const struct
    {
        const char* m_Name;
        LONG m_Status;
        LONG m_Expected;
    } cases[] = {
        {"chart type", m_Cht.Insert(4001, id), SC_OBJ_BAD_CHART_TYPE},
        {"chart exists", m_Cht.InsertAt(m_ChartId), SC_OBJ_EXISTS},
        {"no chart", m_Cht.SetRow(Pd_ID(PD_IDTYPE_CHT, 7, 1, GUID_NULL), 0, Row(1)), SC_OBJ_NO_CHART},
        {"chart row", m_Cht.SetRow(m_ChartId, 3, Row(1)), SC_OBJ_ROW_FAILED},
        {"chart insert past end", m_Cht.InsertRow(m_ChartId, 4, 1), SC_OBJ_ROW_FAILED},
        {"table type", m_Sym.Insert(3003, id), SC_OBJ_BAD_SYM_TABLE_TYPE},
        {"no table", m_Sym.DeleteRow(Pd_ID(PD_IDTYPE_SYM_LAST, 4, 1, GUID_NULL), 0), SC_OBJ_NO_SYM_TABLE},
        {"table row", m_Sym.DeleteRow(m_TableId, 3), SC_OBJ_ROW_FAILED},
        {"table exists", m_Sym.InsertAt(m_TableId), SC_OBJ_EXISTS},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        EXPECT_EQ(c.m_Status, c.m_Expected);
    }
    // Nothing is recorded in this test, so refusals must leave the data alone outside a
    // transaction as well.
    EXPECT_EQ(Stored(), before);
}

// Chart names are unique without regard to case: "tank" clashes with "Tank". Setting a chart's own
// name again is no clash, since the chart itself is left out of the search.
TEST_F(UndoInvariantCases, ChartNamesAndLimits)
{
    Pd_ID second;
    ASSERT_EQ(m_Cht.Insert(PD_IDTYPE_CHT, second), 0);
    ASSERT_EQ(m_Cht.SetName(m_ChartId, "Tank"), 0);
    EXPECT_EQ(m_Cht.SetName(second, "tank"), SC_OBJ_NAME_IN_USE);
    EXPECT_EQ(m_Cht.SetName(m_ChartId, "Tank"), 0);
    WORD count = 0;
    // Two charts exist already, the one from SetUp and the second one, so 30 more make 32, the
    // highest number allowed.
    for (int i = 2; i < 32; ++i)
        ASSERT_EQ(m_Cht.Insert(PD_IDTYPE_CHT, second), 0);
    EXPECT_EQ(m_Cht.GetCount(PD_IDTYPE_CHT_ALL, count), 0);
    EXPECT_EQ(count, 32);
    const std::vector<BYTE> full = Stored();
    EXPECT_EQ(m_Cht.Insert(PD_IDTYPE_CHT, second), SC_OBJ_TOO_MANY_CHARTS);
    EXPECT_EQ(Stored(), full);
}

// Follows one document through the stages of recording, in an order that matters: nothing
// recorded, open, closed, undone, flushed. No edit is made on the way, so the codes depend on the
// transactions alone.
TEST_F(UndoInvariantCases, RecordingStatusCodes)
{
    EDT_PATH path;
    EDT_UNDO_EVENT event = EDT_NONE;
    path.id = m_ChartId;
    // Nothing to undo or flush.
    CHT_RECTANGLE rect;
    CHT_UNDO_OPTION option = 0;
    // Holds just because SetUp flushed the chart's history.
    EXPECT_EQ(m_Cht.Undo(m_ChartId, rect, option, 0), SC_UNDO_NOTHING);
    EXPECT_EQ(m_Cht.FlushUndo(m_ChartId), SC_UNDO_NOTHING);
    EXPECT_EQ(m_Cht.RecordMod(path, EDT_SET_ELEM), SC_UNDO_NOT_RECORDING);
    EXPECT_EQ(m_Cht.RecordOff(), SC_UNDO_NOT_RECORDING);

    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, rect, 0), 0);
    // Transactions do not nest: a second RecordOn is refused, and the first transaction stays open
    // for the RecordMod below.
    EXPECT_EQ(m_Cht.RecordOn(m_ChartId, rect, 0), SC_UNDO_RECORDING_OPEN);
    // Another manager cannot open the same document either.
    PdChtObjMgr other(FALSE);
    EXPECT_EQ(other.RecordOn(m_ChartId, rect, 0), SC_UNDO_RECORDING_OPEN);
    // Replaces the path and event of the open transaction. It needs one to be open, as the refused
    // call above shows.
    EXPECT_EQ(m_Cht.RecordMod(path, EDT_INS_ROW), 0);
    // The static form finds the manager by its id, so code without the object can ask too.
    EXPECT_TRUE(PdUndoMgr::IsRecording(m_Cht.GetObjectManagerId()));
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    EXPECT_FALSE(PdUndoMgr::IsRecording(m_Cht.GetObjectManagerId()));

    int available = 0;
    ASSERT_EQ(m_Cht.IsUndoAvailable(m_ChartId, available), 0);
    // The transaction holds no edits and is available all the same.
    EXPECT_EQ(available, 1);
    // The path and event given by RecordMod come back with the undo.
    EDT_PATH undone;
    undone.id = m_ChartId;
    // The base class is named because the chart manager's own Undo, which takes a rectangle and an
    // option, hides the one with a path and an event.
    ASSERT_EQ(m_Cht.PdUndoMgr::Undo(undone, event), 0);
    EXPECT_EQ(event, EDT_INS_ROW);
    EXPECT_EQ(undone.id.offset, m_ChartId.offset);
    ASSERT_EQ(m_Cht.IsUndoAvailable(m_ChartId, available), 0);
    EXPECT_EQ(available, 0);

    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, rect, 0), 0);
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    ASSERT_EQ(m_Cht.FlushUndo(m_ChartId), 0);
    // One flush removes the history, and the next finds nothing. An empty transaction was enough
    // for the first to succeed.
    EXPECT_EQ(m_Cht.FlushUndo(m_ChartId), SC_UNDO_NOTHING);
}

// Transactions come back last in, first out. The chart goes from three rows to four, then to one;
// the first undo returns to four rows with option 6, the second to three with option 5.
TEST_F(UndoInvariantCases, UndoGoesBackOneTransactionAtATime)
{
    const std::vector<BYTE> start = Stored();
    CHT_RECTANGLE rect;
    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, rect, 5), 0);
    ASSERT_EQ(m_Cht.InsertRow(m_ChartId, 0, 1), 0);
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    const std::vector<BYTE> middle = Stored();
    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, rect, 6), 0);
    ASSERT_EQ(m_Cht.DeleteRow(m_ChartId, 0, 3), 0);
    ASSERT_EQ(m_Cht.RecordOff(), 0);

    CHT_UNDO_OPTION option = 0;
    ASSERT_EQ(m_Cht.Undo(m_ChartId, rect, option, 0), 0);
    EXPECT_EQ(option, 6);
    EXPECT_EQ(Stored(), middle);
    ASSERT_EQ(m_Cht.Undo(m_ChartId, rect, option, 0), 0);
    EXPECT_EQ(option, 5);
    EXPECT_EQ(Stored(), start);
    // Both transactions are used up; an undo removes what it takes back from the history.
    EXPECT_EQ(m_Cht.Undo(m_ChartId, rect, option, 0), SC_UNDO_NOTHING);
}

// A manager constructed with FALSE can edit, but it opens no transactions and its edits are not
// recorded in those of others.
TEST_F(UndoInvariantCases, UnregisteredManagersDoNotRecord)
{
    PdChtObjMgr unrecorded(FALSE);
    CHT_RECTANGLE rect;
    // Refused although no transaction is open at this point, with the same status as a recording
    // that is already open.
    EXPECT_EQ(unrecorded.RecordOn(m_ChartId, rect, 0), SC_UNDO_RECORDING_OPEN);
    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, rect, 0), 0);
    // Made while m_Cht is recording the same chart, yet left out of that transaction.
    ASSERT_EQ(unrecorded.InsertRow(m_ChartId, 0, 1), 0);
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    CHT_UNDO_OPTION option = 0;
    ASSERT_EQ(m_Cht.Undo(m_ChartId, rect, option, 0), 0);
    // Three rows from SetUp plus the unrecorded one: the undo succeeds but does not take the row
    // back.
    EXPECT_EQ(m_Cht.GetNumRows(m_ChartId), 4);
    // New returns an object that the caller has to delete, hence the unique_ptr. Making it must
    // not displace m_Cht as the manager registered under this id.
    std::unique_ptr<PdUndoMgr> made(m_Cht.New());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(PdUndoMgr::GetRegistered(m_Cht.GetObjectManagerId()), &m_Cht);
}

} // namespace
