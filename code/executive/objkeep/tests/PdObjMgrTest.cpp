// Tests of the cell object manager's store of a whole picture: the same network as the cell
// by cell stores, one undo step, and nothing stored when it fails.
#include <Objkeep/PdFbdObjMgr.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdOperandList.h>

#include <testing/ObjkeepFixture.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

using objkeeptest::Address;
using objkeeptest::ObjkeepTest;

GRID_MATRIX_ELEMENT Element(WORD id, GRID_GRAPHIC graphic)
{
    GRID_MATRIX_ELEMENT element;
    element.instId = id;
    element.graphic = graphic;
    PdCopyGridText(element.regions[0].text1, "IN");
    return element;
}

PdAddressOperand Bit(MEMORY_AREA_MASK area, DWORD offset)
{
    return PdAddressOperand(Address(area, OPSIZE_BIT, offset).m_Address);
}

class PdObjMgrTest : public ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, m_Unit), 0);
        ASSERT_EQ(m_Pou.Insert(m_Unit, 0, 4, PD_LANG_LAD), 0);
        ASSERT_EQ(m_Pou.Insert(m_Unit, 4, 1, PD_LANG_STL), 0);
    }

    std::vector<BYTE> Network(WORD network) const
    {
        CCompMemFile file;
        PdPouObjMgr::Network(m_Unit, network).Store(file);
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        if (!bytes.empty())
            file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    PdPouObjMgr m_Pou;
    Pd_ID m_Unit;
};

// The picture stored whole is byte for byte the one stored cell by cell, in ladder (empty
// slots passed over) and block diagram (empty slots inserted): a new cell with a gap in its
// operands, a cell stored over one that has operands already, the same position twice, and
// a cell without operands.
TEST_F(PdObjMgrTest, StoreCellsStoresWhatTheCellByCellStoresDo)
{
    PdLadObjMgr lad;
    PdFbdObjMgr fbd;
    struct Case
    {
        const char* name;
        PdObjMgr& manager;
        bool insertEmpty;
    };
    const std::vector<Case> cases = {{"ladder", lad, false}, {"block diagram", fbd, true}};
    const GRID_MATRIX_ELEMENT contact = Element(1, CONTACT);
    const GRID_MATRIX_ELEMENT box = Element(7, BOX_POWER);
    const GRID_MATRIX_ELEMENT coil = Element(2, COIL);
    PdOperandList gap;
    const PdAddressOperand i0 = Bit(AREA_I, 0);
    const PdAddressOperand q1 = Bit(AREA_Q, 1);
    const PdAddressOperand m5 = Bit(AREA_M, 5);
    gap.Add(&i0);
    gap.Add(nullptr);
    gap.Add(&q1);
    PdOperandList one;
    one.Add(&m5);
    PdOperandList leadingGap;
    leadingGap.Add(nullptr);
    leadingGap.Add(&m5);
    const std::vector<PdPictureCell> cells = {{0, 0, &contact, &gap},
                                              {0, 1, &box, &one},
                                              {1, 1, &box, &leadingGap},
                                              {0, 1, &box, &gap},
                                              {0, 2, &coil, nullptr}};
    WORD network = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WORD whole = network++;
        const WORD byCell = network++;
        for (const WORD n : {whole, byCell})
        {
            // A cell there before, with operands of its own.
            ASSERT_EQ(c.manager.StoreCell(m_Unit, n, 1, 1, coil, 1), 0);
            for (WORD i = 0; i < 3; ++i)
                ASSERT_EQ(c.manager.StoreOperand(m_Unit, n, 1, 1, i, &q1, 1), 0);
        }
        ASSERT_EQ(c.manager.StoreCells(m_Unit, whole, cells, c.insertEmpty, 1), 0);
        for (const PdPictureCell& cell : cells)
        {
            ASSERT_EQ(c.manager.StoreCell(m_Unit, byCell, cell.row, cell.col, *cell.pElement, 1), 0);
            for (int i = 0; cell.pOperands != nullptr && i < cell.pOperands->GetSize(); ++i)
            {
                const WORD slot = static_cast<WORD>(i);
                if (const CBaseOperand* pOperand = cell.pOperands->GetAt(slot))
                {
                    ASSERT_EQ(c.manager.StoreOperand(m_Unit, byCell, cell.row, cell.col, slot, pOperand, 1), 0);
                }
                else if (c.insertEmpty)
                {
                    ASSERT_EQ(c.manager.InsertOperand(m_Unit, byCell, cell.row, cell.col, slot, 1), 0);
                }
            }
        }
        EXPECT_EQ(Network(whole), Network(byCell));
        PdOperandList* pStored = nullptr;
        ASSERT_EQ(c.manager.GetOperands(m_Unit, whole, 0, 1, pStored), 0);
        ASSERT_NE(pStored, nullptr);
        EXPECT_EQ(pStored->GetSize(), 3);
    }
}

