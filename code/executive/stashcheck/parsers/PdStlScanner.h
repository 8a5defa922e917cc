// State shared by the generated statement-list scanner, the generated grammar and
// PdStlParser: the input, the error log, line and network counters, the modes and the result.
#pragma once

#include "PdScanner.h"

#include "Stashcheck/DBLineParser.h"
#include "Stashcheck/StlParser.h"

#include <Signserver/SigZelNameKey.h>

#include <cstring>
#include <string>
#include <vector>

// The value each grammar symbol carries: a comment token its comment, any other symbol its
// operand (or none), a data type its code. Two words: the parser copies a value on every step.
struct StlSemantic
{
    union
    {
        StlOperandRecord* op;
        std::string* comment;
    };
    int type;
};
static_assert(sizeof(StlSemantic) <= 2 * sizeof(void*));

// The generated recogniser (StlScanner.l).
extern int pdstl_lex(void* scanner);

class PdStlScanner final : public PdScanner
{
public:
    PdStlScanner() = default;
    ~PdStlScanner() override;

    // Inline: the grammar asks for every token through it (the class is final).
    int Lex() override { return pdstl_lex(m_pScanner); }
    void Restart() override;

    void SetInput(const std::string& input, bool bFile);

    // Counts, marks the current line (in a body, not at a title position), writes the log.
    void Error(LONG code, const std::string& message);
    void SyntaxErrorAtToken(LONG code);
    void BeginToken(const char* text, size_t length);

    // The block the keys name (the main program when none is open); the one found last is
    // kept until the keys change (every operand, text and line end asks for it).
    PdBlk& CurrentBlock() { return m_pCurrent != nullptr ? *m_pCurrent : FindCurrentBlock(); }
    // Opens and closes a block: the current block is looked for again.
    void PushKey(StlBlockKey key)
    {
        m_keys.push_back(key);
        m_pCurrent = nullptr;
    }
    void PopKey()
    {
        if (!m_keys.empty())
            m_keys.pop_back();
        m_pCurrent = nullptr;
    }
    PdBlk& Block(StlBlockKey key);
    size_t NetworkIndex() const { return m_nNetwork < 0 ? 0 : static_cast<size_t>(m_nNetwork); }
    PdBlkNetwork& CurrentNetwork()
    {
        PdBlk& block = CurrentBlock();
        const size_t n = NetworkIndex();
        return n < block.networks.size() ? block.networks[n] : NewNetwork(block, n);
    }
    size_t LineIndex() const { return m_nLine < 0 ? 0 : static_cast<size_t>(m_nLine); }
    StlLineElement& CurrentElement() { return CurrentNetwork().Element(LineIndex()); }
    std::string& CurrentText() { return LineText(CurrentNetwork(), LineIndex()); }
    // Line n's text in the network; a line new to the list takes the room of a text kept
    // from the last input.
    std::string& LineText(PdBlkNetwork& network, size_t n)
    {
        return n < network.texts.size() ? network.texts[n] : GrowText(network, n);
    }
    bool InBody() const { return !m_bHeader; }
    void AppendInBody(const char* text)
    {
        if (InBody())
            CurrentText() += text;
    }

    // Rule actions; a negative result means the token is skipped.
    int LineEnd(const char* text, size_t length);
    int NetworkHeader(bool bNumbered);
    int OldBlock(const char* text, WORD type);
    int OldBlockEnd(const char* text);
    int BlockName(const char* text, DWORD area);
    int MakeAddress(const char* text, size_t length, DWORD area, BYTE size, bool bBit, int token);
    int MakeLiteral(const char* text, StlOperandRecord literal, int token);
    int MakeSymbol(const char* text, const char* name, BYTE scope, bool bIllegal);
    int CommentLine(const char* text);
    int Comment(const char* text);
    int Title(const char* text);
    int Word(const char* text, size_t length);
    int OperatorWord(const char* text, size_t length, bool& bAsterisk);
    int Punctuation(const char* text, int token);
    int Blank(const char* text, size_t length);
    int StrayCharacter(const char* text);

    // Grammar actions.
    StlOperandRecord* Indirect(StlOperandRecord* pOperand, bool bAddress);
    StlOperandRecord* AddressOf(StlOperandRecord* pOperand, bool bAddress);
    StlOperandRecord* Percent(StlOperandRecord* pOperand);
    StlOperandRecord* Prefix(StlOperandRecord* pLiteral, BYTE size);
    StlOperandRecord* Bind(StlOperandRecord* pSymbol, StlOperandRecord* pValue);
    void Declare(StlOperandRecord* pName, int dataType, const std::string* pComment);
    void NameBlock(StlOperandRecord* pName);
    void TitleNetwork(const std::string* pComment);

