// The block-diagram editor's executive functions over the real service layer, FBD manager and
// project model: the first steps of a user drawing a network, as the program editor calls them.
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include <Datawarden/documents/PdClipboard.h>
#include <Eventkeep/Eventkeep.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/project/PdProjectList.h>

#include "SigServerLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Named, so that the unity build keeps these names apart from the other tests'.
namespace execfbd
{
constexpr unsigned short kAnd2 = 50;   // the AND box F4 places
constexpr unsigned short kOr2 = 85;    // the OR box F6 places
constexpr unsigned short kCall = 1001; // a subroutine call box
constexpr LANGUAGE kStl = PD_LANG_STL;

// The desktop clipboard stands outside these tests: the managers get one in memory.
class MemoryClipboard final : public PdClipboard
{
public:
    bool IsFormatAvailable(const char* format) const override { return m_Formats.count(format) != 0; }
    bool GetData(const char* format, std::vector<BYTE>& data) const override
    {
        const auto it = m_Formats.find(format);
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

class ExecFbd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pBefore = PdGetClipboard();
        PdSetClipboard(&m_Clipboard);
        ASSERT_TRUE(m_Sig.Loaded());
        LOG_ClearEvents();
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        g_pProject->SetSigServer(g_pISigServer);
        ASSERT_EQ(PRJ_SetLanguage(PD_LANG_FBD), 0);
        ASSERT_EQ(TAB_GetId(PD_IDTYPE_OB, 0, m_Main), 0);
        ASSERT_EQ(GRID_OpenPOU(m_Main, 0), 0);
    }
    void TearDown() override
    {
        GRID_CloseCurrentNetwork();
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        LOG_ClearEvents();
        PdSetClipboard(m_pBefore);
    }

    // Places an instruction as the editor does with the cursor on a cell; the cursor moves to
    // the new box's main cell.
    long Place(GRID_CELL_LOCATION& cursor, unsigned short instruction, unsigned short variant = 0)
    {
        GRID_CELL_LOCATION placed{};
        GRID_RECTANGLE changed{};
        const long status = GRID_SetElementInst(m_Main, 0, GRID_OPERAND_LOCATION{cursor, 0}, instruction, variant,
                                                PD_EDIT_INSERT, &placed, &changed);
        if (status >= 0)
            cursor = placed;
        return status;
    }
    GRID_MATRIX_ELEMENT Element(int row, int column) const
    {
        GRID_MATRIX_ELEMENT element{};
        EXPECT_EQ(GRID_GetElement(m_Main, 0, GridCell(row, column), &element), 0);
        return element;
    }
    static GRID_OPERAND_LOCATION At(GRID_CELL_LOCATION cell) { return GRID_OPERAND_LOCATION{cell, 0}; }
    long Write(GRID_CELL_LOCATION cell, const char* text) { return GRID_SetOperand(m_Main, 0, At(cell), text); }
    // The operand of a cell as the editor shows it: its address.
    std::string OperandText(GRID_CELL_LOCATION cell) const
    {
        OPERAND_ELEMENT element;
        const long status = GRID_GetOperand(m_Main, 0, At(cell), element);
        if (status < 0)
            return "error " + std::to_string(status);
        return static_cast<CString>(element.address).Str();
    }
    // The network drawn as ids, row by row, for failure messages.
    std::string Grid() const
    {
        std::string text;
        for (int row = 0; row < 8; ++row)
        {
            for (int column = 0; column < 8; ++column)
            {
                GRID_MATRIX_ELEMENT element{};
                GRID_GetElement(m_Main, 0, GridCell(row, column), &element);
                text += std::to_string(element.graphic) + ":" + std::to_string(element.instId) + " ";
            }
            text += "\n";
        }
        return text;
    }
    // Compiles the network and shows it as a statement list: its lines, blanks folded.
    std::vector<std::string> CompiledLines()
    {
        unsigned short errors = 0;
        unsigned short size = 0;
        EXPECT_EQ(POU_CompilePou(m_Main, errors, size, 0), 0);
        EXPECT_EQ(errors, 0) << Events();
        GRID_CloseCurrentNetwork();
        EXPECT_EQ(PRJ_SetLanguage(kStl), 0);
        EXPECT_EQ(POU_ReverseCompilePou(m_Main), 0);
        std::vector<std::string> lines;
        int count = 0;
        EXPECT_EQ(TXT_GetLineCount(m_Main, 0, count), 0);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            EXPECT_EQ(TXT_GetLines(m_Main, 0, i, line), 0);
            std::string words;
            for (const char c : std::string(static_cast<CString>(line).Str()))
            {
                const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
                if (blank && (words.empty() || words.back() == ' '))
                    continue;
                words += blank ? ' ' : c;
            }
            while (!words.empty() && words.back() == ' ')
                words.pop_back();
            if (!words.empty())
                lines.push_back(words);
        }
        return lines;
    }
    static std::string Events()
    {
        int count = 0;
        LOG_GetNumEvents(&count);
        std::string all;
        for (int i = 0; i < count; ++i)
        {
            char text[EVENT_TEXT_BUFFER_SIZE] = {};
            EVENT_PATH_UNION path;
            LOG_GetEventAt(i, text, &path);
            all += std::string(text) + " [" + std::to_string(path.status) + "]\n";
        }
        return all;
    }

