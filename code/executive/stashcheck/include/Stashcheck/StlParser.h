// The statement-list parser: reads statement-list text typed into the STL editor, a single
// operand typed anywhere in the user interface, or a program import file, into plain block
// records (blocks, networks, lines with their instruction, operands, text and comment, and
// local declarations). The scanner and the grammar are generated at build time
// (StlScanner.l, StlGrammar.y). The records stay valid until the next input is set.
#pragma once

#include "Stashcheck/PdParseDriver.h"
#include <win/WinTypes.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Status codes of the statement-list parser.
constexpr LONG PD_E_STL_SYNTAX = static_cast<LONG>(0xA0000A8C);
constexpr LONG PD_E_STL_OPERAND = static_cast<LONG>(0xA0000020);
constexpr LONG PD_E_STL_NO_MNEMONIC = static_cast<LONG>(0xA0000042);
constexpr LONG PD_E_STL_TOKEN_OVERFLOW = static_cast<LONG>(0xA0000A91);
// A bit address whose bit number is not 0 to 7 (I0.8).
constexpr LONG PD_E_STL_BIT_NUMBER = static_cast<LONG>(0xA0000AE3);

// Memory areas as the instruction model numbers them.
enum : DWORD
{
    PD_STL_AREA_I = 1,
    PD_STL_AREA_Q = 2,
    PD_STL_AREA_AI = 4,
    PD_STL_AREA_AQ = 8,
    PD_STL_AREA_V = 16,
    PD_STL_AREA_M = 32,
    PD_STL_AREA_T = 64,
    PD_STL_AREA_C = 128,
    PD_STL_AREA_HC = 256,
    PD_STL_AREA_SM = 512,
    PD_STL_AREA_S = 1024,
    PD_STL_AREA_AC = 4096,
    PD_STL_AREA_L = 8192,
    PD_STL_AREA_SBR = 0x20000,
    PD_STL_AREA_INT = 0x40000,
    PD_STL_AREA_OB = 0x80000,
};

enum class StlOperandKind : BYTE
{
    Address,
    Literal,
    Symbol,
};

// One operand of a statement-list line as the parser leaves it. Sizes and literal types are
// the codes of the data-block parser (bit 1, byte 2, word 4, double word 8, string 16).
struct StlOperandRecord
{
    StlOperandKind kind = StlOperandKind::Symbol;
    BYTE size = 64;
    // 0 direct, 1 address-of, 2 indirect.
    BYTE addressing = 0;
    // Addresses: area, byte offset (timer or counter number) and bit.
    DWORD area = 0;
    DWORD offset = 0;
    BYTE bit = 0;
    bool bitAddress = false;
    // Literals: type, 32-bit value (a real as its single-precision bits), decoded string.
    BYTE literalType = 0;
    DWORD value = 0;
    std::string text;
    // Symbols: the name (at most 23 characters), scope (0 unknown, 1 global, 2 local) and the
    // illegal-syntax mark of stray characters.
    std::string name;
    BYTE scope = 0;
    bool illegal = false;
    // The name as written was longer than a name can be and `name` holds only its beginning.
    bool nameCut = false;
    // Column where the operand starts in its line's text.
    DWORD lineOffset = 0;
    // A symbol written with its address or value (sym:I0.0) holds that here.
    std::unique_ptr<StlOperandRecord> attached;
};

enum : BYTE
{
    PD_STL_COMMENT_LINE = 1,
    PD_STL_COMMENT_AFTER_NOTHING = 2,
    PD_STL_COMMENT_AFTER_INSTRUCTION = 3,
    PD_STL_COMMENT_INSTRUCTION_ONLY = 6,
    PD_STL_COMMENT_NONE = 7,
};

struct StlCommentRecord
{
    BYTE kind = PD_STL_COMMENT_NONE;
    DWORD column = 0;
    std::string text;
};

// One line: its instruction (-1 none), the column of the mnemonic, its operands and status.
struct StlLineElement
{
    int instId = -1;
    int subId = 0;
    DWORD mnemonicOffset = 0;
    std::vector<std::unique_ptr<StlOperandRecord>> operands;
    LONG status = 0;
};

// Declaration sections of a block's locals.
enum : int
{
    PD_STL_VAR_INPUT = 0,
    PD_STL_VAR_IN_OUT = 1,
    PD_STL_VAR_OUTPUT = 2,
    PD_STL_VAR_TEMP = 3,
};

