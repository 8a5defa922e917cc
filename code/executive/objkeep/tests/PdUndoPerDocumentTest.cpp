// Undo per document: transactions of two documents, open at the same time with their edits
// interleaved, undone in every order that each document's own order allows; each document
// comes back byte for byte to its own state after every step while the other keeps its own.
#include <Objkeep/PdDbObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/code/PdProgramHost.h>

#include <testing/ObjkeepFixture.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using objkeeptest::StoredProject;
using objkeeptest::Symbol;

PdString Text(const char* text)
{
    PdString s;
    s = text;
    return s;
}

std::vector<BYTE> Bytes(CCompMemFile& file)
{
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

Pd_ID UnitTableId()
{
    return Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL);
}

// A current project with the units' symbol table, for one test: removed at its end.
class CurrentProject
{
public:
    CurrentProject()
    {
        EXPECT_EQ(m_Projects.Add(m_nHandle), 0);
        EXPECT_EQ(m_Projects.SetCurrentProject(m_nHandle), 0);
        EXPECT_EQ(PdSymObjMgr().InsertAt(UnitTableId()), 0);
    }
    CurrentProject(const CurrentProject&) = delete;
    CurrentProject& operator=(const CurrentProject&) = delete;
    ~CurrentProject() { EXPECT_EQ(m_Projects.Remove(m_nHandle), 0); }

private:
    PdPrjObjMgr m_Projects;
    WORD m_nHandle = 0;
};

// A unit's own state: its stored form and its row in the unit table.
std::vector<BYTE> UnitBytes(const Pd_ID& id)
{
    CCompMemFile file;
    PdPou& pou = PdPouObjMgr::Pou(id);
    pou.Store(file);
    PdGlbTable* pTable = nullptr;
    PdSymObjMgr sym(FALSE);
    EXPECT_EQ(sym.GetSymTable(UnitTableId(), pTable), 0);
    if (pTable == nullptr)
        return {};
    const PdGlobal* pRow = pTable->FindAddress(PdUnitAddress(pou.GetID()), TRUE);
    EXPECT_NE(pRow, nullptr);
    if (pRow == nullptr)
        return {};
    for (int i = 0; i < pTable->GetSize(); ++i)
    {
        if (static_cast<const PdGlbTable*>(pTable)->GetAt(i) == pRow)
            file.WriteDWord(static_cast<DWORD>(i));
    }
    pRow->Store(file);
    return Bytes(file);
}

std::vector<BYTE> TableBytes(const Pd_ID& id)
{
    CCompMemFile file;
    PdGlbTable* pTable = nullptr;
    EXPECT_EQ(PdSymObjMgr(FALSE).GetSymTable(id, pTable), 0);
    pTable->Store(file);
    return Bytes(file);
}

std::vector<BYTE> PageBytes(const Pd_ID& id)
{
    CCompMemFile file;
    PdDataBlock& block = PdDbObjMgr::Block(id);
    block.Store(file);
    file.WriteSystemTime(block.GetTimeCreated());
    file.WriteSystemTime(block.GetTimeModified());
    return Bytes(file);
}

// One document of a case: how it is made, recorded, edited (edit n of 0 to 3, two per
// transaction), undone and read.
struct Document
{
    std::function<Pd_ID()> m_Make;
    std::function<std::unique_ptr<PdUndoMgr>()> m_Manager;
    std::function<LONG(PdUndoMgr&, const Pd_ID&, int)> m_Edit;
    std::function<std::vector<BYTE>(const Pd_ID&)> m_Bytes;
};

Document Unit(const char* tag)
{
    const std::string name = tag;
    return {[]()
            {
                Pd_ID id;
                EXPECT_EQ(PdPouObjMgr().Insert(PD_IDTYPE_SBR, id), 0);
                EXPECT_EQ(PdPouObjMgr().Insert(id, 0, 1, PD_LANG_LAD), 0);
                return id;
            },
            []() { return std::make_unique<PdPouObjMgr>(); },
            [name](PdUndoMgr& mgr, const Pd_ID& id, int n) -> LONG
            {
                auto& pou = static_cast<PdPouObjMgr&>(mgr);
                const std::string text = name + std::to_string(n);
                switch (n)
                {
                case 0:
                    return pou.SetComment(id, Text(text.c_str()));
                case 1:
                    return pou.Insert(id, 1, 2, PD_LANG_STL);
                case 2:
                    return pou.SetName(id, Text(text.c_str()));
                default:
                    return pou.SetTitle(id, 2, Text(text.c_str()));
                }
            },
            &UnitBytes};
}

