// The data-block line parser's driver over the generated data-block grammar and scanner.
#include "Stashcheck/DBLineParser.h"

#include "PdDBScanner.h"

// Connects the public parser interface to the scanner that holds the whole parse state. The text
// is set first, then the log, then the base class's Parse runs the grammar through RunTables, and
// the getters read the resulting records from the scanner.
extern int pddbyy_parse(PdDBScanner* ctx);

PdDBParser::PdDBParser()
    : PdParseDriver(std::make_unique<PdDBScanner>(), StackDepth, 2, PD_E_TOKEN_OVERFLOW),
      m_pContext(static_cast<PdDBScanner*>(&Scanner()))
{
}

PdDBParser::~PdDBParser() = default;

void PdDBParser::SetText(const std::string& text)
{
    m_pContext->SetInput(text, false);
    SetReset();
}

void PdDBParser::SetImportFile(const std::string& contents)
{
    m_pContext->SetInput(contents, true);
    SetReset();
}

// Call this after SetText or SetImportFile, because SetInput drops the log pointer. The string
// stays the caller's and must outlive the parse.
void PdDBParser::SetErrorLog(std::string* pLog)
{
    m_pContext->m_pLog = pLog;
}

int PdDBParser::RunTables()
{
    return pddbyy_parse(m_pContext);
}

int PdDBParser::GetErrorCount() const
{
    return m_pContext->m_nErrors;
}

// Not const, because asking for the current block creates it when there is none yet.
size_t PdDBParser::GetLineCount()
{
    return m_pContext->CurrentBlock().LineCount();
}

size_t PdDBParser::GetBlockCount() const
{
    return m_pContext->m_blocks.size();
}

DBLineRecord& PdDBParser::GetLine(size_t n)
{
    return m_pContext->CurrentBlock().Line(n);
}

const std::string& PdDBParser::GetLineText(size_t n)
{
    return m_pContext->CurrentBlock().Text(n);
}

const DBCommentRecord& PdDBParser::GetLineComment(size_t n)
{
    return m_pContext->CurrentBlock().Comment(n);
}

const PdDBBlks& PdDBParser::GetBlocks() const
{
    return m_pContext->m_blocks;
}