// The picture taken whole (operands moved, not copied) is byte for byte the one stored whole,
// with the same symbol uses registered in the same order: a new cell with a gap in its
// operands, one with an empty slot at the end (passed over in ladder), a cell stored over
// one that has operands already (copies then), the same position twice, a list of one empty
// slot, an empty list and a cell without operands. A new cell's given list is left empty and
// every entry points at the stored cell's list afterwards.
TEST_F(PdObjMgrTest, TakeCellsStoresWhatStoreCellsStoresWithoutCopying)
{
    PdSymObjMgr symbols;
    Pd_ID table;
    ASSERT_EQ(symbols.Insert(3000, table), 0);
    PdGlobal motor = objkeeptest::Symbol("Motor", "");
    motor.SetAddress(Bit(AREA_I, 0).GetAddress());
    ASSERT_EQ(symbols.InsertRow(table, 0, motor), 0);
    PdGlobal lamp = objkeeptest::Symbol("Lamp", "");
    lamp.SetAddress(Bit(AREA_M, 5).GetAddress());
    ASSERT_EQ(symbols.InsertRow(table, 1, lamp), 0);

    PdLadObjMgr lad;
    PdFbdObjMgr fbd;
    struct Case
    {
        const char* name;
        PdObjMgr& manager;
        bool insertEmpty;
    };
    const std::vector<Case> cases = {{"ladder", lad, false}, {"block diagram", fbd, true}};
    const GRID_MATRIX_ELEMENT contact = Element(1, CONTACT);
    const GRID_MATRIX_ELEMENT box = Element(7, BOX_POWER);
    const GRID_MATRIX_ELEMENT coil = Element(2, COIL);
    const PdAddressOperand i0 = Bit(AREA_I, 0);
    const PdAddressOperand q1 = Bit(AREA_Q, 1);
    const PdAddressOperand m5 = Bit(AREA_M, 5);
    const std::vector<std::vector<const CBaseOperand*>> slots = {
        {&i0, nullptr, &q1}, {&m5}, {nullptr, &m5}, {&i0, nullptr}, {&m5, &i0}, {nullptr}, {}};
    struct Drawn
    {
        WORD row;
        WORD col;
        const GRID_MATRIX_ELEMENT* pElement;
        int slots; // -1: no operands
        bool taken;
    };
    const std::vector<Drawn> drawn = {{0, 0, &contact, 0, true}, {0, 1, &box, 1, true},  {1, 1, &box, 2, false},
                                      {2, 0, &coil, 3, true},    {0, 1, &box, 4, false}, {2, 1, &coil, 5, true},
                                      {2, 2, &coil, 6, true},    {0, 2, &coil, -1, true}};
    WORD network = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WORD whole = network++;
        const WORD taken = network++;
        // Each entry its own list (none: null), one set for each store.
        std::vector<std::unique_ptr<PdOperandList>> lists[2];
        std::vector<PdPictureCell> cells[2];
        for (int k = 0; k < 2; ++k)
        {
            for (const Drawn& d : drawn)
            {
                lists[k].push_back(d.slots >= 0 ? std::make_unique<PdOperandList>() : nullptr);
                PdOperandList* pList = lists[k].back().get();
                if (pList != nullptr)
                {
                    pList->StopUseReports();
                    for (const CBaseOperand* pOperand : slots[static_cast<size_t>(d.slots)])
                        pList->Add(pOperand);
                }
                cells[k].push_back({d.row, d.col, d.pElement, pList});
            }
        }
        for (const WORD n : {whole, taken})
        {
            // A cell there before, with operands of its own.
            ASSERT_EQ(c.manager.StoreCell(m_Unit, n, 1, 1, coil, 1), 0);
            for (WORD i = 0; i < 3; ++i)
                ASSERT_EQ(c.manager.StoreOperand(m_Unit, n, 1, 1, i, &q1, 1), 0);
        }
        ASSERT_EQ(c.manager.StoreCells(m_Unit, whole, cells[0], c.insertEmpty, 1), 0);
        ASSERT_EQ(c.manager.TakeCells(m_Unit, taken, cells[1], c.insertEmpty, 1), 0);
        EXPECT_EQ(Network(whole), Network(taken));

        const auto uses = [&](WORD n)
        {
            std::vector<std::string> names;
            PdNetwork& net = PdPouObjMgr::Network(m_Unit, n);
            for (int row = 0; row < net.GetSymUseCnt(); ++row)
                names.emplace_back(net.GetSymUseRow(row)->GetString());
            return names;
        };
        EXPECT_FALSE(uses(whole).empty()) << "the symbols are used";
        EXPECT_EQ(uses(whole), uses(taken));

        for (size_t i = 0; i < drawn.size(); ++i)
        {
            SCOPED_TRACE("entry " + std::to_string(i));
            const PdPictureCell& cell = cells[1][i];
            if (drawn[i].slots < 0)
            {
                EXPECT_EQ(cell.pOperands, nullptr);
                continue;
            }
            PdOperandList* pStored = nullptr;
            ASSERT_EQ(c.manager.GetOperands(m_Unit, taken, cell.row, cell.col, pStored), 0);
            if (pStored != nullptr)
            {
                EXPECT_EQ(cell.pOperands, pStored);
            }
            EXPECT_EQ(lists[1][i]->GetSize() == 0,
                      drawn[i].taken || slots[static_cast<size_t>(drawn[i].slots)].empty());
        }
    }
}