Document Table()
{
    return {[]()
            {
                Pd_ID id;
                EXPECT_EQ(PdSymObjMgr().Insert(PD_IDTYPE_SYM_FIRST, id), 0);
                EXPECT_EQ(PdSymObjMgr().InsertRow(id, 0, Symbol("Motor", "drive")), 0);
                return id;
            },
            []() { return std::make_unique<PdSymObjMgr>(); },
            [](PdUndoMgr& mgr, const Pd_ID& id, int n) -> LONG
            {
                auto& sym = static_cast<PdSymObjMgr&>(mgr);
                switch (n)
                {
                case 0:
                    return sym.InsertRow(id, 1, Symbol("Pump", "p"));
                case 1:
                    return sym.SetRow(id, 0, Symbol("Fan", "f"), 1);
                case 2:
                    return sym.DeleteRow(id, 1);
                default:
                    return sym.SetName(id, "Plant");
                }
            },
            &TableBytes};
}

Document Page(const char* tag)
{
    const std::string name = tag;
    return {[]()
            {
                Pd_ID id;
                EXPECT_EQ(PdDbObjMgr().Insert(PD_IDTYPE_DB, id), 0);
                EXPECT_EQ(PdDbObjMgr().StoreLine(id, 0, PdString("VB0 1")), 0);
                return id;
            },
            []() { return std::make_unique<PdDbObjMgr>(); },
            [name](PdUndoMgr& mgr, const Pd_ID& id, int n) -> LONG
            {
                auto& db = static_cast<PdDbObjMgr&>(mgr);
                const std::string text = name + std::to_string(n);
                switch (n)
                {
                case 0:
                    return db.StoreLine(id, 1, PdString(text.c_str()));
                case 1:
                    return db.StoreLine(id, 0, PdComment(text.c_str()));
                case 2:
                    return db.InsertLine(id, 0, 2);
                default:
                    return db.SetComment(id, text.c_str());
                }
            },
            &PageBytes};
}

// Opens the document's transaction in its manager's own form.
LONG Open(PdUndoMgr& mgr, const Pd_ID& id)
{
    if (auto* pSym = dynamic_cast<PdSymObjMgr*>(&mgr))
        return pSym->RecordOn(id, SYM_RECTANGLE(), 0);
    EDT_PATH path;
    path.id = id;
    return mgr.RecordOn(path, EDT_SET_ELEM);
}

LONG UndoOne(PdUndoMgr& mgr, const Pd_ID& id)
{
    if (auto* pSym = dynamic_cast<PdSymObjMgr*>(&mgr))
    {
        SYM_RECTANGLE rect;
        SYM_UNDO_OPTION option = 0;
        return pSym->Undo(id, rect, option, 0);
    }
    EDT_PATH path;
    path.id = id;
    EDT_UNDO_EVENT event = EDT_NONE;
    return mgr.Undo(path, event);
}

struct Case
{
    const char* m_Name;
    Document m_A;
    Document m_B;
};

// Every order of two undos of A and two of B: the steps name the document undone.
const char* const Orders[] = {"AABB", "ABAB", "ABBA", "BAAB", "BABA", "BBAA"};

