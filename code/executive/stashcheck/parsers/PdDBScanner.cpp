// The data-block scanner's state: input, error log, line counter, record modes and records.
#include "PdDBScanner.h"

#include "DBLineGrammar.h"

#include <texts/Resbroker.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <strings.h>

namespace
{

// Builds the line, operand and comment records of data blocks while the generated scanner and
// grammar run. BeginToken first counts lines and stores the token text; the rule's action then
// adds text and operands to the current line, and grammar actions rearrange those operands. The
// current place follows from m_nLine and the tab stack m_ids. Record mode 0 writes into lines,
// while mode 1, used outside a tab's body, sends names and literals to a pool. SetInput resets
// this state, and Restart must create the generated scanner before Lex is called.
constexpr WORD DataBlockKind = 5000;
constexpr size_t LongestString = 255;
// The last byte whose bits still have a 32-bit bit number.
constexpr DWORD LastBitByte = 0x1FFFFFFF;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Stops at the first character that is no digit, so "10.3" gives 10. Clamping inside the loop
// keeps long digit runs from overflowing the 64-bit value.
DWORD ReadOffset(const char* digits)
{
    unsigned long long value = 0;
    for (const char* p = digits; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        if (value > 0xffffffffull)
            value = 0xffffffffull;
    }
    return static_cast<DWORD>(value);
}

// The default name of a tab: text 10934 with the tab's number.
std::string DefaultTabName(WORD number)
{
    std::string format;
    if (!Resbroker_GetStringA(10934, format))
        format = "%d";
    // Only the first %d is replaced. A text without one is used unchanged for every tab.
    const size_t at = format.find("%d");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + std::to_string(number) + format.substr(at + 2);
}

} // namespace

// Asking for a line past the end creates it and any gap before it, so even a read can grow the
// block. Lines, texts and comments grow separately and may differ in length.
DBLineRecord& PdDBBlk::Line(size_t n)
{
    if (n >= lines.size())
        lines.resize(n + 1);
    return lines[n];
}

std::string& PdDBBlk::Text(size_t n)
{
    if (n >= texts.size())
        texts.resize(n + 1);
    return texts[n];
}

DBCommentRecord& PdDBBlk::Comment(size_t n)
{
    if (n >= comments.size())
        comments.resize(n + 1);
    return comments[n];
}

extern int pddb_lex(void* scanner);
extern int pddb_lex_init_extra(PdDBScanner* extra, void** scanner);
extern int pddb_lex_destroy(void* scanner);

PdDBScanner::PdDBScanner() = default;

PdDBScanner::~PdDBScanner()
{
    if (m_pScanner != nullptr)
        pddb_lex_destroy(m_pScanner);
}

int PdDBScanner::Lex()
{
    return pddb_lex(m_pScanner);
}

// Starts with a fresh generated scanner, so no buffer or scanning state is left from an earlier
// parse. The input and the records are not touched here.
void PdDBScanner::Restart()
{
    if (m_pScanner != nullptr)
        pddb_lex_destroy(m_pScanner);
    // Cleared first, so that the pointer to the destroyed scanner cannot be freed a second time.
    m_pScanner = nullptr;
    pddb_lex_init_extra(this, &m_pScanner);
}

void PdDBScanner::SetInput(const std::string& input, bool bImport)
{
    m_input = input;
    m_nPos = 0;
    m_nErrors = 0;
    m_nLine = 0;
    m_nPendingLineFeeds = 0;
    m_nTabCounter = 0;
    m_pLog = nullptr;
    m_tokenText.clear();
    m_pTokenValue = nullptr;
    m_nPrefixLength = 0;
    m_bTokenOverflow = false;
    m_bStackOverflow = false;
    m_bImport = bImport;
    // Imported text starts outside any tab body and changes to mode 0 at its BEGIN; typed text is
    // body from the start.
    m_nRecordMode = bImport ? 1 : 0;
    m_bNoStatus = bImport;
    Clear();
}

// Destroys the operand records, so pointers and references to them from an earlier parse end here.
void PdDBScanner::Clear()
{
    m_ids.clear();
    m_blocks.clear();
    m_pool.clear();
}

