// The STL compiler: lines with problems become events with their line and operand, every
// line is visited, a network with errors or with an instruction the controller cannot hold
// keeps no instructions; the reverse compiler writes lines and leaves networks that were
// never compiled alone.
#include "NetcompileFixture.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Netcompile/Netcompile.h>

namespace
{
using namespace nctest;

class PdZelStlCompilerTest : public NetcompileTest
{
protected:
    WORD WithOldInstructions(WORD network)
    {
        PdInstructionList old(g_pProject);
        old.AddNew(NC_ID_LD);
        EXPECT_EQ(m_PouMgr.SetInstructions(m_Pou, network, old), 0);
        LOG_ClearEvents();
        return network;
    }
};

LadCell Line(WORD id, MEMORY_AREA_MASK area = AREA_NONE, int bit = 0)
{
    return {0, 0, id, NO_ELEMENT, 0, area, static_cast<DWORD>(bit / 8), static_cast<DWORD>(bit % 8)};
}

TEST_F(PdZelStlCompilerTest, EmptyAndCommentLinesGiveAnEmptyStoredList)
{
    const WORD network = WithOldInstructions(NewNetwork(PD_LANG_STL));
    WriteStl(network, {Line(0), Line(0)});
    int errors = -1;
    int size = -1;
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Instructions(network).GetSize(), 0);
}

TEST_F(PdZelStlCompilerTest, EveryBadLineIsLoggedAndTheOldInstructionsGo)
{
    const WORD network = NewNetwork(PD_LANG_STL);
    WriteStl(network, {Line(510, AREA_I, 0), Line(511, AREA_I, 1), Line(532, AREA_Q, 0), Line(510, AREA_I, 2)});
    // Lines 1 and 3 did not parse in the editor.
    PdTxtObjMgr txt;
    for (WORD line : {1, 3})
    {
        PdLineElement element;
        ASSERT_EQ(txt.GetLine(m_Pou, network, line, element), 0);
        element.SetStatus(1); // the editor's mark of a line that did not parse
        ASSERT_EQ(txt.StoreLine(m_Pou, network, line, element, 0), 0);
    }
    WithOldInstructions(network);
    int errors = -1;
    int size = -1;
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Instructions(network).GetSize(), 0);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].row, 1);
    EXPECT_EQ(events[1].row, 3);
    EXPECT_EQ(events[1].network, network);
}

TEST_F(PdZelStlCompilerTest, AWrongOperandCountIsLoggedOnceWithoutOperandChecks)
{
    const WORD network = WithOldInstructions(NewNetwork(PD_LANG_STL));
    WriteStl(network, {Line(510, AREA_I, 0), Line(532, AREA_Q, 0)});
    PdTxtObjMgr txt;
    const PdAddressOperand extra = BitOf(AREA_I, 0, 1);
    ASSERT_EQ(txt.StoreOperand(m_Pou, network, 0, 1, &extra, 0), 0);
    LOG_ClearEvents();
    int errors = -1;
    int size = -1;
    ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, size, 0), 0);
    EXPECT_EQ(errors, 1);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, SC_NC_OPERAND_COUNT);
    EXPECT_EQ(events[0].row, 0);
    EXPECT_EQ(Instructions(network).GetSize(), 0);
}

// Outside an undo recording the code is written straight into the network, inside one through
// the object manager: the network ends with the same code and size either way, the old code is
// gone, and inside a recording Undo brings the old code back.
TEST_F(PdZelStlCompilerTest, ACompileStoresTheSameCodeInsideAndOutsideARecording)
{
    int sizes[2] = {-1, -1};
    // The network as stored after the compile, lines drawn back included.
    std::vector<BYTE> drawn[2];
    for (const bool recording : {false, true})
    {
        SCOPED_TRACE(recording ? "inside a recording" : "outside a recording");
        const WORD network = NewNetwork(PD_LANG_STL);
        WriteStl(network, {Line(510, AREA_I, 0), Line(511, AREA_I, 9), Line(532, AREA_Q, 3)});
        WithOldInstructions(network);
        EDT_PATH path;
        path.id = m_Pou;
        if (recording)
        {
            ASSERT_EQ(m_PouMgr.RecordOn(path, EDT_INS_NET), 0);
        }
        int errors = -1;
        ASSERT_EQ(g_StlCompiler.CompileNetwork(m_Pou, network, errors, sizes[recording], 0), 0);
        EXPECT_EQ(errors, 0);
        EXPECT_GT(sizes[recording], 0);
        PdInstructionList stored = Instructions(network);
        ASSERT_EQ(stored.GetSize(), 3);
        EXPECT_EQ(stored.GetBinarySize(m_Pou), sizes[recording]);
        const WORD ids[] = {510, 511, 532};
        const int bits[] = {0, 9, 3};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(stored[i].GetID(), ids[i]);
            const CBaseOperand* pOperand = nullptr;
            ASSERT_TRUE(stored[i].GetOperandAt(0, pOperand));
            const auto* pAddress = dynamic_cast<const CAddressOperand*>(pOperand);
            ASSERT_NE(pAddress, nullptr);
            EXPECT_EQ(pAddress->GetByteOffset() * 8 + pAddress->GetBitOffset(), static_cast<DWORD>(bits[i]));
        }
        CCompMemFile file;
        PdPouObjMgr::Network(m_Pou, network).Store(file);
        drawn[recording].resize(file.GetLength());
        file.SeekToBegin();
        file.ReadBytes(drawn[recording].data(), static_cast<UINT>(drawn[recording].size()));
        if (!recording)
            continue;
        ASSERT_EQ(m_PouMgr.RecordOff(), 0);
        EDT_UNDO_EVENT event = EDT_NONE;
        ASSERT_EQ(m_PouMgr.Undo(path, event), 0);
        stored = Instructions(network);
        ASSERT_EQ(stored.GetSize(), 1);
        EXPECT_EQ(stored[0].GetID(), NC_ID_LD);
        EXPECT_EQ(stored[0].GetNumOperands(), 0);
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_FALSE(drawn[0].empty());
    EXPECT_EQ(drawn[0], drawn[1]);
}

