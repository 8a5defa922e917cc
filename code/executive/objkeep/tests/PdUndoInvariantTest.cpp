// The undo invariant over the table managers: every operation, recorded and undone, leaves
// the stored project stream byte for byte as it was; failures change nothing.
#include <Objkeep/PdChtObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/PdGlbTable.h>
#include <Sysbase/PdPasswordScrambler.h>
#include <Sysbase/PdStatus.h>
#include <Sysbase/PdStatusChart.h>

#include "ObjkeepFixture.h"

#include <functional>
#include <string>

namespace
{

using objkeeptest::ObjkeepTest;

PdGlobal Symbol(const char* name, const char* comment)
{
    PdGlobal symbol;
    PdString text;
    text = name;
    symbol.SetName(text);
    text = comment;
    symbol.SetComment(text);
    return symbol;
}

PdString Text(const char* text)
{
    PdString s;
    s = text;
    return s;
}

PdStatus Row(int format)
{
    PdStatus row;
    row.SetFormat(static_cast<STATUS_FORMAT>(format));
    return row;
}

class UndoInvariantTest : public ObjkeepTest
{
public:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        m_TableId = Pd_ID(PD_IDTYPE_SYM_LAST, 0, PD_PROT_DEFAULT, GUID_NULL);
        ASSERT_EQ(m_Sym.InsertAt(m_TableId), 0);
        ASSERT_EQ(m_Sym.SetName(m_TableId, "Plant"), 0);
        ASSERT_EQ(m_Sym.InsertRow(m_TableId, 0, Symbol("Motor", "main drive")), 0);
        ASSERT_EQ(m_Sym.InsertRow(m_TableId, 1, Symbol("Pump", "")), 0);
        ASSERT_EQ(m_Sym.InsertRow(m_TableId, 2, Symbol("Valve", "inlet")), 0);
        ASSERT_EQ(m_Cht.Insert(PD_IDTYPE_CHT, m_ChartId), 0);
        ASSERT_EQ(m_Cht.InsertRow(m_ChartId, 0, 3), 0);
        ASSERT_EQ(m_Cht.SetRow(m_ChartId, 1, Row(2)), 0);
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, m_PouId), 0);
        ASSERT_EQ(m_Pou.Insert(m_PouId, 0, 2, 6), 0);
        ASSERT_EQ(m_Pou.Insert(m_PouId, 2, 1, 2), 0);
        ASSERT_EQ(m_Pou.SetTitle(m_PouId, 0, Text("Start")), 0);
        // The set-up itself is no undo history.
        m_Pou.FlushUndo(m_PouId);
        m_Sym.FlushUndo(m_TableId);
        m_Cht.FlushUndo(m_ChartId);
    }

    PdSymObjMgr m_Sym;
    PdChtObjMgr m_Cht;

public:
    PdPouObjMgr m_Pou;
    Pd_ID m_PouId;
    Pd_ID m_TableId;
    Pd_ID m_ChartId;
};

struct OperationCase
{
    std::string m_Name;
    std::function<LONG(UndoInvariantTest&, PdSymObjMgr&, PdChtObjMgr&)> m_Apply;
};