// Counts the error even when no log is set. The line status is written for typed text only, since
// an import sets m_bNoStatus.
void PdDBScanner::Error(const char* format, ...)
{
    ++m_nErrors;
    if (m_nRecordMode == 0 && !m_bNoStatus)
        CurrentLine().status = PD_E_DB_SYNTAX;
    if (m_pLog == nullptr)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only measures the message and uses up its argument list, so the second
    // one needs a list of its own.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);
    *m_pLog += "\r\n\r\n>>>>>>>>";
    *m_pLog += message;
    *m_pLog += "\r\n\r\n\r\n";
}

void PdDBScanner::SyntaxErrorAtToken()
{
    // BeginToken has already reported the overflow, and m_tokenText still holds the token before
    // it.
    if (m_bTokenOverflow)
        return;
    Error("Syntax error at token: %s", m_tokenText.c_str());
}

void PdDBScanner::BeginToken(const char* text, size_t length)
{
    // The longest token accepted is one character shorter than the capacity. A longer one is
    // neither counted for lines nor stored.
    if (length >= PdDBParser::TokenCapacity)
    {
        m_bTokenOverflow = true;
        Error("Token buffer overflow");
        return;
    }
    Echo(text, length);
    // A line end counts when the token after it is read.
    m_nLine += m_nPendingLineFeeds;
    m_nPendingLineFeeds = 0;
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '\n')
            ++m_nPendingLineFeeds;
    m_tokenText.assign(text, length);
}

PdDBBlk& PdDBScanner::CurrentBlock()
{
    // With no tab open, everything goes to tab 0. The first tab of an import gets the same id, so
    // comments read before it end up in its block.
    const DBBlockId id = m_ids.empty() ? DBBlockId{DataBlockKind, 0} : m_ids.back();
    auto it = m_blocks.find(id);
    if (it == m_blocks.end())
    {
        it = m_blocks.emplace(id, PdDBBlk{}).first;
        it->second.name = DefaultTabName(id.second);
    }
    return it->second;
}

DBOperandRecord* PdDBScanner::PlaceOperand(const char* text, DBOperandRecord operand)
{
    std::string& lineText = CurrentText();
    // Taken before the text is appended, so it is the operand's start: after "1, " the next
    // operand gets offset 3. Blanks and separators must therefore be recorded in reading order.
    operand.lineOffset = static_cast<DWORD>(lineText.size());
    DBLineRecord& line = CurrentLine();
    line.operands.push_back(std::make_unique<DBOperandRecord>(std::move(operand)));
    lineText += text;
    // The operand is held by its own pointer, so this address stays valid when more operands are
    // added to the line.
    return line.operands.back().get();
}

// Finds the numbers from the end of the text. With bBit, a text ending in 10.3 gives byte offset
// 10 and bit 3; it must contain a point followed by one digit. Otherwise the trailing digits are
// the offset. The operand is placed in the current line in every record mode.
DBOperandRecord* PdDBScanner::MakeAddress(const char* text, BYTE size, bool bBit, bool bNoSize)
{
    DBOperandRecord address;
    address.kind = DBOperandKind::Address;
    address.addressing = 0;
    address.area = 16;
    address.size = size;
    const size_t length = std::strlen(text);
    if (bBit)
    {
        // ... digits '.' bit: the byte offset is the digits before the last point.
        const char* point = std::strrchr(text, '.');
        const char* digits = point;
        while (digits > text && digits[-1] >= '0' && digits[-1] <= '9')
            --digits;
        address.offset = ReadOffset(digits);
        address.bit = static_cast<BYTE>(point[1] - '0');
        address.bitAddress = true;
        // The bit number of the whole area has 32 bits: a byte offset past it names no
        // bit, and the line keeps its text with the operand marked.
        if (address.offset > LastBitByte)
        {
            // Byte 0x1FFFFFFF with bit 7 is bit number 0xFFFFFFFF, the last one that fits. Offsets
            // clamped by ReadOffset are caught here too.
            address.illegal = true;
            SyntaxErrorAtToken();
            // Must follow SyntaxErrorAtToken, which sets the general syntax status that the range
            // status replaces.
            if (m_nRecordMode == 0 && !m_bNoStatus)
                CurrentLine().status = PD_E_DB_RANGE;
        }
    }
    else
    {
        const char* digits = text + length;
        while (digits > text && digits[-1] >= '0' && digits[-1] <= '9')
            --digits;
        address.offset = ReadOffset(digits);
    }
    (void)bNoSize;
    return PlaceOperand(text, std::move(address));
}

