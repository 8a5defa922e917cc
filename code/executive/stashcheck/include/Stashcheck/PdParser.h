// The text parser object of the editing services: one statement-list parser and one
// data-block parser sharing one status and mode. The service layer, the clipboard and the
// typed address and value parsing are its users; they call it on g_Parser.
#pragma once

#include "Stashcheck/DBLineParser.h"
#include "Stashcheck/StlParser.h"

#include <vector>

class PdParser final
{
public:
    PdParser() = default;
    PdParser(const PdParser&) = delete;
    PdParser& operator=(const PdParser&) = delete;

    // Statement-list input.
    void SetInputText(const std::string& text);
    void SetImportFile(const std::string* pContents);
    void SetErrorLogFile(std::string* pLog);
    LONG ParseProgramText(int& nErrors);
    LONG ParseOperand();
    BOOL GetOperand(const StlOperandRecord*& pOperand) const;
    // A literal operand's value bytes (a string's characters, else its 1, 2 or 4 value bytes).
    BOOL GetOperandBytes(std::vector<BYTE>& bytes) const;
    const PdBlks* GetProgramBlocks() const { return &m_stl.GetProgramBlocks(); }
    int GetBlockCount() const { return static_cast<int>(m_stl.GetBlockCount()); }
    int GetNetworkCount() { return static_cast<int>(m_stl.GetNetworkCount()); }
    int GetLineCount(int n) { return static_cast<int>(m_stl.GetLineCount(Index(n))); }
    PdBlkNetwork* GetNetwork(int n) { return &m_stl.GetNetwork(Index(n)); }
    const std::string* GetNetworkComment(int n) { return &m_stl.GetNetwork(Index(n)).comment; }
    StlLineElement* GetNetworkLineElement(int n, int m) { return &m_stl.GetNetworkLineElement(Index(n), Index(m)); }
    const std::string* GetNetworkLineText(int n, int m) { return &m_stl.GetNetworkLineText(Index(n), Index(m)); }
    const StlCommentRecord* GetNetworkLineComment(int n, int m)
    {
        return &m_stl.GetNetworkLineComment(Index(n), Index(m));
    }
    StlLineElement* GetLineElement(int m) { return &m_stl.GetLineElement(Index(m)); }
    // Network n of the parsed text: its title and its number of lines.
    const std::string* GetNetworkTitle(int n);
    int GetNetworkLineCount(int n);
    // Line m of the single network of a parsed editor text.
    StlLineElement* GetParsedLineElement(int m);
    // Releases both results; status, mode and inputs stay.
    void PrepareImport();

    // Data-block input.
    void SetDataBlockText(const std::string& text);
    void SetDataBlockImportFile(const std::string* pContents);
    void SetDataBlockErrorLogFile(std::string* pLog);
    LONG ParseDataBlockText(int& nErrors);
    const PdDBBlks* GetDataBlockBlocks() const { return &m_db.GetBlocks(); }
    int GetDataBlockCount() const { return static_cast<int>(m_db.GetBlockCount()); }
    int GetDataBlockLineCount() { return static_cast<int>(m_db.GetLineCount()); }
    DBLineRecord* GetDataBlockLine(int m) { return &m_db.GetLine(Index(m)); }
    const std::string* GetDataBlockLineText(int m) { return &m_db.GetLineText(Index(m)); }
    const DBCommentRecord* GetDataBlockLineComment(int m) { return &m_db.GetLineComment(Index(m)); }

    // 0 operand available, 1 text parsed, 2 import parsed, 3 input set and not yet parsed.
    int GetStatus() const { return m_nStatus; }
    // 0 text input, 1 file input, 2 nothing set yet.
    int GetMode() const { return m_nMode; }

private:
    static size_t Index(int n) { return n < 0 ? 0 : static_cast<size_t>(n); }

    PdStlParser m_stl;
    PdDBParser m_db;
    std::string m_stlInput;
    std::string m_dbInput;
    bool m_bStlFile = false;
    bool m_bDbFile = false;
    int m_nStatus = 3;
    int m_nMode = 2;
};

extern PdParser g_Parser;
