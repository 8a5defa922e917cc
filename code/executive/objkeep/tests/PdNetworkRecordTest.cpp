// The undo record of a redraw that takes the old picture's cells when they go: whatever the
// recording does to the network, and whatever is done to it after the recording is filed,
// Undo puts the project back byte for byte; a record dropped unused leaves the network as
// it was drawn.
#include <Objkeep/PdFbdObjMgr.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdOperandList.h>

#include <testing/ObjkeepFixture.h>

#include <functional>

namespace
{

using objkeeptest::Address;
using objkeeptest::ObjkeepTest;

GRID_MATRIX_ELEMENT RecordedElement(WORD id, GRID_GRAPHIC graphic, const char* text)
{
    GRID_MATRIX_ELEMENT element;
    element.instId = id;
    element.graphic = graphic;
    PdCopyGridText(element.regions[0].text1, text);
    return element;
}

PdAddressOperand RecordedBit(MEMORY_AREA_MASK area, DWORD offset)
{
    return PdAddressOperand(Address(area, OPSIZE_BIT, offset).m_Address);
}

PdString RecordedText(const char* text)
{
    PdString s;
    s = text;
    return s;
}

class PdNetworkRecordTest : public ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, m_Unit), 0);
        ASSERT_EQ(m_Pou.Insert(m_Unit, 0, 2, PD_LANG_LAD), 0);
        m_I0 = RecordedBit(AREA_I, 0);
        m_Q1 = RecordedBit(AREA_Q, 1);
        m_Old.Add(&m_I0);
        m_New.Add(&m_Q1);
        m_New.Add(&m_I0);
        // The picture the recordings start from, in both networks.
        for (const WORD network : {WORD{0}, WORD{1}})
            ASSERT_EQ(m_Lad.StoreCells(m_Unit, network, OldPicture(), false, 1), 0);
        ASSERT_EQ(m_Pou.SetComment(m_Unit, 0, RecordedText("kept")), 0);
        SYSTEMTIME old{};
        old.wYear = 2001;
        old.wMonth = 2;
        old.wDay = 3;
        PdPouObjMgr::Pou(m_Unit).SetTimeModified(&old);
        m_Pou.FlushUndo(m_Unit);
    }

    std::vector<PdPictureCell> OldPicture()
    {
        return {{0, 0, &m_Contact, &m_Old}, {0, 1, &m_Contact, &m_Old}, {0, 2, &m_Coil, &m_Old}};
    }
    std::vector<PdPictureCell> NewPicture() { return {{0, 0, &m_Contact, &m_New}, {1, 3, &m_Coil, &m_New}}; }

    PdCellNetwork& Cells(WORD network) const
    {
        auto* pCells = static_cast<PdCellNetwork*>(PdPouObjMgr::Network(m_Unit, network).QueryBase(g_pdCellNetworkID));
        EXPECT_NE(pCells, nullptr);
        return *pCells;
    }

    // A recording of the network's redraw as the frame opens it, with what it does inside.
    LONG Record(const std::function<LONG()>& body, bool bAbort = false)
    {
        EDT_PATH path;
        path.id = m_Unit;
        path.network = 0;
        EXPECT_EQ(m_Pou.RecordOn(path, EDT_INS_NET), 0);
        EXPECT_EQ(m_Pou.SetRollbackWhole(TRUE), 0);
        EXPECT_EQ(m_Pou.ShareRollbackWhole(m_Lad), 0);
        EXPECT_EQ(m_Pou.RecordNetworkOnly(m_Unit, 0, true), 0);
        const LONG status = body();
        return bAbort ? m_Pou.RecordAbort() : (m_Pou.RecordOff() == 0 ? status : -1);
    }

    LONG UndoUnit()
    {
        EDT_PATH path;
        path.id = m_Unit;
        EDT_UNDO_EVENT event = EDT_NONE;
        return m_Pou.Undo(path, event);
    }

    // The commit of a redrawn picture: language, cleared view, new cells.
    LONG Redraw(LANGUAGE language, PdObjMgr& cells)
    {
        LONG status = m_Pou.SetLanguage(m_Unit, 0, language);
        if (status == 0)
            status = m_Pou.ClearView(m_Unit, 0);
        return status != 0 ? status : cells.StoreCells(m_Unit, 0, NewPicture(), false, 1);
    }

    PdPouObjMgr m_Pou;
    PdLadObjMgr m_Lad;
    PdFbdObjMgr m_Fbd;
    Pd_ID m_Unit;
    GRID_MATRIX_ELEMENT m_Contact = RecordedElement(1, CONTACT, "IN");
    GRID_MATRIX_ELEMENT m_Coil = RecordedElement(2, COIL, "OUT");
    PdAddressOperand m_I0;
    PdAddressOperand m_Q1;
    PdOperandList m_Old;
    PdOperandList m_New;
};

