// The data-block line parser: reads data-block text typed into the data-block editor, or a
// data-block import file with one or more tabs, into plain block records. The scanner and the
// grammar are generated at build time (DBLineScanner.l, DBLineGrammar.y); this class owns one
// scanner and drives one parse per input. The records stay valid until the next input is set.
#pragma once

#include "Stashcheck/PdParseDriver.h"
#include <win/WinTypes.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Status codes of the data-block parser.
constexpr LONG PD_E_DB_SYNTAX = static_cast<LONG>(0xA0000AD4);
// A bit address whose byte lies past the bit numbering of V memory (V536870912.3).
constexpr LONG PD_E_DB_RANGE = static_cast<LONG>(0xA0000AD3);
constexpr LONG PD_E_TOKEN_OVERFLOW = static_cast<LONG>(0xA0000A91);

// Operand sizes and literal types as the instruction model numbers them.
enum : BYTE
{
    PD_DB_SIZE_BIT = 1,
    PD_DB_SIZE_BYTE = 2,
    PD_DB_SIZE_WORD = 4,
    PD_DB_SIZE_DWORD = 8,
    PD_DB_SIZE_STRING = 16,
    PD_DB_SIZE_NONE = 64,
};

enum : BYTE
{
    PD_DB_LIT_UNSIGNED = 1,
    PD_DB_LIT_SIGNED = 2,
    PD_DB_LIT_HEX = 4,
    PD_DB_LIT_BASE2 = 5,
    PD_DB_LIT_ASCII = 6,
    PD_DB_LIT_REAL = 7,
    PD_DB_LIT_STRING = 8,
};

enum class DBOperandKind : BYTE
{
    Address,
    Literal,
    Name,
};

// One operand of a data-block line as the parser leaves it.
struct DBOperandRecord
{
    DBOperandKind kind = DBOperandKind::Literal;
    BYTE size = PD_DB_SIZE_NONE;
    // Addresses: addressing mode (0 direct, 3 invalid = placeholder), area V (16), offset and bit.
    BYTE addressing = 0;
    BYTE area = 16;
    DWORD offset = 0;
    BYTE bit = 0;
    bool bitAddress = false;
    // Literals: type, 32-bit value (a real as its single-precision bits), decoded text of quoted texts.
    BYTE literalType = 0;
    DWORD value = 0;
    std::string text;
    // Names: the name, scope (1 for a name made from an illegal token) and the illegal-syntax flag.
    std::string name;
    BYTE scope = 0;
    bool illegal = false;
    // Column where the operand's token starts in the line's text.
    DWORD lineOffset = 0;
    // A name bound to an address or value (sym:VB4, sym:7) holds it here.
    std::unique_ptr<DBOperandRecord> attached;
};

enum : BYTE
{
    PD_DB_COMMENT_LINE = 1,
    PD_DB_COMMENT_AFTER_DATA = 2,
    PD_DB_COMMENT_NONE = 7,
};

struct DBCommentRecord
{
    BYTE kind = PD_DB_COMMENT_NONE;
    DWORD column = 0;
    std::string text;
};

enum : BYTE
{
    PD_DB_ROW_NONE = 0,
    PD_DB_ROW_ADDRESS = 1,
    PD_DB_ROW_NOSIZE = 2,
    PD_DB_ROW_CONTINUED = 3,
};

struct DBLineRecord
{
    std::vector<std::unique_ptr<DBOperandRecord>> operands;
    BYTE rowType = PD_DB_ROW_NONE;
    LONG status = 0;
};

// One tab of an import (or the one block of a typed text).
struct PdDBBlk
{
    std::string name;
    std::string comment;
    std::vector<DBLineRecord> lines;
    std::vector<std::string> texts;
    std::vector<DBCommentRecord> comments;

    size_t LineCount() const { return std::max(lines.size(), std::max(texts.size(), comments.size())); }
    DBLineRecord& Line(size_t n);
    std::string& Text(size_t n);
    DBCommentRecord& Comment(size_t n);
};

// Block ids: kind 5000 (data block) and the tab's 16-bit number, ordered by kind then number.
using DBBlockId = std::pair<WORD, WORD>;
using PdDBBlks = std::map<DBBlockId, PdDBBlk>;

class PdDBScanner;

class PdDBParser final : public PdParseDriver
{
public:
    PdDBParser();
    ~PdDBParser();
    PdDBParser(const PdDBParser&) = delete;
    PdDBParser& operator=(const PdDBParser&) = delete;

    // A text typed into the editor: one block, lines recorded with their statuses.
    void SetText(const std::string& text);
    // The contents of an import file: tabs, comments before BEGIN, no line statuses.
    void SetImportFile(const std::string& contents);
    // Receives the echo of the input with the error messages inserted (the ".ERR" copy);
    // set it after the input. Null clears it.
    void SetErrorLog(std::string* pLog);

    // 0 when the input was accepted (possibly after reported errors and recovery), 1 when the
    // parse was abandoned, 2 when the parser stack overflowed; PD_E_TOKEN_OVERFLOW when a
    // token reached the token buffer's capacity.
    using PdParseDriver::Parse;

    int GetErrorCount() const;
    size_t GetLineCount();
    size_t GetBlockCount() const;
    DBLineRecord& GetLine(size_t n);
    const std::string& GetLineText(size_t n);
    const DBCommentRecord& GetLineComment(size_t n);
    const PdDBBlks& GetBlocks() const;

    static constexpr size_t TokenCapacity = 0xfffe;
    static constexpr int StackDepth = 350;

private:
    int RunTables() override;

    PdDBScanner* m_pContext;
};