TEST(UndoPerDocumentTest, InterleavedTransactionsUndoInEveryOrder)
{
    const Case cases[] = {
        {"two units", Unit("a"), Unit("b")},
        {"a unit and a symbol table", Unit("u"), Table()},
        {"a symbol table and a unit", Table(), Unit("u")},
        {"two data pages", Page("p"), Page("q")},
    };
    for (const Case& c : cases)
    {
        for (const char* order : Orders)
        {
            SCOPED_TRACE(std::string(c.m_Name) + " " + order);
            PdPrjObjMgr prj;
            WORD handle = 0;
            ASSERT_EQ(prj.Add(handle), 0);
            ASSERT_EQ(prj.SetCurrentProject(handle), 0);
            // The unit table, which keeps each unit's symbol (and its comment).
            ASSERT_EQ(PdSymObjMgr().InsertAt(UnitTableId()), 0);
            const Pd_ID a = c.m_A.m_Make();
            const Pd_ID b = c.m_B.m_Make();
            const std::vector<BYTE> start = StoredProject(*g_pProject);
            const std::unique_ptr<PdUndoMgr> mgrA = c.m_A.m_Manager();
            const std::unique_ptr<PdUndoMgr> mgrB = c.m_B.m_Manager();
            // States after 0, 1 and 2 transactions of each document.
            std::vector<std::vector<BYTE>> statesA{c.m_A.m_Bytes(a)};
            std::vector<std::vector<BYTE>> statesB{c.m_B.m_Bytes(b)};
            for (int t = 0; t < 2; ++t)
            {
                ASSERT_EQ(Open(*mgrA, a), 0);
                ASSERT_EQ(Open(*mgrB, b), 0);
                ASSERT_EQ(c.m_A.m_Edit(*mgrA, a, 2 * t), 0);
                ASSERT_EQ(c.m_B.m_Edit(*mgrB, b, 2 * t), 0);
                ASSERT_EQ(c.m_A.m_Edit(*mgrA, a, 2 * t + 1), 0);
                ASSERT_EQ(c.m_B.m_Edit(*mgrB, b, 2 * t + 1), 0);
                ASSERT_EQ(mgrA->RecordOff(), 0);
                ASSERT_EQ(mgrB->RecordOff(), 0);
                statesA.push_back(c.m_A.m_Bytes(a));
                statesB.push_back(c.m_B.m_Bytes(b));
                ASSERT_NE(statesA[t + 1], statesA[t]);
                ASSERT_NE(statesB[t + 1], statesB[t]);
            }
            size_t leftA = 2;
            size_t leftB = 2;
            for (const char* step = order; *step != '\0'; ++step)
            {
                SCOPED_TRACE(step - order);
                if (*step == 'A')
                    ASSERT_EQ(UndoOne(*mgrA, a), 0);
                else
                    ASSERT_EQ(UndoOne(*mgrB, b), 0);
                (*step == 'A' ? leftA : leftB) -= 1;
                EXPECT_EQ(c.m_A.m_Bytes(a), statesA[leftA]);
                EXPECT_EQ(c.m_B.m_Bytes(b), statesB[leftB]);
            }
            EXPECT_EQ(StoredProject(*g_pProject), start);
            EXPECT_EQ(UndoOne(*mgrA, a), SC_UNDO_NOTHING);
            EXPECT_EQ(UndoOne(*mgrB, b), SC_UNDO_NOTHING);
            ASSERT_EQ(prj.Remove(handle), 0);
        }
    }
}

// A transaction keeps to its document: a change of another document made while it is
// open, by a manager that records, is not in it.
TEST(UndoPerDocumentTest, ChangesOfOtherDocumentsStayOutOfATransaction)
{
    const CurrentProject project;
    const Pd_ID unit = Unit("u").m_Make();
    const Pd_ID table = Table().m_Make();
    PdPouObjMgr pou;
    PdSymObjMgr sym;
    EDT_PATH path;
    path.id = unit;
    ASSERT_EQ(pou.RecordOn(path, EDT_SET_ELEM), 0);
    ASSERT_EQ(pou.SetComment(unit, Text("mine")), 0);
    // No transaction is open on the table: its edit is recorded nowhere.
    ASSERT_EQ(sym.InsertRow(table, 0, Symbol("Later", "kept")), 0);
    ASSERT_EQ(pou.RecordOff(), 0);
    const std::vector<BYTE> tableAfter = TableBytes(table);
    EDT_UNDO_EVENT event = EDT_NONE;
    ASSERT_EQ(pou.Undo(path, event), 0);
    EXPECT_EQ(TableBytes(table), tableAfter);
    PdString comment;
    ASSERT_EQ(pou.GetComment(unit, comment), 0);
    EXPECT_EQ(comment.m_Text, CString(""));
}