// Inside a recording the whole picture is one step that Undo takes back; into a network
// that holds lines it fails with SC_OBJ_NO_ELEMENT and the project is as it was.
TEST_F(PdObjMgrTest, StoreCellsIsUndoneWholeAndAFailureStoresNothing)
{
    PdLadObjMgr lad;
    const GRID_MATRIX_ELEMENT contact = Element(1, CONTACT);
    PdOperandList operands;
    const PdAddressOperand i0 = Bit(AREA_I, 0);
    operands.Add(&i0);
    const std::vector<PdPictureCell> cells = {{0, 0, &contact, &operands}, {0, 1, &contact, &operands}};
    m_Pou.FlushUndo(m_Unit);
    const std::vector<BYTE> before = Stored();

    EDT_PATH path;
    path.id = m_Unit;
    path.network = 0;
    ASSERT_EQ(lad.RecordOn(path, EDT_INS_NET), 0);
    ASSERT_EQ(lad.StoreCells(m_Unit, 0, cells, false, 0), 0);
    ASSERT_EQ(lad.RecordOff(), 0);
    ASSERT_NE(Stored(), before);
    EDT_PATH undone;
    undone.id = m_Unit;
    EDT_UNDO_EVENT event = EDT_NONE;
    ASSERT_EQ(m_Pou.Undo(undone, event), 0);
    EXPECT_EQ(Stored(), before);

    EXPECT_EQ(lad.StoreCells(m_Unit, 4, cells, false, 1), SC_OBJ_NO_ELEMENT);
    EXPECT_EQ(Stored(), before);

    // Taken whole, the same.
    PdOperandList first(operands);
    PdOperandList second(operands);
    first.StopUseReports();
    second.StopUseReports();
    std::vector<PdPictureCell> taken = {{0, 0, &contact, &first}, {0, 1, &contact, &second}};
    ASSERT_EQ(lad.RecordOn(path, EDT_INS_NET), 0);
    ASSERT_EQ(lad.TakeCells(m_Unit, 0, taken, false, 0), 0);
    ASSERT_EQ(lad.RecordOff(), 0);
    ASSERT_NE(Stored(), before);
    ASSERT_EQ(m_Pou.Undo(undone, event), 0);
    EXPECT_EQ(Stored(), before);
    taken = {{0, 0, &contact, &operands}};
    EXPECT_EQ(lad.TakeCells(m_Unit, 4, taken, false, 1), SC_OBJ_NO_ELEMENT);
    EXPECT_EQ(Stored(), before);
}

} // namespace