// Every road of a recording through its record: the cells taken by the cleared view or by a
// change of language, stored before a cell manager's step, or when the recording closes.
// Each is run, undone, run again and undone again; between run and undo the network's cells
// are changed outside any recording, which the record must not follow; and each is put back
// by RecordAbort too.
TEST_F(PdNetworkRecordTest, UndoPutsTheProjectBackWhateverTheRecordingDid)
{
    struct Case
    {
        const char* name;
        std::function<LONG()> run;
    };
    const std::vector<Case> cases = {
        {"the picture cleared and drawn again", [&]() { return Redraw(PD_LANG_LAD, m_Lad); }},
        {"drawn in another language", [&]() { return Redraw(PD_LANG_FBD, m_Fbd); }},
        {"converted to a statement list", [&]() { return m_Pou.SetLanguage(m_Unit, 0, PD_LANG_STL); }},
        {"a cell stored before the picture is cleared",
         [&]()
         {
             const LONG status = m_Lad.StoreCell(m_Unit, 0, 0, 1, m_Coil, 1);
             return status != 0 ? status : Redraw(PD_LANG_LAD, m_Lad);
         }},
        {"only a cell stored", [&]() { return m_Lad.StoreCell(m_Unit, 0, 0, 1, m_Coil, 1); }},
        {"a cell stored by a manager that does not record",
         [&]()
         {
             const LONG status = PdLadObjMgr(FALSE).StoreCell(m_Unit, 0, 0, 1, m_Coil, 1);
             return status != 0 ? status : Redraw(PD_LANG_LAD, m_Lad);
         }},
        {"only the title changed", [&]() { return m_Pou.SetTitle(m_Unit, 0, RecordedText("drawn")); }},
        {"nothing changed", [&]() { return LONG{0}; }},
    };
    const std::vector<BYTE> before = Stored();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_EQ(Record(c.run), 0);
            // Outside any recording: the record keeps its own cells and texts.
            PdNetwork& network = PdPouObjMgr::Network(m_Unit, 0);
            network.SetTitle(RecordedText("changed"));
            if (auto* pCells = static_cast<PdCellNetwork*>(network.QueryBase(g_pdCellNetworkID)))
                pCells->RemoveElement(0, 0);
            ASSERT_EQ(UndoUnit(), 0);
            EXPECT_EQ(Stored(), before);
        }
        ASSERT_EQ(Record(c.run, true), 0);
        EXPECT_EQ(Stored(), before);
        int bAvailable = 1;
        ASSERT_EQ(m_Pou.IsUndoAvailable(m_Unit, bAvailable), 0);
        EXPECT_EQ(bAvailable, 0);
    }
}

// A later edit of the redrawn network is its own step: undone first, then the redraw, the
// project is as it was before both; the other network keeps its picture throughout.
TEST_F(PdNetworkRecordTest, ALaterEditOfTheNetworkIsUndoneBeforeTheRedraw)
{
    const std::vector<BYTE> before = Stored();
    ASSERT_EQ(Record([&]() { return Redraw(PD_LANG_LAD, m_Lad); }), 0);
    const std::vector<BYTE> drawn = Stored();
    EDT_PATH path;
    path.id = m_Unit;
    path.network = 0;
    ASSERT_EQ(m_Lad.RecordOn(path, EDT_SET_ELEM), 0);
    ASSERT_EQ(m_Lad.StoreCell(m_Unit, 0, 1, 3, m_Contact, 1), 0);
    ASSERT_EQ(m_Lad.DeleteCell(m_Unit, 0, 0, 0), 0);
    ASSERT_EQ(m_Lad.RecordOff(), 0);
    ASSERT_NE(Stored(), drawn);
    ASSERT_EQ(UndoUnit(), 0);
    EXPECT_EQ(Stored(), drawn);
    ASSERT_EQ(UndoUnit(), 0);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(UndoUnit(), SC_UNDO_NOTHING);
}

// FlushUndo drops a record that holds the old cells: the network stays as drawn, the old
// cells go with the record, and the next redraw records and undoes as the first.
TEST_F(PdNetworkRecordTest, ARecordDroppedByFlushUndoLeavesTheNetworkAsDrawn)
{
    const std::vector<BYTE> before = Stored();
    ASSERT_EQ(Record([&]() { return Redraw(PD_LANG_LAD, m_Lad); }), 0);
    const std::vector<BYTE> drawn = Stored();
    ASSERT_NE(drawn, before);
    ASSERT_EQ(m_Pou.FlushUndo(m_Unit), 0);
    EXPECT_EQ(Stored(), drawn);
    EXPECT_EQ(UndoUnit(), SC_UNDO_NOTHING);
    EXPECT_EQ(Cells(0).GetElements().GetCount(), 2);

    ASSERT_EQ(Record([&]() { return Redraw(PD_LANG_FBD, m_Fbd); }), 0);
    ASSERT_EQ(UndoUnit(), 0);
    EXPECT_EQ(Stored(), drawn);
}

} // namespace