// A dropped list is gone for every later step of its document: a unit's list flushed, every
// list flushed, or the project removed and a new one made (whose unit has the same id, and
// whose project may lie where the old one lay). The unit's next step is its only one.
TEST(UndoPerDocumentTest, AStepAfterItsListIsDroppedIsTheListsOnlyOne)
{
    enum Drop
    {
        FlushUnit,
        FlushAll,
        NewProject
    };
    const struct
    {
        const char* m_Name;
        Drop m_Drop;
    } cases[] = {{"the unit's list flushed", FlushUnit},
                 {"every list flushed", FlushAll},
                 {"the project removed, a new one made", NewProject}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        PdPrjObjMgr prj;
        WORD handle = 0;
        ASSERT_EQ(prj.Add(handle), 0);
        ASSERT_EQ(prj.SetCurrentProject(handle), 0);
        ASSERT_EQ(PdSymObjMgr().InsertAt(UnitTableId()), 0);
        Pd_ID unit = Unit("u").m_Make();
        PdPouObjMgr pou;
        EDT_PATH path;
        path.id = unit;
        EDT_UNDO_EVENT event = EDT_NONE;
        const auto step = [&](const char* comment)
        {
            ASSERT_EQ(pou.RecordOn(path, EDT_SET_ELEM), 0);
            ASSERT_EQ(pou.SetComment(unit, Text(comment)), 0);
            ASSERT_EQ(pou.RecordOff(), 0);
        };
        step("one");
        step("two");
        switch (c.m_Drop)
        {
        case FlushUnit:
            ASSERT_EQ(pou.FlushUndo(unit), 0);
            break;
        case FlushAll:
            ASSERT_EQ(PdUndoMgr::FlushAllUndo(), 0);
            break;
        case NewProject:
            ASSERT_EQ(prj.Remove(handle), 0);
            ASSERT_EQ(prj.Add(handle), 0);
            ASSERT_EQ(prj.SetCurrentProject(handle), 0);
            ASSERT_EQ(PdSymObjMgr().InsertAt(UnitTableId()), 0);
            unit = Unit("u").m_Make();
            path.id = unit;
            break;
        }
        int bAvailable = 1;
        ASSERT_EQ(pou.IsUndoAvailable(unit, bAvailable), 0);
        EXPECT_EQ(bAvailable, 0);
        const std::vector<BYTE> before = UnitBytes(unit);
        step("three");
        ASSERT_EQ(pou.Undo(path, event), 0);
        EXPECT_EQ(UnitBytes(unit), before);
        EXPECT_EQ(pou.Undo(path, event), SC_UNDO_NOTHING);
        ASSERT_EQ(prj.Remove(handle), 0);
    }
}

// A record of part of a unit reaches every running operation, however deeply they nest, and
// the open transaction: each one's rollback, and the transaction's abort, puts it back.
TEST(UndoPerDocumentTest, APartRecordReachesEveryRunningOperation)
{
    class Probe final : public PdUndoMgr
    {
    public:
        Probe() { Register(); }
        using PdUndoMgr::TouchPart;
    };
    class CountedPart final : public PdUndoPart
    {
    public:
        explicit CountedPart(int& count) : m_Count(count) {}
        void PutBack(PdProject&) const override { ++m_Count; }

    private:
        int& m_Count;
    };
    for (const bool bRecording : {false, true})
    {
        for (const std::size_t depth : {std::size_t(1), std::size_t(2), std::size_t(3)})
        {
            SCOPED_TRACE(std::to_string(depth) + (bRecording ? " operations in a transaction" : " operations"));
            const CurrentProject project;
            const Pd_ID unit = Unit("u").m_Make();
            Probe probe;
            EDT_PATH path;
            path.id = unit;
            if (bRecording)
            {
                ASSERT_EQ(probe.RecordOn(path, EDT_SET_ELEM), 0);
            }
            int count = 0;
            {
                std::vector<std::unique_ptr<PdUndoEdit>> edits;
                for (std::size_t i = 0; i < depth; ++i)
                    edits.push_back(std::make_unique<PdUndoEdit>());
                probe.TouchPart(PD_UNDO_AREA_POU, unit, std::make_shared<CountedPart>(count));
                // Innermost first, as operations end.
                for (std::size_t i = depth; i-- > 0;)
                {
                    ASSERT_EQ(edits[i]->Rollback(), 0);
                    EXPECT_EQ(count, static_cast<int>(depth - i));
                    edits.pop_back();
                }
            }
            if (bRecording)
            {
                ASSERT_EQ(probe.RecordAbort(), 0);
                EXPECT_EQ(count, static_cast<int>(depth) + 1);
            }
        }
    }
}