    // The parse over the current recogniser returned (rather than threw): Restart may set
    // it back to the start instead of making it anew.
    bool m_bScanEnded = false;

    // The text of the token taken last, for the message of a syntax error at it: a short one
    // is kept in place, a longer one in m_longTokenText.
    void SetTokenText(const char* text, size_t length)
    {
        m_nTokenLength = length;
        if (length <= ShortToken)
            std::memcpy(m_shortTokenText, text, length);
        else
            m_longTokenText.assign(text, length);
    }
    std::string TokenText() const
    {
        return m_nTokenLength <= ShortToken ? std::string(m_shortTokenText, m_nTokenLength) : m_longTokenText;
    }
    static constexpr size_t ShortToken = 64;
    char m_shortTokenText[ShortToken];
    size_t m_nTokenLength = 0;
    std::string m_longTokenText;
    StlOperandRecord* m_pTokenOperand = nullptr;
    std::string* m_pTokenComment = nullptr;
    size_t m_nPrefixLength = 0;

    bool m_bFile = false;
    int m_nLine = 0;
    int m_nPendingLineFeeds = 0;
    int m_nNetwork = 0;
    bool m_bTitle = false;
    bool m_bHeader = false;

    PdBlks m_blocks;
    std::vector<std::unique_ptr<StlOperandRecord>> m_operandPool;
    std::vector<std::unique_ptr<std::string>> m_commentPool;

private:
    // The block key type of the main program.
    static constexpr WORD kMainProgramType = 1000;

    PdBlk& FindCurrentBlock();
    // The keys of the blocks open, the innermost last; changed only through PushKey and PopKey.
    std::vector<StlBlockKey> m_keys;
    // The block the keys name, found again only when they change (a map's entries stay where
    // they are until the map is emptied with the next input).
    PdBlk* m_pCurrent = nullptr;
    PdBlkNetwork& NewNetwork(PdBlk& block, size_t n);
    // Keeps a block and a network of the last input, emptied, for the next input's first ones:
    // their lists keep the room they took.
    void KeepForNextInput();
    PdBlks::node_type m_spareBlock;
    PdBlkNetwork m_spareNetwork;
    bool m_bSpareNetwork = false;

    // The operands, operand lists and line texts of the spare network's lines, kept for the
    // next input's lines (a few of each): a record taken again is set back to a new one's
    // values, a list and a text are emptied, and the allocator is not asked for their room.
    void KeepLines(PdBlkNetwork& network);
    std::unique_ptr<StlOperandRecord> NewOperand();
    std::unique_ptr<StlOperandRecord> NewOperand(StlOperandRecord&& value);
    std::string& GrowText(PdBlkNetwork& network, size_t n);
    static constexpr size_t KeptSpares = 64;
    std::vector<std::unique_ptr<StlOperandRecord>> m_spareOperands;
    std::vector<std::vector<std::unique_ptr<StlOperandRecord>>> m_spareOperandLists;
    std::vector<std::string> m_spareTexts;

    // The texts that name a new block, asked of the text service again only when its texts or
    // the code page they come in may have changed since they were taken.
    enum BlockNameKind
    {
        MainProgramName,
        SubroutineName,
        InterruptRoutineName,
        BlockNameKinds
    };
    const std::string& NameFormat(BlockNameKind kind);
    std::string m_nameFormats[BlockNameKinds];
    bool m_bNameFormats = false;
    unsigned long m_nNameFormatsStamp = 0;
    UINT m_nNameFormatsCodePage = 0;

    StlOperandRecord* Place(const char* text, size_t length, std::unique_ptr<StlOperandRecord> pOperand);
    // Whether the next word starts a statement: the first of a body's line.
    bool AtStatementStart();
    bool LookUpMnemonic(const char* word, size_t length, int& instId, int& subId);
    static bool AskMnemonic(ISigZelServer* pServer, const char* word, size_t size, int& instId, int& subId);

    // The signature server's answers for the words looked up as mnemonics, found or not, and
    // the key they were given under.
    struct KeptName
    {
        std::string word;
        bool bFound = false;
        int instId = -1;
        int subId = 0;
    };
    static constexpr size_t KeptNames = 64;
    std::vector<KeptName> m_names;
    SigZelNameKey m_namesKey;
    void SetLineComment(StlCommentRecord& comment, BYTE kind, size_t column);
};
