// The editing services' text parser: one statement-list and one data-block parser, one status.
#include "Stashcheck/PdParser.h"

// Puts one front on a statement-list parser and a data-block parser that share one status and one
// mode. An input setter hands text or file contents to its parser, keeps a copy for PrepareImport
// and puts the status at 3. A successful parse moves it to 1 for text or 2 for file contents, and
// a parsed operand moves it to 0, which GetOperand requires. Because the status is shared, setting
// an input for one parser also hides an operand that was parsed before.
PdParser g_Parser;

void PdParser::SetInputText(const std::string& text)
{
    m_stlInput = text;
    m_bStlFile = false;
    m_stl.SetInputText(text);
    m_nStatus = 3;
    m_nMode = 0;
}

void PdParser::SetImportFile(const std::string* pContents)
{
    m_nStatus = 3;
    m_nMode = 1;
    // Status and mode have already changed, so null keeps the earlier text but leaves no result to
    // fetch.
    if (pContents == nullptr)
        return;
    m_stlInput = *pContents;
    m_bStlFile = true;
    m_stl.SetImportFile(*pContents);
}

void PdParser::SetErrorLogFile(std::string* pLog)
{
    // Call this after setting the input, because a new input clears the scanner's log pointer.
    m_stl.SetErrorLog(pLog);
}

LONG PdParser::ParseProgramText(int& nErrors)
{
    const LONG result = m_stl.ParseProgramText(nErrors);
    if (result == 0)
        m_nStatus = m_nMode == 1 ? 2 : 1;
    return result;
}

LONG PdParser::ParseOperand()
{
    const LONG result = m_stl.ParseOperand();
    const StlOperandRecord* pOperand = nullptr;
    // Text that parses without being a single operand also returns 0, so the operand itself is
    // asked for.
    if (result == 0 && m_stl.GetOperand(pOperand))
        m_nStatus = 0;
    return result;
}

BOOL PdParser::GetOperand(const StlOperandRecord*& pOperand) const
{
    if (m_nStatus != 0)
        return FALSE;
    return m_stl.GetOperand(pOperand) ? TRUE : FALSE;
}

BOOL PdParser::GetOperandBytes(std::vector<BYTE>& bytes) const
{
    const StlOperandRecord* pOperand = nullptr;
    if (!GetOperand(pOperand) || pOperand == nullptr || pOperand->kind != StlOperandKind::Literal)
        return FALSE;
    if (pOperand->literalType == PD_DB_LIT_STRING)
    {
        bytes.insert(bytes.end(), pOperand->text.begin(), pOperand->text.end());
        return TRUE;
    }
    const size_t count = pOperand->size == PD_DB_SIZE_DWORD ? 4 : pOperand->size == PD_DB_SIZE_WORD ? 2 : 1;
    // The low byte goes first: a word of 0x1234 gives 34 12.
    bytes.resize(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(pOperand->value >> (8 * i));
    return TRUE;
}

void PdParser::PrepareImport()
{
    // Setting the same input again releases the result and the log; nothing else changes.
    const int status = m_nStatus;
    const int mode = m_nMode;
    if (m_bStlFile)
        m_stl.SetImportFile(m_stlInput);
    else
        m_stl.SetInputText(m_stlInput);
    if (m_bDbFile)
        m_db.SetImportFile(m_dbInput);
    else
        m_db.SetText(m_dbInput);
    m_nStatus = status;
    m_nMode = mode;
}

void PdParser::SetDataBlockText(const std::string& text)
{
    m_dbInput = text;
    m_bDbFile = false;
    m_db.SetText(text);
    m_nStatus = 3;
    m_nMode = 0;
}

void PdParser::SetDataBlockImportFile(const std::string* pContents)
{
    m_nStatus = 3;
    m_nMode = 1;
    if (pContents == nullptr)
        return;
    m_dbInput = *pContents;
    m_bDbFile = true;
    m_db.SetImportFile(*pContents);
}

void PdParser::SetDataBlockErrorLogFile(std::string* pLog)
{
    m_db.SetErrorLog(pLog);
}

LONG PdParser::ParseDataBlockText(int& nErrors)
{
    const LONG result = m_db.Parse();
    // Result 2 also counts as finished here; any other nonzero result leaves nErrors untouched.
    if (result == 0 || result == 2)
    {
        m_nStatus = m_nMode == 1 ? 2 : 1;
        nErrors = m_db.GetErrorCount();
    }
    return result;
}

const std::string* PdParser::GetNetworkTitle(int n)
{
    return &m_stl.GetNetwork(Index(n)).title;
}

int PdParser::GetNetworkLineCount(int n)
{
    return static_cast<int>(m_stl.GetLineCount(Index(n)));
}

StlLineElement* PdParser::GetParsedLineElement(int m)
{
    return &m_stl.GetNetworkLineElement(0, Index(m));
}