// A transaction that its caller puts back whole on failure: its steps keep no snapshots of
// their own, and RecordOff with Undo after a failed step still brings the unit and the other
// documents back byte for byte. Without an open transaction the mark is refused.
TEST(UndoPerDocumentTest, ATransactionPutBackWholeRestoresEveryStep)
{
    const CurrentProject project;
    const Pd_ID unit = Unit("u").m_Make();
    const Pd_ID page = Page("p").m_Make();
    const std::vector<BYTE> unitBefore = UnitBytes(unit);
    const std::vector<BYTE> pageBefore = PageBytes(page);
    PdPouObjMgr pou;
    EXPECT_EQ(pou.SetRollbackWhole(TRUE), SC_UNDO_NOT_RECORDING);
    EDT_PATH path;
    path.id = unit;
    ASSERT_EQ(pou.RecordOn(path, EDT_SET_ELEM), 0);
    ASSERT_EQ(pou.SetRollbackWhole(TRUE), 0);
    ASSERT_EQ(pou.SetComment(unit, Text("first")), 0);
    ASSERT_EQ(pou.Insert(unit, 1, 2, PD_LANG_STL), 0);
    ASSERT_EQ(pou.SetTitle(unit, 2, Text("second")), 0);
    // A step that fails: the caller's abort path puts the whole transaction back.
    EXPECT_LT(pou.SetTitle(unit, 99, Text("none")), 0);
    ASSERT_EQ(pou.RecordOff(), 0);
    EDT_UNDO_EVENT event = EDT_NONE;
    ASSERT_EQ(pou.Undo(path, event), 0);
    EXPECT_EQ(UnitBytes(unit), unitBefore);
    EXPECT_EQ(PageBytes(page), pageBefore);
}

// A transaction put back whole that another manager shares (a caller that edits the unit
// through two managers): the other manager's steps are filed in it too, so that Undo after a
// failed step of either brings the unit back byte for byte, while what that manager changes
// in another unit meanwhile stays out of it. Without an open transaction sharing is refused.
TEST(UndoPerDocumentTest, ASharedTransactionPutBackWholeRestoresTheStepsOfBoth)
{
    const CurrentProject project;
    const Pd_ID unit = Unit("u").m_Make();
    const Pd_ID other = Unit("o").m_Make();
    const std::vector<BYTE> unitBefore = UnitBytes(unit);
    PdPouObjMgr owner;
    PdPouObjMgr helper;
    EXPECT_EQ(owner.ShareRollbackWhole(helper), SC_UNDO_NOT_RECORDING);
    EDT_PATH path;
    path.id = unit;
    ASSERT_EQ(owner.RecordOn(path, EDT_SET_ELEM), 0);
    ASSERT_EQ(owner.SetRollbackWhole(TRUE), 0);
    ASSERT_EQ(owner.ShareRollbackWhole(helper), 0);
    ASSERT_EQ(helper.SetComment(unit, Text("first")), 0);
    ASSERT_EQ(owner.Insert(unit, 1, 2, PD_LANG_STL), 0);
    ASSERT_EQ(helper.SetTitle(unit, 2, Text("second")), 0);
    ASSERT_EQ(helper.SetComment(other, Text("elsewhere")), 0);
    const std::vector<BYTE> otherChanged = UnitBytes(other);
    EXPECT_LT(helper.SetTitle(unit, 99, Text("none")), 0);
    ASSERT_EQ(owner.RecordOff(), 0);
    EDT_UNDO_EVENT event = EDT_NONE;
    ASSERT_EQ(owner.Undo(path, event), 0);
    EXPECT_EQ(UnitBytes(unit), unitBefore);
    EXPECT_EQ(UnitBytes(other), otherChanged);
}

