// State shared by the generated data-block scanner, the generated grammar and PdDBParser:
// the input, the error log, the line counter, the record modes and the block records.
#pragma once

#include "PdScanner.h"

#include "Stashcheck/DBLineParser.h"

#include <cstdarg>
#include <string>
#include <vector>

class PdDBScanner final : public PdScanner
{
public:
    PdDBScanner();
    ~PdDBScanner() override;

    int Lex() override;
    void Restart() override;

    void SetInput(const std::string& input, bool bImport);
    void Clear();

    // The parser's error routine: counts, marks the current line (typed text), writes the log.
    void Error(const char* format, ...);
    void SyntaxErrorAtToken();

    // Called by the scanner before each rule's action with the matched text.
    void BeginToken(const char* text, size_t length);

    PdDBBlk& CurrentBlock();
    DBLineRecord& CurrentLine() { return CurrentBlock().Line(CurrentLineIndex()); }
    std::string& CurrentText() { return CurrentBlock().Text(CurrentLineIndex()); }
    DBCommentRecord& CurrentComment() { return CurrentBlock().Comment(CurrentLineIndex()); }
    size_t CurrentLineIndex() const { return m_nLine < 0 ? 0 : static_cast<size_t>(m_nLine); }

    void Record(const char* text) { CurrentText() += text; }
    void RecordInMode0(const char* text)
    {
        if (m_nRecordMode == 0)
            Record(text);
    }

    // Operand makers of the scanner rules; each returns the token's value.
    DBOperandRecord* MakeAddress(const char* text, BYTE size, bool bBit, bool bNoSize);
    DBOperandRecord* MakeLiteral(const char* text, DBOperandRecord literal);
    DBOperandRecord* MakeName(const char* text, bool bIllegal);
    DBOperandRecord* PlaceOperand(const char* text, DBOperandRecord operand);

    void CommentLine(const char* text);
    void CommentAfterData(const char* text);
    void NewLine(const char* text);
    int Begin(const char* text);
    int Keyword(const char* text);

    // Grammar actions.
    void SetRowType(BYTE rowType) { CurrentLine().rowType = rowType; }
    void InsertPlaceholder();
    DBOperandRecord* Bind(DBOperandRecord* pName, DBOperandRecord* pValue);
    DBOperandRecord* CheckPrefix(DBOperandRecord* pValue, BYTE limit, size_t characters, BYTE newSize);
    void NameTab(DBOperandRecord* pName);

    // The token the scanner last returned.
    std::string m_tokenText;
    DBOperandRecord* m_pTokenValue = nullptr;
    size_t m_nPrefixLength = 0;

    int m_nLine = 0;
    int m_nPendingLineFeeds = 0;

    std::vector<DBBlockId> m_ids;
    PdDBBlks m_blocks;
    WORD m_nTabCounter = 0;
    bool m_bNoStatus = false;
    bool m_bImport = false;
    int m_nRecordMode = 2;
    std::vector<std::unique_ptr<DBOperandRecord>> m_pool;
};