DBOperandRecord* PdDBScanner::MakeLiteral(const char* text, DBOperandRecord literal)
{
    if (m_nRecordMode == 1)
    {
        // The pool keeps the value alive for the grammar until the next Clear, without adding its
        // text to any line.
        m_pool.push_back(std::make_unique<DBOperandRecord>(std::move(literal)));
        return m_pool.back().get();
    }
    // The limit applies to the decoded text, where an escape such as $41 counts as one character.
    // A string that is too long is reported but still placed.
    if (m_nRecordMode == 0 && literal.literalType == PD_DB_LIT_STRING && literal.text.size() > LongestString)
        SyntaxErrorAtToken();
    return PlaceOperand(text, std::move(literal));
}

// An illegal name is still returned as an operand, marked by scope and illegal, so the grammar can
// go on. It is reported in mode 0 only.
DBOperandRecord* PdDBScanner::MakeName(const char* text, bool bIllegal)
{
    DBOperandRecord name;
    name.kind = DBOperandKind::Name;
    name.name = text;
    name.addressing = 0;
    name.scope = bIllegal ? 1 : 0;
    DBOperandRecord* pName = nullptr;
    if (m_nRecordMode == 1)
    {
        m_pool.push_back(std::make_unique<DBOperandRecord>(std::move(name)));
        pName = m_pool.back().get();
    }
    else
    {
        if (bIllegal && m_nRecordMode == 0)
            SyntaxErrorAtToken();
        pName = PlaceOperand(text, std::move(name));
    }
    pName->illegal = bIllegal;
    return pName;
}

// In mode 0 the comment belongs to the current line, otherwise to the block. The first two
// characters, the comment mark, are left out of the comment's text, but the line's text keeps
// them.
void PdDBScanner::CommentLine(const char* text)
{
    if (m_nRecordMode == 0)
    {
        DBCommentRecord& comment = CurrentComment();
        // Only the first comment on a line sets kind and column; later ones add to its text.
        if (comment.kind == PD_DB_COMMENT_NONE)
        {
            comment.kind = PD_DB_COMMENT_LINE;
            comment.column = static_cast<DWORD>(CurrentText().size());
        }
        comment.text += text + 2;
        Record(text);
        return;
    }
    PdDBBlk& block = CurrentBlock();
    block.comment += text + 2;
    block.comment += "\r\n";
}

void PdDBScanner::CommentAfterData(const char* text)
{
    size_t blanks = 0;
    while (IsBlank(text[blanks]))
        ++blanks;
    DBCommentRecord& comment = CurrentComment();
    if (comment.kind == PD_DB_COMMENT_NONE)
    {
        comment.kind = PD_DB_COMMENT_AFTER_DATA;
        // The column is that of the comment mark, not of the blanks before it: after 6 recorded
        // characters, two blanks give column 8. It must be computed before Record makes the line's
        // text longer.
        comment.column = static_cast<DWORD>(CurrentText().size() + blanks);
    }
    comment.text += text + blanks + 2;
    Record(text);
}

void PdDBScanner::NewLine(const char* text)
{
    if (m_nRecordMode != 0)
        return;
    // Each line end (a line feed, with the carriage returns and blanks before it) closes
    // one line; carriage returns alone stay on the current line.
    PdDBBlk& block = CurrentBlock();
    size_t line = CurrentLineIndex();
    const char* start = text;
    for (const char* p = text; *p; ++p)
    {
        if (*p != '\n')
            continue;
        // Called only to create the comment record, so that a line without a comment has one too.
        block.Comment(line);
        block.Text(line).append(start, static_cast<size_t>(p + 1 - start));
        start = p + 1;
        ++line;
    }
    if (*start)
    {
        block.Comment(line);
        block.Text(line) += start;
    }
}

int PdDBScanner::Begin(const char* text)
{
    m_nRecordMode = 0;
    if (m_bImport)
    {
        m_nLine = -1;
        return TK_BEGIN;
    }
    // In typed text the word has no meaning as a keyword and becomes an illegal name.
    m_pTokenValue = MakeName(text, true);
    return IDENTIFIER;
}