// A recording that changes one network of a unit keeps that network (and the unit's time
// stamp) in place of a snapshot of the unit: Undo puts the network back byte for byte, its
// class with its language, while a change elsewhere in the unit, which the caller promised
// not to make, is not taken back. A snapshot taken before the network's record puts back the
// whole unit as always.
TEST(UndoPerDocumentTest, ARecordOfOneNetworkStandsForTheUnitInItsRecording)
{
    const CurrentProject project;
    const Pd_ID unit = Unit("u").m_Make();
    PdPouObjMgr pou;
    ASSERT_EQ(pou.Insert(unit, 1, 2, PD_LANG_STL), 0);
    ASSERT_EQ(pou.SetTitle(unit, 1, Text("kept")), 0);
    SYSTEMTIME old{};
    old.wYear = 2001;
    old.wMonth = 2;
    old.wDay = 3;
    PdPouObjMgr::Pou(unit).SetTimeModified(&old);
    pou.FlushUndo(unit);
    EXPECT_EQ(pou.RecordNetworkOnly(unit, 1), SC_UNDO_NOT_RECORDING);

    const std::vector<BYTE> before = UnitBytes(unit);
    EDT_PATH path;
    path.id = unit;
    path.network = 1;
    ASSERT_EQ(pou.RecordOn(path, EDT_INS_NET), 0);
    ASSERT_EQ(pou.SetRollbackWhole(TRUE), 0);
    ASSERT_EQ(pou.RecordNetworkOnly(unit, 1), 0);
    ASSERT_EQ(pou.SetTitle(unit, 1, Text("drawn")), 0);
    ASSERT_EQ(pou.SetLanguage(unit, 1, PD_LANG_LAD), 0);
    ASSERT_EQ(pou.ClearView(unit, 1), 0);
    ASSERT_EQ(pou.RecordOff(), 0);
    ASSERT_NE(UnitBytes(unit), before);
    EDT_UNDO_EVENT event = EDT_NONE;
    ASSERT_EQ(pou.Undo(path, event), 0);
    EXPECT_EQ(UnitBytes(unit), before);
    LANGUAGE language = PD_LANG_NONE;
    ASSERT_EQ(pou.GetLanguage(unit, 1, language), 0);
    EXPECT_EQ(language, 6);

    // The record is all the recording keeps of the unit.
    ASSERT_EQ(pou.RecordOn(path, EDT_INS_NET), 0);
    ASSERT_EQ(pou.RecordNetworkOnly(unit, 1), 0);
    ASSERT_EQ(pou.SetTitle(unit, 1, Text("drawn")), 0);
    ASSERT_EQ(pou.SetComment(unit, Text("outside")), 0);
    ASSERT_EQ(pou.RecordOff(), 0);
    ASSERT_EQ(pou.Undo(path, event), 0);
    PdString title;
    ASSERT_EQ(pou.GetTitle(unit, 1, title), 0);
    EXPECT_EQ(title.m_Text, CString("kept"));
    PdString comment;
    ASSERT_EQ(pou.GetComment(unit, comment), 0);
    EXPECT_EQ(comment.m_Text, CString("outside"));

    // After a snapshot of the unit the record adds nothing: Undo puts back all of the unit.
    ASSERT_EQ(pou.SetComment(unit, Text("")), 0);
    pou.FlushUndo(unit);
    PdPouObjMgr::Pou(unit).SetTimeModified(&old);
    const std::vector<BYTE> again = UnitBytes(unit);
    ASSERT_EQ(pou.RecordOn(path, EDT_INS_NET), 0);
    ASSERT_EQ(pou.SetComment(unit, Text("first")), 0);
    ASSERT_EQ(pou.RecordNetworkOnly(unit, 1), 0);
    ASSERT_EQ(pou.SetTitle(unit, 1, Text("drawn")), 0);
    ASSERT_EQ(pou.RecordOff(), 0);
    ASSERT_EQ(pou.Undo(path, event), 0);
    EXPECT_EQ(UnitBytes(unit), again);
}

// A failed edit put back with RecordAbort leaves the document as it was and files nothing:
// with the list already at its depth, its oldest transaction is still there afterwards.
TEST(UndoPerDocumentTest, AnAbortedTransactionLeavesAFullListAsItWas)
{
    const CurrentProject project;
    const Pd_ID unit = Unit("u").m_Make();
    PdPouObjMgr pou;
    EDT_PATH path;
    path.id = unit;
    constexpr int kDepth = 100;
    for (int i = 0; i < kDepth; ++i)
    {
        ASSERT_EQ(pou.RecordOn(path, EDT_SET_ELEM), 0);
        ASSERT_EQ(pou.SetComment(unit, Text(std::to_string(i).c_str())), 0);
        ASSERT_EQ(pou.RecordOff(), 0);
    }
    const std::vector<BYTE> before = UnitBytes(unit);
    EXPECT_EQ(pou.RecordAbort(), SC_UNDO_NOT_RECORDING);
    ASSERT_EQ(pou.RecordOn(path, EDT_SET_ELEM), 0);
    ASSERT_EQ(pou.SetRollbackWhole(TRUE), 0);
    ASSERT_EQ(pou.SetComment(unit, Text("failed")), 0);
    ASSERT_EQ(pou.RecordAbort(), 0);
    EXPECT_FALSE(pou.IsRecording());
    EXPECT_EQ(UnitBytes(unit), before);
    // Every one of the hundred transactions is still there: the last undo gives the empty
    // comment the unit started with.
    EDT_UNDO_EVENT event = EDT_NONE;
    for (int i = 0; i < kDepth; ++i)
        ASSERT_EQ(pou.Undo(path, event), 0) << i;
    PdString comment;
    ASSERT_EQ(pou.GetComment(unit, comment), 0);
    EXPECT_EQ(comment.m_Text, CString(""));
    EXPECT_EQ(pou.Undo(path, event), SC_UNDO_NOTHING);
}