TEST_F(PdZelStlCompilerTest, ReverseCompileWritesOneLinePerInstruction)
{
    const WORD network = NewNetwork(PD_LANG_LAD);
    PdInstructionList list(g_pProject);
    for (WORD id : {510, 511, 532})
    {
        const PdAddressOperand bit = BitOf(id == 532 ? AREA_Q : AREA_I, 0, id == 511 ? 1 : 0);
        list.AddNew(id).AddOperand(&bit);
    }
    ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, list), 0);
    ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, network, 0, 0, 0), 0);
    LANGUAGE language = 0;
    ASSERT_EQ(m_PouMgr.GetLanguage(m_Pou, network, language), 0);
    EXPECT_EQ(language, PD_LANG_STL);
    PdTxtObjMgr txt;
    int lines = 0;
    ASSERT_EQ(txt.GetLineCnt(m_Pou, network, lines), 0);
    EXPECT_EQ(lines, 3);
    PdLineElement second;
    ASSERT_EQ(txt.GetLine(m_Pou, network, 1, second), 0);
    EXPECT_EQ(second.GetInstId(), 511);
    EXPECT_TRUE(Events().empty());

    // A network never compiled keeps its lines.
    const WORD written = NewNetwork(PD_LANG_STL);
    WriteStl(written, {Line(510, AREA_I, 0), Line(532, AREA_Q, 0)});
    ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, written, 0, 0, 0), 0);
    ASSERT_EQ(txt.GetLineCnt(m_Pou, written, lines), 0);
    EXPECT_EQ(lines, 2);
}

// A statement list listed again from shorter code loses the lines the code no longer has,
// outside an undo recording as inside one; inside one, Undo brings the typed lines back.
TEST_F(PdZelStlCompilerTest, ListingAgainReplacesTheLinesAndIsUndoneInARecording)
{
    for (const bool recording : {false, true})
    {
        SCOPED_TRACE(recording ? "inside a recording" : "outside a recording");
        const WORD network = NewNetwork(PD_LANG_STL);
        WriteStl(network, {Line(510, AREA_I, 0), Line(511, AREA_I, 1), Line(532, AREA_Q, 0)});
        PdInstructionList list(g_pProject);
        for (WORD id : {510, 532})
        {
            const PdAddressOperand bit = BitOf(id == 532 ? AREA_Q : AREA_I, 0, 0);
            list.AddNew(id).AddOperand(&bit);
        }
        ASSERT_EQ(m_PouMgr.SetInstructions(m_Pou, network, list), 0);
        EDT_PATH path;
        path.id = m_Pou;
        if (recording)
        {
            ASSERT_EQ(m_PouMgr.RecordOn(path, EDT_INS_NET), 0);
        }
        ASSERT_EQ(g_StlCompiler.ReverseCompileNetwork(m_Pou, network, 0, 0, 0), 0);
        PdTxtObjMgr txt;
        int lines = 0;
        ASSERT_EQ(txt.GetLineCnt(m_Pou, network, lines), 0);
        EXPECT_EQ(lines, 2);
        PdLineElement second;
        ASSERT_EQ(txt.GetLine(m_Pou, network, 1, second), 0);
        EXPECT_EQ(second.GetInstId(), 532);
        if (!recording)
            continue;
        ASSERT_EQ(m_PouMgr.RecordOff(), 0);
        EDT_UNDO_EVENT event = EDT_NONE;
        ASSERT_EQ(m_PouMgr.Undo(path, event), 0);
        ASSERT_EQ(txt.GetLineCnt(m_Pou, network, lines), 0);
        EXPECT_EQ(lines, 3);
        ASSERT_EQ(txt.GetLine(m_Pou, network, 1, second), 0);
        EXPECT_EQ(second.GetInstId(), 511);
    }
}

} // namespace