int PdDBScanner::Keyword(const char* text)
{
    if (strcasecmp(text, "nan") == 0)
        return TK_NAN;
    const bool bOpen = strcasecmp(text, "data_block_tab") == 0;
    const bool bClose = !bOpen && strcasecmp(text, "end_data_block_tab") == 0;
    if (!bOpen && !bClose)
    {
        m_pTokenValue = MakeName(text, false);
        return IDENTIFIER;
    }
    // Typed text cannot open or close tabs: the keyword is reported and recorded, and the tab
    // stack stays as it is.
    if (!m_bImport)
    {
        SyntaxErrorAtToken();
        Record(text);
        return bOpen ? DATA_BLOCK_TAB : END_DATA_BLOCK_TAB;
    }
    if (bOpen)
    {
        // A nested tab takes the kind of the tab around it. The counter runs through the whole
        // input, so tabs get different numbers even after others have closed.
        const WORD kind = m_ids.empty() ? DataBlockKind : m_ids.back().first;
        m_ids.emplace_back(kind, m_nTabCounter++);
        // Creates the block now, so that a tab without any content is listed too.
        CurrentBlock();
        if (m_nRecordMode == 1)
            m_bNoStatus = true;
        return DATA_BLOCK_TAB;
    }
    if (!m_ids.empty())
        m_ids.pop_back();
    // The body ends with its tab: names and literals go to the pool again until the next BEGIN.
    if (m_nRecordMode == 0)
    {
        m_nRecordMode = 1;
        m_bNoStatus = true;
    }
    return END_DATA_BLOCK_TAB;
}

void PdDBScanner::InsertPlaceholder()
{
    DBOperandRecord placeholder;
    placeholder.kind = DBOperandKind::Address;
    placeholder.addressing = 3;
    placeholder.size = PD_DB_SIZE_BYTE;
    placeholder.area = 16;
    placeholder.offset = 0;
    DBLineRecord& line = CurrentLine();
    line.operands.insert(line.operands.begin(), std::make_unique<DBOperandRecord>(std::move(placeholder)));
    line.rowType = PD_DB_ROW_CONTINUED;
}

// Attaches a value to a name. If the value is the line's last operand, ownership moves: name and
// value in the line become just the name, which holds the value. A null on either side leaves the
// name unchanged.
DBOperandRecord* PdDBScanner::Bind(DBOperandRecord* pName, DBOperandRecord* pValue)
{
    if (pName == nullptr || pValue == nullptr)
        return pName;
    DBLineRecord& line = CurrentLine();
    if (!line.operands.empty() && line.operands.back().get() == pValue)
    {
        pName->attached = std::move(line.operands.back());
        line.operands.pop_back();
    }
    else
    {
        // A value from the pool (outside a tab's body): the name takes a copy.
        auto copy = std::make_unique<DBOperandRecord>();
        // Copied field by field; a field added to the operand record reaches the name only if it
        // is listed here.
        copy->kind = pValue->kind;
        copy->size = pValue->size;
        copy->addressing = pValue->addressing;
        copy->area = pValue->area;
        copy->offset = pValue->offset;
        copy->bit = pValue->bit;
        copy->bitAddress = pValue->bitAddress;
        copy->literalType = pValue->literalType;
        copy->value = pValue->value;
        copy->text = pValue->text;
        copy->lineOffset = pValue->lineOffset;
        pName->attached = std::move(copy);
    }
    return pName;
}

// Checks a value against the size its prefix allows. Character literals need exactly the given
// number of characters; other values are compared by size code, which relies on those codes rising
// with size. A value that fails is reported and returned unchanged.
DBOperandRecord* PdDBScanner::CheckPrefix(DBOperandRecord* pValue, BYTE limit, size_t characters, BYTE newSize)
{
    if (pValue == nullptr)
        return pValue;
    const bool bPasses =
        pValue->literalType == PD_DB_LIT_ASCII ? pValue->text.size() == characters : pValue->size <= limit;
    if (!bPasses)
    {
        SyntaxErrorAtToken();
        return pValue;
    }
    // Moves the start back over the prefix: a value at offset 5 behind a prefix of 2 characters
    // now starts at 3. It stops at 0 instead of wrapping around.
    pValue->lineOffset =
        pValue->lineOffset >= m_nPrefixLength ? pValue->lineOffset - static_cast<DWORD>(m_nPrefixLength) : 0;
    pValue->size = newSize;
    return pValue;
}

// Replaces the default name given by CurrentBlock, so it must run while the tab is still the last
// on the stack.
void PdDBScanner::NameTab(DBOperandRecord* pName)
{
    if (pName != nullptr)
        CurrentBlock().name = pName->name;
}