    zeltest::ScopedSigServer m_Sig;
    MemoryClipboard m_Clipboard;
    PdClipboard* m_pBefore = nullptr;
    Pd_ID m_Main;
};

TEST_F(ExecFbd, AnOperandWrittenOnAnAndBoxOutputReadsBackAndCompilesToItsAssignment)
{
    GRID_CELL_LOCATION cursor = GridCell(0, 0);
    ASSERT_EQ(Place(cursor, kAnd2), 0);
    const GRID_CELL_LOCATION box = cursor;
    const GRID_CELL_LOCATION output = GridCell(box.row, box.column + 1);
    int isOperand = 0;
    ASSERT_EQ(GRID_IsOperand(m_Main, 0, At(output), &isOperand), 0);
    EXPECT_EQ(isOperand, 1);
    ASSERT_EQ(Write(GridCell(box.row, box.column - 1), "I0.0"), 0);
    ASSERT_EQ(Write(GridCell(box.row + 1, box.column - 1), "I0.1"), 0);
    ASSERT_EQ(Write(output, "M0.0"), 0);
    // Read back, and the calls after it answer as before.
    EXPECT_EQ(OperandText(output), "M0.0");
    EXPECT_EQ(OperandText(GridCell(box.row, box.column - 1)), "I0.0");
    OPERAND_FLAGS flags;
    ASSERT_EQ(GRID_GetOperandFlags(m_Main, 0, At(output), &flags), 0);
    EXPECT_EQ(flags.m_dwFlags & 0x10u, 0u) << "the output takes the bit";
    ASSERT_EQ(GRID_IsOperand(m_Main, 0, At(output), &isOperand), 0);
    EXPECT_EQ(isOperand, 1);
    GRID_CELL_LOCATION next{};
    EXPECT_EQ(GRID_GetNextInstOperandLoc(m_Main, 0, At(GridCell(box.row + 1, box.column - 1)),
                                         reinterpret_cast<GRID_OPERAND_LOCATION*>(&next)),
              0);
    // The box's output assigns the bit.
    EXPECT_EQ(CompiledLines(), (std::vector<std::string>{"LD I0.0", "U I0.1", "= M0.0"}));
}

