#include "Stashcheck/DBLineParser.h"

#include "PdDBScanner.h"

extern int pddbyy_parse(PdDBScanner* ctx);
extern int pddb_lex_init_extra(PdDBScanner* extra, void** scanner);
extern int pddb_lex_destroy(void* scanner);

PdDBParser::PdDBParser() : m_pContext(std::make_unique<PdDBScanner>())
{
}

PdDBParser::~PdDBParser()
{
    if (m_pContext->m_pScanner != nullptr)
        pddb_lex_destroy(m_pContext->m_pScanner);
}

void PdDBParser::SetText(const std::string& text)
{
    m_pContext->SetInput(text, false);
}

void PdDBParser::SetImportFile(const std::string& contents)
{
    m_pContext->SetInput(contents, true);
}

void PdDBParser::SetErrorLog(std::string* pLog)
{
    m_pContext->m_pLog = pLog;
}

LONG PdDBParser::Parse()
{
    // A fresh scanner per input: nothing read ahead for an earlier input survives.
    if (m_pContext->m_pScanner != nullptr)
        pddb_lex_destroy(m_pContext->m_pScanner);
    m_pContext->m_pScanner = nullptr;
    pddb_lex_init_extra(m_pContext.get(), &m_pContext->m_pScanner);
    const int result = pddbyy_parse(m_pContext.get());
    if (m_pContext->m_bTokenOverflow)
        return PD_E_TOKEN_OVERFLOW;
    if (m_pContext->m_bStackOverflow)
        return 2;
    return result == 0 ? 0 : 1;
}

int PdDBParser::GetErrorCount() const
{
    return m_pContext->m_nErrors;
}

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
