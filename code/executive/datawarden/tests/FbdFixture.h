// The fixture of the block-diagram manager tests: a current project with one subroutine of
// two FBD networks, the real signature server, and a fake clipboard.
#pragma once

#include <Datawarden/network/PdFbdDataMgr.h>
#include <Objkeep/PdFbdObjMgr.h>
#include <Sysbase/code/PdOperandList.h>

#include "LadderFixture.h"

namespace fbdtest
{

// Instruction ids of the shipped signatures the tests use.
inline constexpr WORD ID_AND2 = 50;     // AND box with two inputs
inline constexpr WORD ID_AND3 = 51;     // AND box with three inputs
inline constexpr WORD ID_OR2 = 85;      // OR box with two inputs
inline constexpr WORD ID_ADD_INT = 345; // +I: EN, IN1, IN2, ENO, OUT
inline constexpr WORD ID_COUNTER = 300; // CTU: instance, CU, R, PV, Q, CV

class FbdTest : public objkeeptest::ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        ASSERT_TRUE(m_Sig.Loaded());
        g_pProject->SetSigServer(g_pISigServer);
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, m_PouId), 0);
        ASSERT_EQ(m_Pou.Insert(m_PouId, 0, 2, PD_LANG_FBD), 0);
        m_Pou.FlushUndo(m_PouId);
        g_FbdDataMgr.StatusOff();
        g_FbdDataMgr.CloseCurrentNetwork();
        PdSetClipboard(&m_Clipboard);
    }
    void TearDown() override
    {
        PdSetClipboard(nullptr);
        g_FbdDataMgr.StatusOff();
        g_FbdDataMgr.CloseCurrentNetwork();
        ObjkeepTest::TearDown();
    }

    std::map<std::pair<int, int>, GRID_MATRIX_ELEMENT> Cells(WORD network = 0) const
    {
        std::map<std::pair<int, int>, GRID_MATRIX_ELEMENT> cells;
        PdCellElementMap* pMap = nullptr;
        if (m_Fbd.GetNetwork(m_PouId, network, pMap) < 0 || pMap == nullptr)
            return cells;
        pMap->ForEachCell(
            [&](const PdCellElement& cell) {
                cells[{cell.Row(), cell.Col()}] = cell.GetMatrixElement();
            });
        return cells;
    }
    // The stored operands of a box's main cell, by number; an empty slot is absent.
    std::map<int, COperand> Operands(int row, int column, WORD network = 0) const
    {
        std::map<int, COperand> operands;
        PdOperandList* pList = nullptr;
        if (m_Fbd.GetOperands(m_PouId, network, static_cast<WORD>(row), static_cast<WORD>(column), pList) < 0 ||
            pList == nullptr)
            return operands;
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            if (CBaseOperand* p = pList->GetAt(static_cast<WORD>(i)))
                operands[i] = static_cast<COperand>(*p);
        }
        return operands;
    }
    LONG Place(int row, int column, WORD instId, Pd_EDIT_MODE mode = PD_EDIT_INSERT, WORD network = 0)
    {
        GRID_CELL_LOCATION target = GridCell(row, column);
        const LONG status =
            g_FbdDataMgr.SetElementInst(m_PouId, network, target, instId, 0, mode, &m_Cursor, &m_Rect, 0, 1, 1, 0, 1);
        m_Placed = target;
        return status;
    }
    LONG Undo()
    {
        EDT_PATH path;
        path.id = m_PouId;
        EDT_UNDO_EVENT event = EDT_NONE;
        const LONG status = m_Fbd.Undo(path, event);
        g_FbdDataMgr.CloseCurrentNetwork();
        return status;
    }

    zeltest::ScopedSigServer m_Sig;
    PdPouObjMgr m_Pou;
    PdFbdObjMgr m_Fbd;
    Pd_ID m_PouId;
    laddertest::FakeClipboard m_Clipboard;
    GRID_CELL_LOCATION m_Cursor;
    GRID_CELL_LOCATION m_Placed;
    GRID_RECTANGLE m_Rect;
};

} // namespace fbdtest
