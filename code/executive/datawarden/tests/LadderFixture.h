// The fixture of the ladder manager tests: a current project with one subroutine whose
// network 0 is a ladder network, the real signature server, and a fake clipboard.
#pragma once

#include <Datawarden/documents/PdClipboard.h>
#include <Datawarden/network/PdLadderMgr.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Sysbase/code/PdCellElementMap.h>

#include <testing/ObjkeepFixture.h>
#include "SigServerLoader.h"

#include <map>
#include <string>
#include <utility>

namespace laddertest
{

class FakeClipboard final : public PdClipboard
{
public:
    bool IsFormatAvailable(const char* format) const override { return m_Formats.count(format) != 0; }
    bool GetData(const char* format, std::vector<BYTE>& data) const override
    {
        auto it = m_Formats.find(format);
        if (it == m_Formats.end())
            return false;
        data = it->second;
        return true;
    }
    bool SetData(const char* format, const std::vector<BYTE>& data) override
    {
        m_Formats.clear();
        m_Formats[format] = data;
        return true;
    }
    std::map<std::string, std::vector<BYTE>> m_Formats;
};

// Instruction ids of the shipped signatures the tests use.
inline constexpr WORD ID_CONTACT = 20;    // -||-: one bit operand
inline constexpr WORD ID_NC_CONTACT = 21; // -|/|-: one bit operand
inline constexpr WORD ID_COIL = 27;       // -(): one bit operand
inline constexpr WORD ID_ADD_INT = 345;   // +I: EN, IN1, IN2, ENO, OUT
inline constexpr WORD ID_COUNTER = 300;   // CTU: instance, CU, R, PV, Q, CV

class LadderTest : public objkeeptest::ObjkeepTest
{
protected:
    void SetUp() override
    {
        ObjkeepTest::SetUp();
        ASSERT_TRUE(m_Sig.Loaded());
        g_pProject->SetSigServer(g_pISigServer);
        ASSERT_EQ(m_Pou.Insert(PD_IDTYPE_SBR, m_PouId), 0);
        ASSERT_EQ(m_Pou.Insert(m_PouId, 0, 2, PD_LANG_LAD), 0);
        m_Pou.FlushUndo(m_PouId);
        g_LadderMgr.StatusOff();
        g_LadderMgr.CloseCurrentNetwork();
        PdSetClipboard(&m_Clipboard);
    }
    void TearDown() override
    {
        PdSetClipboard(nullptr);
        g_LadderMgr.StatusOff();
        g_LadderMgr.CloseCurrentNetwork();
        ObjkeepTest::TearDown();
    }

    // The stored cells of a network: (row, column) to the stored record.
    std::map<std::pair<int, int>, GRID_MATRIX_ELEMENT> Cells(WORD network = 0) const
    {
        std::map<std::pair<int, int>, GRID_MATRIX_ELEMENT> cells;
        PdCellElementMap* pMap = nullptr;
        if (m_Lad.GetNetwork(m_PouId, network, pMap) < 0 || pMap == nullptr)
            return cells;
        pMap->ForEachCell(
            [&](const PdCellElement& cell) {
                cells[{cell.Row(), cell.Col()}] = cell.GetMatrixElement();
            });
        return cells;
    }
    GRID_GRAPHIC GraphicAt(int row, int column, WORD network = 0) const
    {
        auto cells = Cells(network);
        auto it = cells.find({row, column});
        return it == cells.end() ? NO_ELEMENT : it->second.graphic;
    }
    LONG Place(int row, int column, WORD instId, Pd_EDIT_MODE mode = PD_EDIT_INSERT, WORD network = 0)
    {
        GRID_CELL_LOCATION target = GridCell(row, column);
        return g_LadderMgr.SetElementInst(m_PouId, network, target, instId, 0, mode, &m_Cursor, &m_Rect, 0, 1);
    }
    LONG Undo()
    {
        EDT_PATH path;
        path.id = m_PouId;
        EDT_UNDO_EVENT event = EDT_NONE;
        const LONG status = m_Lad.Undo(path, event);
        g_LadderMgr.CloseCurrentNetwork();
        return status;
    }
    void StoreCell(int row, int column, GRID_GRAPHIC graphic, WORD instId, GRID_VERTICAL vertical = 0)
    {
        GRID_MATRIX_ELEMENT record;
        record.graphic = graphic;
        record.instId = instId;
        record.vertical = vertical;
        ASSERT_EQ(m_Lad.StoreCell(m_PouId, 0, static_cast<WORD>(row), static_cast<WORD>(column), record, 0), 0);
    }

    zeltest::ScopedSigServer m_Sig;
    PdPouObjMgr m_Pou;
    PdLadObjMgr m_Lad;
    Pd_ID m_PouId;
    FakeClipboard m_Clipboard;
    GRID_CELL_LOCATION m_Cursor;
    GRID_RECTANGLE m_Rect;
};

} // namespace laddertest
