// The text buffer over the real executive: every line comes from the model, the cache answers
// only between two changes, a refused change answers FALSE, and formatting clears the
// changed flag.
#include <ProgramEditor/stl/PECodeTextBlockBuffer.h>
#include <ProgramEditor/stl/PEEdit.h>

#include <testing/StlProject.h>

namespace
{

using stltest::StlProject;

class StlTextBuffer : public StlProject
{
protected:
    void SetUp() override
    {
        StlProject::SetUp();
        m_buffer.SetPouId(m_unit);
        m_buffer.SetNetwork(0);
    }
    PECodeTextBlockBuffer m_buffer;
};

TEST_F(StlTextBuffer, AnEmptyNetworkHasOneLineAndInsertedTextReachesTheModel)
{
    EXPECT_EQ(m_buffer.GetLineCount(), 1);
    EXPECT_FALSE(m_buffer.IsModified());
    int endLine = -1;
    int endColumn = -1;
    m_buffer.SetPastePending(TRUE);
    ASSERT_TRUE(m_buffer.InsertText(0, 0, "LD I0.0\r\n= Q0.0", &endLine, &endColumn));
    EXPECT_EQ(endLine, 1);
    EXPECT_TRUE(m_buffer.IsModified());
    EXPECT_FALSE(m_buffer.IsPastePending()) << "every insertion clears the pending paste";
    EXPECT_TRUE(m_buffer.IsCacheStale());
    EXPECT_EQ(Words(), (std::vector<std::string>{"LD I0.0", "= Q0.0"}));
    EXPECT_EQ(m_buffer.GetLineCount(), 2);
    EXPECT_TRUE(m_shell.m_reports.empty());
}

TEST_F(StlTextBuffer, TheCacheAnswersOnlyBetweenTwoChanges)
{
    int endLine = 0;
    int endColumn = 0;
    ASSERT_TRUE(m_buffer.InsertText(0, 0, "LD I0.0\r\nA I0.1\r\n= Q0.0", &endLine, &endColumn));
    ASSERT_TRUE(m_buffer.LoadLines(0, 2));
    EXPECT_EQ(m_buffer.GetCacheFirst(), 0);
    EXPECT_EQ(m_buffer.GetCacheLast(), 2);
    const int before = m_buffer.GetLineLength(1);
    EXPECT_EQ(CString(m_buffer.GetText(1, 0, 1, -1)).Left(1), "A");
    // A partial read goes to the model even for a cached line.
    EXPECT_EQ(m_buffer.GetText(1, 0, 1, 1), "A");
    // After a change inside the cached range the model is asked again.
    ASSERT_TRUE(m_buffer.InsertText(1, 0, "AN", &endLine, &endColumn));
    EXPECT_TRUE(m_buffer.IsCacheStale());
    ASSERT_TRUE(m_buffer.DeleteText(1, 2, 1, 3));
    EXPECT_EQ(m_buffer.GetCacheFirst(), -1);
    EXPECT_EQ(m_buffer.GetLineLength(1), before + 1);
    EXPECT_EQ(Words()[1], "AN I0.1");
}

TEST_F(StlTextBuffer, FormattingAlwaysAsksTheModelAndClearsTheChangedFlag)
{
    int endLine = 0;
    int endColumn = 0;
    ASSERT_TRUE(m_buffer.InsertText(0, 0, "ld i0.0", &endLine, &endColumn));
    m_buffer.FormatLine(0);
    EXPECT_FALSE(m_buffer.IsModified());
    EXPECT_EQ(Words()[0], "LD I0.0") << "the model completed and formatted the line";
    // An unchanged line is formatted again when asked, and stays unchanged.
    m_buffer.FormatLine(0);
    EXPECT_FALSE(m_buffer.IsModified());
    EXPECT_TRUE(m_buffer.IsCacheStale());
    ASSERT_TRUE(m_buffer.LoadLines(0, 0));
    EXPECT_TRUE(m_buffer.IsLineValid(0));
    EXPECT_GE(m_buffer.GetLineRuns(0).GetSize(), 2) << "instruction and operand runs";

    // A line the model cannot read is kept and marked invalid.
    ASSERT_TRUE(m_buffer.InsertText(0, 0, "LD I0.9\r\n", &endLine, &endColumn));
    m_buffer.FormatLine(0);
    ASSERT_TRUE(m_buffer.LoadLines(0, 1));
    EXPECT_FALSE(m_buffer.IsLineValid(0));
    EXPECT_EQ(Words()[0], "LD I0.9");
    // The edit model underlines the faulty token: a syntax error in the error colour class
    // gets the syntax mark.
    PEEdit edit;
    edit.GetTextBuffer()->SetPouId(m_unit);
    edit.PrepareLines(0, 1);
    std::vector<ZelTextRun> runs;
    edit.GetLineRuns(0, runs);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().nColorClass, 7);
    EXPECT_EQ(runs.back().nErrorMark, 1);
    EXPECT_EQ(runs.front().nErrorMark, 0) << "the instruction is fine";
}

TEST_F(StlTextBuffer, ARefusedChangeAnswersFalse)
{
    // A unit that does not exist refuses every change.
    Pd_ID gone = m_unit;
    gone.offset = 77;
    m_buffer.SetPouId(gone);
    int endLine = 0;
    int endColumn = 0;
    EXPECT_FALSE(m_buffer.InsertText(0, 0, "LD I0.0", &endLine, &endColumn));
    EXPECT_FALSE(m_buffer.DeleteText(0, 0, 0, 1));
    EXPECT_EQ(m_buffer.GetLineCount(), 1) << "a failing count counts one line";
    EXPECT_EQ(m_buffer.GetLineLength(3), 0);
    EXPECT_TRUE(m_buffer.IsModified()) << "the text counts as changed all the same";
}

TEST_F(StlTextBuffer, ADataBlockPageIsAlwaysAValidNetwork)
{
    Pd_ID page;
    ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
    m_buffer.SetPouId(page);
    EXPECT_TRUE(m_buffer.IsValidNetwork());
    m_buffer.SetPouId(m_unit);
    EXPECT_TRUE(m_buffer.IsValidNetwork()) << "the network is held in STL, the project's language";
}

} // namespace