class UndoInvariantCases : public UndoInvariantTest
{
public:
    static std::vector<OperationCase> Cases()
    {
        return {
            {"SymSetRow", [](auto& t, auto& s, auto&)
             { return s.SetRow(t.m_TableId, 1, Symbol("Fan", "x"), 1); }},
            {"SymInsertRow", [](auto& t, auto& s, auto&) { return s.InsertRow(t.m_TableId, 0); }},
            {"SymInsertRowAtEnd",
             [](auto& t, auto& s, auto&) { return s.InsertRow(t.m_TableId, 3, Symbol("Z", "")); }},
            {"SymDeleteRow", [](auto& t, auto& s, auto&) { return s.DeleteRow(t.m_TableId, 1); }},
            {"SymSetName",
             [](auto& t, auto& s, auto&) { return s.SetName(t.m_TableId, "Renamed"); }},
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
                 Pd_ID id;
                 return s.Insert(PD_IDTYPE_SYM_LIB, id);
             }},
            {"SymInsertAt", [](auto&, auto& s, auto&)
             { return s.InsertAt(Pd_ID(PD_IDTYPE_SYM_LAST, 5, 1, GUID_NULL)); }},
            {"SymDeleteTable", [](auto& t, auto& s, auto&) { return s.Delete(t.m_TableId); }},
            {"SymReplaceAt",
             [](auto& t, auto& s, auto&)
             {
                 PdGlbTable table;
                 table.Add(Symbol("Only", ""));
                 return s.ReplaceAt(t.m_TableId, table);
             }},
            {"ChtSetRow", [](auto& t, auto&, auto& c) { return c.SetRow(t.m_ChartId, 0, Row(3)); }},
            {"ChtInsertRow",
             [](auto& t, auto&, auto& c) { return c.InsertRow(t.m_ChartId, 1, 2); }},
            {"ChtDeleteRow",
             [](auto& t, auto&, auto& c) { return c.DeleteRow(t.m_ChartId, 0, 2); }},
            {"ChtSetName", [](auto& t, auto&, auto& c) { return c.SetName(t.m_ChartId, "Watch"); }},
            {"ChtInsert",
             [](auto&, auto&, auto& c)
             {
                 Pd_ID id;
                 return c.Insert(PD_IDTYPE_CHT, id);
             }},
            {"ChtInsertAt", [](auto&, auto&, auto& c)
             { return c.InsertAt(Pd_ID(PD_IDTYPE_CHT, 9, 1, GUID_NULL)); }},
            {"ChtDelete", [](auto& t, auto&, auto& c) { return c.Delete(t.m_ChartId); }},
            {"PouInsert",
             [](auto& t, auto&, auto&)
             {
                 Pd_ID id;
                 return t.m_Pou.Insert(PD_IDTYPE_INT, id);
             }},
            {"PouInsertAt", [](auto& t, auto&, auto&)
             { return t.m_Pou.InsertAt(Pd_ID(PD_IDTYPE_SBR, 7, 1, GUID_NULL)); }},
            {"PouDelete", [](auto& t, auto&, auto&) { return t.m_Pou.Delete(t.m_PouId); }},
            {"PouSetName",
             [](auto& t, auto&, auto&) { return t.m_Pou.SetName(t.m_PouId, Text("Filler")); }},
            {"PouSetComment",
             [](auto& t, auto&, auto&) { return t.m_Pou.SetComment(t.m_PouId, Text("fills")); }},
            {"PouSetAuthor",
             [](auto& t, auto&, auto&) { return t.m_Pou.SetAuthor(t.m_PouId, Text("me")); }},
            {"PouSetProtection",
             [](auto& t, auto&, auto&)
             {
                 // The project file installs the real scrambler; any reversible one does here.
                 PdSetPasswordScrambler(
                     [](CByteArray& bytes, WORD key)
                     {
                         for (INT_PTR i = 0; i < bytes.GetSize(); ++i)
                             bytes[i] = static_cast<BYTE>(bytes[i] ^ key);
                     });
                 CByteArray password;
                 for (BYTE b : {'a', 'b', 'c', 'd'})
                     password.Add(b);
                 return t.m_Pou.SetProtection(t.m_PouId, 0x100, password);
             }},
            {"NetInsert", [](auto& t, auto&, auto&) { return t.m_Pou.Insert(t.m_PouId, 1, 2, 6); }},
            {"NetDelete", [](auto& t, auto&, auto&) { return t.m_Pou.Delete(t.m_PouId, 0, 2); }},
            {"NetSetTitle",
             [](auto& t, auto&, auto&) { return t.m_Pou.SetTitle(t.m_PouId, 1, Text("Stop")); }},
            {"NetSetComment", [](auto& t, auto&, auto&)
             { return t.m_Pou.SetComment(t.m_PouId, 2, Text("ladder")); }},
            {"NetSetLanguage",
             [](auto& t, auto&, auto&) { return t.m_Pou.SetLanguage(t.m_PouId, 2, 1); }},
            {"NetSetBookmark",
             [](auto& t, auto&, auto&) { return t.m_Pou.SetBookmark(t.m_PouId, 1, 1); }},
            {"Mixed",
             [](auto& t, auto& s, auto& c)
             {
                 LONG r = s.DeleteRow(t.m_TableId, 0);
                 r = r != 0 ? r : c.DeleteRow(t.m_ChartId, 2, 1);
                 r = r != 0 ? r : s.SetRow(t.m_TableId, 0, Symbol("Again", "y"), 0);
                 return r != 0 ? r : c.SetRow(t.m_ChartId, 0, Row(4));
             }},
        };
    }
};