// An operand a pin does not take is read back marked, to be shown and typed over; the calls
// after it answer as before.
TEST_F(ExecFbd, AnOperandThePinDoesNotTakeIsReadBackMarked)
{
    GRID_CELL_LOCATION cursor = GridCell(0, 0);
    ASSERT_EQ(Place(cursor, kAnd2), 0);
    const GRID_CELL_LOCATION output = GridCell(cursor.row, cursor.column + 1);
    const GRID_CELL_LOCATION input = GridCell(cursor.row, cursor.column - 1);
    for (const GRID_CELL_LOCATION cell : {output, input})
    {
        ASSERT_EQ(Write(cell, "VW0"), 0);
        EXPECT_EQ(OperandText(cell), "VW0");
        OPERAND_FLAGS flags;
        ASSERT_EQ(GRID_GetOperandFlags(m_Main, 0, At(cell), &flags), 0);
        EXPECT_NE(flags.m_dwFlags & 0x10u, 0u);
        int isOperand = 0;
        EXPECT_EQ(GRID_IsOperand(m_Main, 0, At(cell), &isOperand), 0);
        EXPECT_EQ(isOperand, 1);
    }
    unsigned short errors = 0;
    unsigned short size = 0;
    EXPECT_EQ(POU_CompilePou(m_Main, errors, size, 0), 0);
    // The two refused operands and the second input left as it was placed.
    EXPECT_EQ(errors, 3) << Events();
}

// F6 on the output of an AND box draws an OR box that the AND box feeds.
TEST_F(ExecFbd, AnOrBoxPlacedOnAnAndBoxOutputIsFedByIt)
{
    GRID_CELL_LOCATION cursor = GridCell(0, 0);
    ASSERT_EQ(Place(cursor, kAnd2), 0);
    const GRID_CELL_LOCATION box = cursor;
    ASSERT_EQ(Write(GridCell(box.row, box.column - 1), "I0.0"), 0);
    ASSERT_EQ(Write(GridCell(box.row + 1, box.column - 1), "I0.1"), 0);
    cursor = GridCell(box.row, box.column + 1);
    ASSERT_EQ(Place(cursor, kOr2), 0);
    const GRID_CELL_LOCATION orBox = cursor;
    EXPECT_EQ(orBox.row, box.row);
    // The OR box's first input is the AND box's output; the second input and the output
    // take operands.
    GRID_OPERAND_LOCATION operand{};
    ASSERT_EQ(GRID_GetClosestInstOperand(m_Main, 0, orBox, &operand), 0);
    std::vector<GRID_CELL_LOCATION> cells;
    do
        cells.push_back(operand.cell);
    while (GRID_GetNextInstOperandLoc(m_Main, 0, operand, &operand) == 0 && cells.size() < 8);
    ASSERT_EQ(cells.size(), 2u) << Grid();
    ASSERT_EQ(Write(cells[0], "I0.2"), 0);
    ASSERT_EQ(Write(cells[1], "Q0.0"), 0);
    EXPECT_EQ(CompiledLines(), (std::vector<std::string>{"LD I0.0", "U I0.1", "O I0.2", "= Q0.0"})) << Grid();
}

// A call box just placed, its pins still open, is a valid call: it is copied and pasted, and
// its pins are operand cells.
TEST_F(ExecFbd, AnUnwiredSubroutineCallCanBeCopiedAndItsPinsAreOperands)
{
    Pd_ID callee;
    ASSERT_EQ(TAB_Insert(PD_IDTYPE_SBR, callee), 0);
    // A Boolean input beside the enable input.
    ASSERT_EQ(VAR_SetName(callee, 1, "start"), 0);
    ASSERT_EQ(VAR_SetDataType(callee, 1, "BOOL"), 0);
    ASSERT_EQ(GRID_OpenPOU(m_Main, 0), 0);
    GRID_CELL_LOCATION cursor = GridCell(0, 0);
    ASSERT_EQ(Place(cursor, kCall, callee.offset), 0);
    const GRID_CELL_LOCATION box = cursor;
    for (const int row : {int(box.row), box.row + 1})
    {
        int isOperand = 0;
        EXPECT_EQ(GRID_IsOperand(m_Main, 0, At(GridCell(row, box.column - 1)), &isOperand), 0) << row;
        EXPECT_EQ(isOperand, 1) << row;
    }
    ASSERT_EQ(GRID_CopyElement(m_Main, 0, box), 0);
    GRID_CELL_LOCATION pasted{};
    GRID_RECTANGLE changed{};
    ASSERT_EQ(GRID_PasteElement(m_Main, 0, GridCell(6, 1), PD_EDIT_INSERT, &pasted, &changed), 0);
    EXPECT_EQ(Element(pasted.row, pasted.column).instId, kCall);
}

} // namespace execfbd