struct PdBlkLocal
{
    std::string name;
    int section = PD_STL_VAR_TEMP;
    int dataType = 0;
    std::string comment;
};

struct PdBlkNetwork
{
    std::string title;
    std::string comment;
    std::vector<StlLineElement> elements;
    std::vector<std::string> texts;
    std::vector<StlCommentRecord> comments;

    size_t LineCount() const { return std::max(elements.size(), std::max(texts.size(), comments.size())); }
    // Line n's part; the list grows to hold it when asked for past its end.
    StlLineElement& Element(size_t n) { return n < elements.size() ? elements[n] : GrowElements(n); }
    std::string& Text(size_t n) { return n < texts.size() ? texts[n] : GrowTexts(n); }
    StlCommentRecord& Comment(size_t n) { return n < comments.size() ? comments[n] : GrowComments(n); }

private:
    StlLineElement& GrowElements(size_t n);
    std::string& GrowTexts(size_t n);
    StlCommentRecord& GrowComments(size_t n);
};

struct PdBlk
{
    std::string name;
    std::string comment;
    std::vector<PdBlkLocal> locals;
    int section = PD_STL_VAR_TEMP;
    std::vector<PdBlkNetwork> networks;

    // Network n; the list grows to hold it when asked for past its end.
    PdBlkNetwork& Network(size_t n) { return n < networks.size() ? networks[n] : GrowNetworks(n); }
    // Keeps the list grouped by section (input, in-out, output, temporary), text order within.
    void AddLocal(PdBlkLocal local);

private:
    PdBlkNetwork& GrowNetworks(size_t n);
};

// Block keys: id type 1000 main program, 1001 subroutine, 1002 interrupt routine, and the
// block's 16-bit number; ordered by type, then number.
using StlBlockKey = std::pair<WORD, WORD>;
using PdBlks = std::map<StlBlockKey, PdBlk>;

class PdStlScanner;

class PdStlParser final : public PdParseDriver
{
public:
    PdStlParser();
    ~PdStlParser();
    PdStlParser(const PdStlParser&) = delete;
    PdStlParser& operator=(const PdStlParser&) = delete;

    // Text typed into the editor (body mode, network 0 open).
    void SetInputText(const std::string& text);
    // The contents of an import file (header mode, no network yet).
    void SetImportFile(const std::string& contents);
    // Receives the echo of the input with the error messages inserted; set it after the input.
    void SetErrorLog(std::string* pLog);

    // 0 when the input was accepted (errors inside lines may have been skipped and counted),
    // 1 when the parse was abandoned (recovery impossible or the parser stack exhausted);
    // PD_E_STL_TOKEN_OVERFLOW when a token reached the token buffer's capacity.
    LONG ParseProgramText(int& nErrors);

    // Parses the text set by SetInputText as one operand. 0 when the parse ran, 1 when there
    // was no text or the parse was abandoned; GetOperand tells whether one operand came out.
    LONG ParseOperand();
    bool GetOperand(const StlOperandRecord*& pOperand) const;

    // 0 operand available, 1 text parsed, 2 import parsed, 3 input set and not yet parsed.
    int GetStatus() const { return m_nStatus; }

    int GetErrorCount() const;
    const PdBlks& GetProgramBlocks() const;
    size_t GetBlockCount() const;
    // Accessors on the current block; networks and lines are created when asked for.
    size_t GetNetworkCount();
    size_t GetLineCount(size_t network);
    PdBlkNetwork& GetNetwork(size_t network);
    StlLineElement& GetNetworkLineElement(size_t network, size_t line);
    const std::string& GetNetworkLineText(size_t network, size_t line);
    const StlCommentRecord& GetNetworkLineComment(size_t network, size_t line);
    StlLineElement& GetLineElement(size_t line);

    // Trims blanks and, unless the text is quoted, turns inner blanks into one underscore.
    static std::string PrepForParse(const std::string& text);

    static constexpr size_t TokenCapacity = 0xfffe;
    static constexpr int StackDepth = 150;

private:
    int RunTables() override;

    PdStlScanner* m_pContext;
    StlOperandRecord m_empty;
    const StlOperandRecord* m_pOperand = nullptr;
    int m_nStatus = 3;
    int m_nMode = 2;
};

// The words the statement-list scanner takes for keywords (block, declaration and data type
// words, reserved words), in lower case: it reads them in either case.
std::vector<std::string> PdStlKeywords();