TEST_F(UndoInvariantCases, EveryOperationUndoesToTheSameStream)
{
    for (const OperationCase& c : Cases())
    {
        SCOPED_TRACE(c.m_Name);
        const std::vector<BYTE> before = Stored();
        SYM_RECTANGLE rect;
        rect.startColumn = 3;
        rect.endRow = 2;
        ASSERT_EQ(m_Sym.RecordOn(m_TableId, rect, 9), 0);
        EXPECT_TRUE(m_Sym.IsRecording());
        ASSERT_EQ(c.m_Apply(*this, m_Sym, m_Cht), 0);
        ASSERT_EQ(m_Sym.RecordOff(), 0);
        EXPECT_NE(Stored(), before);

        SYM_RECTANGLE undone;
        SYM_UNDO_OPTION option = 0;
        ASSERT_EQ(m_Sym.Undo(m_TableId, undone, option, 0), 0);
        EXPECT_EQ(option, 9);
        EXPECT_EQ(undone.startColumn, 3);
        EXPECT_EQ(undone.endRow, 2);
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(UndoInvariantCases, FailedEditsInsideATransactionRollBackCompletely)
{
    const std::vector<BYTE> before = Stored();
    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, CHT_RECTANGLE(), 5), 0);
    ASSERT_EQ(m_Cht.InsertRow(m_ChartId, 0, 1), 0);
    ASSERT_EQ(m_Sym.SetRow(m_TableId, 0, Symbol("Half", "done"), 1), 0);
    // The edit fails half way: the row beyond the table is refused and changes nothing.
    EXPECT_EQ(m_Cht.DeleteRow(m_ChartId, 2, 9), SC_OBJ_ROW_FAILED);
    EXPECT_EQ(m_Sym.SetRow(m_TableId, 40, Symbol("No", ""), 1), SC_OBJ_SYM_ROW_NOT_REPLACED);
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    CHT_RECTANGLE rect;
    CHT_UNDO_OPTION option = 0;
    ASSERT_EQ(m_Cht.Undo(m_ChartId, rect, option, 1), 0);
    EXPECT_EQ(option, 5);
    EXPECT_EQ(Stored(), before);
}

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
        {"no chart", m_Cht.SetRow(Pd_ID(PD_IDTYPE_CHT, 7, 1, GUID_NULL), 0, Row(1)),
         SC_OBJ_NO_CHART},
        {"chart row", m_Cht.SetRow(m_ChartId, 3, Row(1)), SC_OBJ_ROW_FAILED},
        {"chart insert past end", m_Cht.InsertRow(m_ChartId, 4, 1), SC_OBJ_ROW_FAILED},
        {"table type", m_Sym.Insert(3003, id), SC_OBJ_BAD_SYM_TABLE_TYPE},
        {"no table", m_Sym.DeleteRow(Pd_ID(PD_IDTYPE_SYM_LAST, 4, 1, GUID_NULL), 0),
         SC_OBJ_NO_SYM_TABLE},
        {"table row", m_Sym.DeleteRow(m_TableId, 3), SC_OBJ_ROW_FAILED},
        {"table exists", m_Sym.InsertAt(m_TableId), SC_OBJ_EXISTS},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        EXPECT_EQ(c.m_Status, c.m_Expected);
    }
    EXPECT_EQ(Stored(), before);
}

