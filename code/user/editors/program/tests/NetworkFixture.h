// NetworkFixture: a project with one subroutine in LAD or FBD for the network controls' tests,
// and a model over the real executive that records the failures it is asked to show and can
// pretend that program status runs.
#pragma once

#include <ProgramEditor/model/PEExecNetworkModel.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTickCursor.h>

#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Sysbase/symbols/PdGlobal.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace petest
{
// Gives each test a fresh executive project and installs RecordingModel as the editor's model, so
// model calls pass through it on their way to PEExecNetworkModel. A test sets the recorder's
// public fields to force a result and reads its counters and reports afterwards. Place and Element
// go to the executive directly, so neither forced failures nor counters touch them. SetUp has to
// run before either, because it fills m_pou, and TearDown puts the earlier model back.
inline constexpr WORD kContact = 20;
inline constexpr WORD kCoil = 27;
inline constexpr WORD kAnd = 50;
inline constexpr WORD kOr = 85;

// With its fields at their defaults the model reads and edits the real project. Error reports and
// refresh requests end here and are not passed on to the base class.
class RecordingModel : public PEExecNetworkModel
{
public:
    BOOL IsProgramStatusOn() override { return m_bStatusOn; }
    BOOL IsAnyStatusOn() override { return m_bStatusOn; }
    void ReportError(UINT textId, LONG status) override { m_reports.push_back({textId, status}); }
    void RefreshOpenEditors() override { ++m_nRefreshes; }
    LONG GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* rows, BYTE* columns, BYTE* drawColumns) override
    {
        // An empty std::function tests false, so the executive's dimensions apply until a test
        // assigns one. The replacement receives no unit or network and therefore answers alike for
        // all networks.
        if (m_dimensions)
            return m_dimensions(rows, columns, drawColumns);
        return PEExecNetworkModel::GetNetworkDimensions(pou, network, rows, columns, drawColumns);
    }
    LONG GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element) override
    {
        // Counted before the forced failure is checked, so failed reads are included.
        ++m_nElementReads;
        if (m_nFailElementReads != 0)
            return m_nFailElementReads;
        return PEExecNetworkModel::GetElement(pou, network, cell, element);
    }

    LONG DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell) override
    {
        // A forced result returns before the executive is called, so the network and the caller's
        // cell stay as they were.
        if (m_nDeleteResult != 0)
            return m_nDeleteResult;
        return PEExecNetworkModel::DeleteElement(pou, network, cell);
    }

    LONG SetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const char* text) override
    {
        // The emptiness check is needed because an unset m_refusedText would otherwise equal an
        // empty operand text and refuse it.
        if (!m_refusedText.IsEmpty() && m_refusedText == text)
            return static_cast<LONG>(0xA000004B);
        return PEExecNetworkModel::SetOperand(pou, network, location, text);
    }

    struct Report
    {
        UINT textId;
        LONG status;
    };
    BOOL m_bStatusOn = FALSE;
    std::vector<Report> m_reports;
    int m_nRefreshes = 0;
    int m_nElementReads = 0;
    LONG m_nFailElementReads = 0;
    LONG m_nDeleteResult = 0;
    // The model refuses this operand text as it refuses a bad address.
    CString m_refusedText;
    std::function<LONG(BYTE*, BYTE*, BYTE*)> m_dimensions;
};

// A new project in the language (1 FBD, 2 LAD) with one empty subroutine network.
class NetworkFixture : public ::testing::Test
{
protected:
    explicit NetworkFixture(LANGUAGE language = 2) : m_language(language) {}
    void SetUp() override
    {
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetLanguage(m_language), 0);
        ASSERT_EQ(PRJ_SetEditor(m_language == 1 ? 2 : 0), 0);
        ASSERT_EQ(TAB_Insert(PD_IDTYPE_SBR, m_pou), 0);
        ASSERT_EQ(GRID_OpenPOU(m_pou, 0), 0);
        // The earlier model is kept for TearDown, so a derived SetUp can install its own model
        // after this call without saving anything.
        m_previous = PESetModel(&m_model);
        PEGraphicsProperties::SetFixedFontHeight(13);
        PEGraphicsCursor::ResetShared();
        PEGraphicsTickCursor::ResetShared();
        PEGraphicsProperties metrics(Kind());
        PEGraphicsProperties::SetStatusMode(FALSE);
        PEGraphicsProperties::SetClientRect(CRect(0, 0, 800, 400));
    }
    void TearDown() override
    {
        PESetModel(m_previous);
        unsigned short project = 0;
        // Also closes further projects a test left open. A failed PRJ_Close ends the loop, which
        // would otherwise retry the same project forever.
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    int Kind() const { return m_language == 1 ? 7 : 6; }
    // Puts an instruction into the cell through the executive (not through the editor).
    LONG Place(int row, int column, WORD instruction, WORD variant = 0, int line = -1)
    {
        GRID_OPERAND_LOCATION location = GridOperand(row, column, line < 0 ? (m_language == 1 ? 0 : 1) : line);
        GRID_CELL_LOCATION newCell;
        GRID_RECTANGLE changed;
        return GRID_SetElementInst(m_pou, 0, location, instruction, variant, 0, &newCell, &changed);
    }
    GRID_MATRIX_ELEMENT Element(int row, int column)
    {
        GRID_MATRIX_ELEMENT e;
        // EXPECT is used because ASSERT needs a void function; after a failed read the test
        // continues with the element as it stands.
        EXPECT_EQ(GRID_GetElement(m_pou, 0, GridCell(row, column), &e), 0);
        return e;
    }

    LANGUAGE m_language;
    Pd_ID m_pou;
    RecordingModel m_model;
    PENetworkModel* m_previous = nullptr;
};

class FbdNetworkFixture : public NetworkFixture
{
protected:
    FbdNetworkFixture() : NetworkFixture(1) {}
};
} // namespace petest