// The typing of a line is one step: an edit of a line joins the document's last step when
// that is an edit of the same network and line and nothing else happened to the document
// since; a step of another document does not end it.
TEST(UndoPerDocumentTest, EditsOfOneLineJoinOneStep)
{
    // E: a line edit (network, line) setting the comment; P: a plain step setting it; F: the
    // caret leaves (network, line); U: an undo; O: a line edit of another unit.
    struct Step
    {
        char kind;
        WORD network;
        LONG line;
        const char* text;
    };
    struct LineCase
    {
        const char* name;
        std::vector<Step> steps;
        const char* afterUndo;
    };
    const std::vector<LineCase> cases = {
        {"same line", {{'E', 0, 0, "L"}, {'E', 0, 0, "LD"}, {'E', 0, 0, "LD I"}}, ""},
        {"another line", {{'E', 0, 0, "L"}, {'E', 0, 1, "LD"}}, "L"},
        {"another network", {{'E', 0, 0, "L"}, {'E', 1, 0, "LD"}}, "L"},
        {"another step between", {{'E', 0, 0, "L"}, {'P', 0, 0, "X"}, {'E', 0, 0, "XD"}}, "X"},
        {"the caret left the line", {{'E', 0, 0, "L"}, {'F', 0, 0, ""}, {'E', 0, 0, "LD"}}, "L"},
        {"the caret left another line", {{'E', 0, 0, "L"}, {'F', 0, 1, ""}, {'E', 0, 0, "LD"}}, ""},
        {"after an undo", {{'E', 0, 0, "L"}, {'P', 0, 0, "X"}, {'U', 0, 0, ""}, {'E', 0, 0, "LD"}}, "L"},
        {"another document between", {{'E', 0, 0, "L"}, {'O', 0, 0, "other"}, {'E', 0, 0, "LD"}}, ""},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PdPrjObjMgr prj;
        WORD handle = 0;
        ASSERT_EQ(prj.Add(handle), 0);
        ASSERT_EQ(prj.SetCurrentProject(handle), 0);
        ASSERT_EQ(PdSymObjMgr().InsertAt(UnitTableId()), 0);
        const Pd_ID unit = Unit("u").m_Make();
        const Pd_ID other = Unit("o").m_Make();
        PdPouObjMgr pou;
        EDT_UNDO_EVENT event = EDT_NONE;
        for (const Step& step : c.steps)
        {
            EDT_PATH path;
            path.id = step.kind == 'O' ? other : unit;
            switch (step.kind)
            {
            case 'E':
            case 'O':
                ASSERT_EQ(pou.RecordOnLine(path, 13, step.network, step.line), 0);
                break;
            case 'P':
                ASSERT_EQ(pou.RecordOn(path, EDT_SET_ELEM), 0);
                break;
            case 'F':
                pou.EndLineEdit(unit, step.network, step.line);
                continue;
            default:
                ASSERT_EQ(pou.Undo(path, event), 0);
                continue;
            }
            ASSERT_EQ(pou.SetComment(path.id, Text(step.text)), 0);
            ASSERT_EQ(pou.RecordOff(), 0);
        }
        EDT_PATH path;
        path.id = unit;
        ASSERT_EQ(pou.Undo(path, event), 0);
        PdString comment;
        ASSERT_EQ(pou.GetComment(unit, comment), 0);
        EXPECT_EQ(comment.m_Text, CString(c.afterUndo));
        // The other unit keeps its own step.
        int available = 0;
        ASSERT_EQ(pou.IsUndoAvailable(other, available), 0);
        EXPECT_EQ(available, c.steps.size() > 0 && c.steps[1].kind == 'O' ? 1 : 0);
        ASSERT_EQ(prj.Remove(handle), 0);
    }
}

} // namespace
