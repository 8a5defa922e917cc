// The statement-list parser's driver over the generated statement-list grammar and scanner.
#include "Stashcheck/StlParser.h"

#include "PdStlScanner.h"

// Runs the generated statement-list grammar over one PdStlScanner and hands out what that scanner
// collected. An input call fills the scanner and sets the mode, a parse builds blocks, networks
// and lines inside it, and the getters read them there. ParseOperand takes the same path by
// wrapping a lone operand in a one-line statement. Setting the next input recycles the scanner's
// records, so references and operand pointers fetched earlier must not be used after it.
extern int pdstlyy_parse(PdStlScanner* ctx);

PdStlParser::PdStlParser()
    : PdParseDriver(std::make_unique<PdStlScanner>(), StackDepth, 1, PD_E_STL_TOKEN_OVERFLOW),
      m_pContext(static_cast<PdStlScanner*>(&Scanner()))
{
}

PdStlParser::~PdStlParser() = default;

void PdStlParser::SetInputText(const std::string& text)
{
    m_pContext->SetInput(text, false);
    m_nStatus = 3;
    m_nMode = 0;
    SetReset();
}

void PdStlParser::SetImportFile(const std::string& contents)
{
    m_pContext->SetInput(contents, true);
    m_nStatus = 3;
    m_nMode = 1;
    SetReset();
}

void PdStlParser::SetErrorLog(std::string* pLog)
{
    m_pContext->m_pLog = pLog;
}

int PdStlParser::RunTables()
{
    const int result = pdstlyy_parse(m_pContext);
    // Reached only when the grammar returns normally. After an exception the flag stays false, and
    // the next Restart builds a new recogniser.
    m_pContext->m_bScanEnded = true;
    return result;
}

LONG PdStlParser::ParseProgramText(int& nErrors)
{
    const LONG result = Parse();
    if (result != 0)
        return result;
    m_nStatus = m_nMode == 1 ? 2 : 1;
    nErrors = m_pContext->m_nErrors;
    return 0;
}

std::string PdStlParser::PrepForParse(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    std::string trimmed = text.substr(first, last - first + 1);
    // Blanks inside a quoted string are part of its value, so such text skips the joining below.
    if (trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\'') && trimmed.back() == trimmed.front())
        return trimmed;
    // Each run of blanks and underscores shrinks to one underscore: "Motor _ on" becomes
    // "Motor_on".
    std::string out;
    for (char c : trimmed)
    {
        if (c == ' ' || c == '\t')
            c = '_';
        if (c == '_' && !out.empty() && out.back() == '_')
            continue;
        out += c;
    }
    return out;
}

LONG PdStlParser::ParseOperand()
{
    const std::string text = m_pContext->m_input;
    if (text.empty())
        return 1;
    // A trailing comment is no part of the operand: it keeps its blanks.
    std::string normalised = text;
    std::string comment;
    const size_t slashes = text.find("//");
    // Text with a quote in it is not split, since the slashes may belong to the string.
    if (slashes != std::string::npos && text.find_first_of("\"'") == std::string::npos)
    {
        normalised = text.substr(0, slashes);
        comment = text.substr(slashes);
    }
    normalised = PrepForParse(normalised);
    if (!normalised.empty() && !comment.empty())
        normalised += " " + comment;
    // Blank text, or a comment alone, counts as a successful parse of the empty operand.
    if (normalised.empty())
    {
        m_nStatus = 0;
        m_pOperand = &m_empty;
        return 0;
    }
    const int status = m_nStatus;
    const int mode = m_nMode;
    // The grammar reads whole statements, so NOP stands in as the instruction: "VW10" is parsed as
    // the line "NOP VW10".
    m_pContext->SetInput("NOP " + normalised + "\r\n", false);
    m_nStatus = status;
    m_nMode = mode;
    const LONG result = Parse();
    if (result != 0)
    {
        // SetInput has recycled the record this may still point to.
        m_pOperand = nullptr;
        return result;
    }
    PdBlkNetwork& network = m_pContext->CurrentNetwork();
    // Any other shape still returns 0 but leaves the status alone, so the caller has to check
    // GetOperand as well.
    if (network.LineCount() == 1)
    {
        StlLineElement& element = network.Element(0);
        if (element.status >= 0 && element.operands.size() == 1)
        {
            m_nStatus = 0;
            m_pOperand = element.operands[0].get();
        }
    }
    return 0;
}

bool PdStlParser::GetOperand(const StlOperandRecord*& pOperand) const
{
    if (m_nStatus != 0)
        return false;
    pOperand = m_pOperand;
    return true;
}

int PdStlParser::GetErrorCount() const
{
    return m_pContext->m_nErrors;
}

const PdBlks& PdStlParser::GetProgramBlocks() const
{
    return m_pContext->m_blocks;
}

size_t PdStlParser::GetBlockCount() const
{
    return m_pContext->m_blocks.size();
}

size_t PdStlParser::GetNetworkCount()
{
    return m_pContext->CurrentBlock().networks.size();
}

size_t PdStlParser::GetLineCount(size_t network)
{
    return m_pContext->CurrentBlock().Network(network).LineCount();
}

PdBlkNetwork& PdStlParser::GetNetwork(size_t network)
{
    return m_pContext->CurrentBlock().Network(network);
}

StlLineElement& PdStlParser::GetNetworkLineElement(size_t network, size_t line)
{
    return GetNetwork(network).Element(line);
}

const std::string& PdStlParser::GetNetworkLineText(size_t network, size_t line)
{
    return GetNetwork(network).Text(line);
}

const StlCommentRecord& PdStlParser::GetNetworkLineComment(size_t network, size_t line)
{
    return GetNetwork(network).Comment(line);
}

StlLineElement& PdStlParser::GetLineElement(size_t line)
{
    return m_pContext->CurrentNetwork().Element(line);
}