TEST_F(UndoInvariantCases, ChartNamesAndLimits)
{
    Pd_ID second;
    ASSERT_EQ(m_Cht.Insert(PD_IDTYPE_CHT, second), 0);
    ASSERT_EQ(m_Cht.SetName(m_ChartId, "Tank"), 0);
    EXPECT_EQ(m_Cht.SetName(second, "tank"), SC_OBJ_NAME_IN_USE);
    EXPECT_EQ(m_Cht.SetName(m_ChartId, "Tank"), 0);
    WORD count = 0;
    for (int i = 2; i < 32; ++i)
        ASSERT_EQ(m_Cht.Insert(PD_IDTYPE_CHT, second), 0);
    EXPECT_EQ(m_Cht.GetCount(PD_IDTYPE_CHT_ALL, count), 0);
    EXPECT_EQ(count, 32);
    const std::vector<BYTE> full = Stored();
    EXPECT_EQ(m_Cht.Insert(PD_IDTYPE_CHT, second), SC_OBJ_TOO_MANY_CHARTS);
    EXPECT_EQ(Stored(), full);
}

TEST_F(UndoInvariantCases, RecordingStatusCodes)
{
    EDT_PATH path;
    EDT_UNDO_EVENT event = EDT_NONE;
    path.id = m_ChartId;
    // Nothing to undo or flush.
    CHT_RECTANGLE rect;
    CHT_UNDO_OPTION option = 0;
    EXPECT_EQ(m_Cht.Undo(m_ChartId, rect, option, 0), SC_UNDO_NOTHING);
    EXPECT_EQ(m_Cht.FlushUndo(m_ChartId), SC_UNDO_NOTHING);
    EXPECT_EQ(m_Cht.RecordMod(path, EDT_SET_ELEM), SC_UNDO_NOT_RECORDING);
    EXPECT_EQ(m_Cht.RecordOff(), SC_UNDO_NOT_RECORDING);

    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, rect, 0), 0);
    EXPECT_EQ(m_Cht.RecordOn(m_ChartId, rect, 0), SC_UNDO_RECORDING_OPEN);
    // Another manager cannot open the same document either.
    PdChtObjMgr other(FALSE);
    EXPECT_EQ(other.RecordOn(m_ChartId, rect, 0), SC_UNDO_RECORDING_OPEN);
    EXPECT_EQ(m_Cht.RecordMod(path, EDT_INS_ROW), 0);
    EXPECT_TRUE(PdUndoMgr::IsRecording(m_Cht.GetObjectManagerId()));
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    EXPECT_FALSE(PdUndoMgr::IsRecording(m_Cht.GetObjectManagerId()));

    int available = 0;
    ASSERT_EQ(m_Cht.IsUndoAvailable(m_ChartId, available), 0);
    EXPECT_EQ(available, 1);
    // The path and event given by RecordMod come back with the undo.
    EDT_PATH undone;
    undone.id = m_ChartId;
    ASSERT_EQ(m_Cht.PdUndoMgr::Undo(undone, event), 0);
    EXPECT_EQ(event, EDT_INS_ROW);
    EXPECT_EQ(undone.id.offset, m_ChartId.offset);
    ASSERT_EQ(m_Cht.IsUndoAvailable(m_ChartId, available), 0);
    EXPECT_EQ(available, 0);

    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, rect, 0), 0);
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    ASSERT_EQ(m_Cht.FlushUndo(m_ChartId), 0);
    EXPECT_EQ(m_Cht.FlushUndo(m_ChartId), SC_UNDO_NOTHING);
}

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
    EXPECT_EQ(m_Cht.Undo(m_ChartId, rect, option, 0), SC_UNDO_NOTHING);
}

TEST_F(UndoInvariantCases, UnregisteredManagersDoNotRecord)
{
    PdChtObjMgr unrecorded(FALSE);
    CHT_RECTANGLE rect;
    EXPECT_EQ(unrecorded.RecordOn(m_ChartId, rect, 0), SC_UNDO_RECORDING_OPEN);
    ASSERT_EQ(m_Cht.RecordOn(m_ChartId, rect, 0), 0);
    ASSERT_EQ(unrecorded.InsertRow(m_ChartId, 0, 1), 0);
    ASSERT_EQ(m_Cht.RecordOff(), 0);
    CHT_UNDO_OPTION option = 0;
    ASSERT_EQ(m_Cht.Undo(m_ChartId, rect, option, 0), 0);
    EXPECT_EQ(m_Cht.GetNumRows(m_ChartId), 4);
    std::unique_ptr<PdUndoMgr> made(m_Cht.New());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(PdUndoMgr::GetRegistered(m_Cht.GetObjectManagerId()), &m_Cht);
}

} // namespace
